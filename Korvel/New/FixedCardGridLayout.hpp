#pragma once

#include <optional>
#include <vector>

#include <QLayout>
#include <QRect>
#include <QSize>

namespace korvel {

/// Cards of one fixed size in rows, left to right and top to bottom, as many columns as the width offers
/// (at least one), aligned to the leading edge. Needs itemSize.width() + spacing > 0.
class FixedCardGridLayout final : public QLayout {
public:
    FixedCardGridLayout(QSize itemSize, int spacing, QWidget* parent = nullptr);
    ~FixedCardGridLayout() override;

    /// The arithmetic, for any count and width.
    static int columns(double width, QSizeF itemSize, double spacing);
    /// The size the grid needs for `count` cards in `width` (none: 1200); 0 x 0 without cards or width.
    static QSizeF sizeThatFits(std::optional<double> width, int count, QSizeF itemSize, double spacing);
    /// The card frames placed in `bounds`.
    static std::vector<QRectF> frames(const QRectF& bounds, int count, QSizeF itemSize, double spacing);

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    QSize itemSize_;
    int spacing_;
    std::vector<QLayoutItem*> items_;
};

}  // namespace korvel
