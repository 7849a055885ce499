/*
 * Places equal-sized cards in a grid whose column count follows from the width, and derives the
 * grid's size from the same count. The static functions hold the arithmetic; the layout's
 * overrides feed them the current items, so the height promised for a width matches the rows later
 * placed in it.
 */
#include "Korvel/New/FixedCardGridLayout.hpp"

#include <cmath>

namespace korvel {

FixedCardGridLayout::FixedCardGridLayout(QSize itemSize, int spacing, QWidget* parent)
    : QLayout(parent), itemSize_(itemSize), spacing_(spacing) {
    // The arithmetic uses the full rectangle and takes no margins off, so they must be zero.
    setContentsMargins(0, 0, 0, 0);
}

FixedCardGridLayout::~FixedCardGridLayout() {
    // Only items still held are deleted; one handed out by takeAt belongs to its caller.
    for (QLayoutItem* item : items_) delete item;
}

int FixedCardGridLayout::columns(double width, QSizeF itemSize, double spacing) {
    const double step = itemSize.width() + spacing;
    if (width <= 0 || step <= 0) return 1;
    // The last column needs no gap after it, hence the added spacing: cards 300 wide with spacing
    // 20 fit three times in 940, as 960 / 320 = 3, but twice in 939.
    const long long c = static_cast<long long>(std::trunc((width + spacing) / step));
    return c < 2 ? 1 : static_cast<int>(std::min<long long>(c, 1 << 20));
}

QSizeF FixedCardGridLayout::sizeThatFits(std::optional<double> width, int count, QSizeF itemSize, double spacing) {
    const double w = std::max(0.0, width.value_or(1200));
    if (w == 0 || count <= 0) return {0, 0};
    const int c = columns(w, itemSize, spacing);
    // Rounds up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows, with 2 gaps between them.
    const int rows = (count + c - 1) / c;
    return {w, rows * itemSize.height() + (rows - 1) * spacing};
}

std::vector<QRectF> FixedCardGridLayout::frames(const QRectF& bounds, int count, QSizeF itemSize, double spacing) {
    std::vector<QRectF> result;
    if (bounds.width() <= 0 || count <= 0) return result;
    const int c = columns(bounds.width(), itemSize, spacing);
    for (int i = 0; i < count; ++i) {
        const int row = i / c, column = i % c;
        result.emplace_back(bounds.left() + column * (itemSize.width() + spacing),
                            bounds.top() + row * (itemSize.height() + spacing), itemSize.width(), itemSize.height());
    }
    return result;
}

void FixedCardGridLayout::addItem(QLayoutItem* item) { items_.push_back(item); }

QLayoutItem* FixedCardGridLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[index] : nullptr;
}

QLayoutItem* FixedCardGridLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[index];
    items_.erase(items_.begin() + index);
    return item;
}

QSize FixedCardGridLayout::sizeHint() const {
    return sizeThatFits(std::nullopt, count(), itemSize_, spacing_).toSize();
}

// One card is enough, since a narrower grid drops columns and grows through heightForWidth.
QSize FixedCardGridLayout::minimumSize() const { return count() ? itemSize_ : QSize(0, 0); }

int FixedCardGridLayout::heightForWidth(int width) const {
    return static_cast<int>(std::ceil(sizeThatFits(double(width), count(), itemSize_, spacing_).height()));
}

void FixedCardGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const auto placed = frames(QRectF(rect), count(), itemSize_, spacing_);
    // Without width `frames` returns nothing, and the items keep their former geometry.
    for (std::size_t i = 0; i < placed.size(); ++i) items_[i]->setGeometry(placed[i].toRect());
}

}  // namespace korvel
