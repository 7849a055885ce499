#include "Korvel/Legacy/LegacyUI/Views/InfoTableView.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include <QFontMetricsF>
#include <QLabel>
#include <QResizeEvent>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/PlainText.hpp"

namespace korvel {

namespace {

using platform::SystemColor;

std::size_t mix(std::size_t seed, std::size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

std::size_t optionalHash(const std::optional<QString>& text) { return text ? qHash(*text) + 1 : 0; }

// A decimal integer with an optional sign, digits only, that fits.
std::optional<long long> decimal(const QString& text) {
    const std::string s = text.toStdString();
    std::size_t start = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (start == s.size()) return std::nullopt;
    for (std::size_t i = start; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
    long long value = 0;
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

}  // namespace

// ---- cell --------------------------------------------------------------------------------------------------------

std::size_t InfoTableEntryCellView::Model::hashValue() const {
    return mix(mix(optionalHash(title), optionalHash(value)), (showSeparator ? 2u : 0u) | (isFaded ? 1u : 0u));
}

InfoTableEntryCellView::InfoTableEntryCellView(QWidget* parent)
    : QWidget(parent), titleLabel_(items::makeLabel(this, 12, QFont::Normal)), valueLabel_(items::makeLabel(this, 12, QFont::Medium)),
      separatorView_(new BackgroundView(this)) {
    setObjectName(reuseIdentifier);
    // The labels are placed by hand (layoutLabels): a layout would let a title wider than the cell be cut
    // through a glyph.
    titleLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    valueLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    separatorView_->setBackgroundColorProvider([] { return platform::systemcolor::resolve(SystemColor::systemGray); });
    separatorView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    separatorView_->update();
}

void InfoTableEntryCellView::setup(const Model& model) {
    title_ = model.title.value_or(QString());
    value_ = model.value.value_or(QString());
    valueLabel_->setToolTip(platform::plainToolTip(value_));
    layoutLabels();
    separatorView_->setHidden(!model.showSeparator);
    const SystemColor color = model.isFaded ? SystemColor::secondaryLabel : SystemColor::label;
    items::setLabelColor(titleLabel_, color);
    items::setLabelColor(valueLabel_, color);
    // The row's line lies along its bottom edge, over the labels' area.
    separatorView_->setGeometry(0, height() - 1, width(), 1);
    separatorView_->raise();
}

namespace {
// The width a label needs to show `text` whole (rounded up, so that no glyph's edge is lost).
int textWidth(const QLabel* label, const QString& text) {
    return text.isEmpty() ? 0 : static_cast<int>(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(text))) + 1;
}
}  // namespace

int InfoTableEntryCellView::naturalWidth() const {
    const int title = textWidth(titleLabel_, title_);
    const int value = textWidth(valueLabel_, value_);
    return title + (title > 0 && value > 0 ? titleValueSpacing : 0) + value;
}

void InfoTableEntryCellView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutLabels();
}

void InfoTableEntryCellView::layoutLabels() {
    // The value gives way to the title: what does not fit ends in an ellipsis (the whole text is the tooltip);
    // a title wider than the whole cell ends in one too, and the value then has no room.
    const int w = width();
    const int h = height();
    const int titleNeeds = textWidth(titleLabel_, title_);
    const int titleWidth = std::min(titleNeeds, w);
    const QString title =
        titleWidth < titleNeeds ? titleLabel_->fontMetrics().elidedText(title_, Qt::ElideRight, titleWidth) : title_;
    if (titleLabel_->text() != title) titleLabel_->setText(title);
    titleLabel_->setToolTip(title == title_ ? QString() : platform::plainToolTip(title_));
    const int room = std::max(0, w - titleWidth - (titleWidth > 0 ? titleValueSpacing : 0));
    const QString value = valueLabel_->fontMetrics().elidedText(value_, Qt::ElideRight, std::max(0, room - 1));
    if (valueLabel_->text() != value) valueLabel_->setText(value);
    // Title and value share one baseline, the title's centred in the row: the value's heavier face has other
    // metrics, so centring each label on its own would set it a pixel or two higher.
    const QFontMetrics titleMetrics = titleLabel_->fontMetrics();
    const QFontMetrics valueMetrics = valueLabel_->fontMetrics();
    // A line taller than the row gives up its top pixel (room for accents) rather than its descenders.
    const int baseline = static_cast<int>(std::floor((h - titleMetrics.height()) / 2.0)) + titleMetrics.ascent();
    titleLabel_->setGeometry(0, baseline - titleMetrics.ascent(), titleWidth, titleMetrics.height());
    valueLabel_->setGeometry(w - room, baseline - valueMetrics.ascent(), room, valueMetrics.height());
}

// ---- table -------------------------------------------------------------------------------------------------------

std::size_t InfoTableView::Entry::hashValue() const { return mix(qHash(title), qHash(value)); }

std::size_t InfoTableView::Column::hashValue() const {
    std::size_t seed = entries.size();
    for (const auto& entry : entries) seed = mix(seed, entry.hashValue());
    return seed;
}

std::optional<InfoTableView::Model::Style> InfoTableView::Model::styleFromRawValue(std::int64_t raw) {
    if (raw == 0) return Style::standard;
    if (raw == 1) return Style::compact;
    return std::nullopt;
}

std::size_t InfoTableView::Model::hashValue() const {
    std::size_t seed = static_cast<std::size_t>(style);
    for (const auto& column : columns) seed = mix(seed, column.hashValue());
    return seed;
}

double InfoTableView::height(const Model& model) {
    std::size_t rows = 0;
    for (const auto& column : model.columns) rows = std::max(rows, column.entries.size());
    return rowHeight(model.style) * static_cast<double>(rows);
}

InfoTableView::InfoTableView(QWidget* parent)
    : QWidget(parent), backgroundView_(new BackgroundView(this)), tableView_(new QWidget(this)) {
    setObjectName("InfoTableView");
    backgroundView_->setBorderColor(platform::systemcolor::resolve(SystemColor::systemGray));
    backgroundView_->setCornerRadius(8);
    backgroundView_->setRoundedCorners(platform::allCorners);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

double InfoTableView::intercellSpacing() const {
    return model_ && model_->style == Model::Style::compact ? 0 : 24;
}

int InfoTableView::numberOfRows() const {
    if (!model_) return 0;
    std::size_t rows = 0;
    for (const auto& column : model_->columns) rows = std::max(rows, column.entries.size());
    return static_cast<int>(rows);
}

void InfoTableView::setup(const Model& model) {
    model_ = model;
    rebuildColumns();
    const bool compact = model.style == Model::Style::compact;
    if (compact) {
        backgroundView_->setBackgroundColorProvider({});
        backgroundView_->setBackgroundColor(QColor(Qt::transparent));
        backgroundView_->setBorderWidth(0);
    } else {
        backgroundView_->setBackgroundColorProvider(
            [] { return platform::systemcolor::resolve(SystemColor::alternatingContentBackground); });
        backgroundView_->setBorderColor(platform::systemcolor::resolve(SystemColor::systemGray));
        backgroundView_->setBorderWidth(1);
    }
    backgroundView_->update();
    heightConstraint_ = height(model);
    setFixedHeight(static_cast<int>(std::ceil(heightConstraint_)));
    const std::size_t lines = model.columns.empty() ? 0 : model.columns.size() - 1;
    while (separators_.size() > lines) {
        delete separators_.back();
        separators_.pop_back();
    }
    for (std::size_t i = separators_.size(); i < lines; ++i) {
        auto* separator = new BackgroundView(this);
        separator->setBackgroundColorProvider([] { return platform::systemcolor::resolve(SystemColor::systemGray); });
        separator->setAttribute(Qt::WA_TransparentForMouseEvents);
        separator->show();
        separator->update();
        separators_.push_back(separator);
    }
    layoutCells();
    updateGeometry();  // the texts decide the width the table asks for
}

void InfoTableView::rebuildColumns() {
    const auto dataColumns = static_cast<std::size_t>(
        std::count_if(columnIdentifiers_.begin(), columnIdentifiers_.end(), [](const QString& id) { return id != spacerIdentifier; }));
    const bool rebuild = model_ ? dataColumns != model_->columns.size() : dataColumns != 0;
    if (rebuild) {
        ++columnRebuilds_;
        columnIdentifiers_.clear();
        if (model_) {
            for (std::size_t i = 0; i < model_->columns.size(); ++i) {
                columnIdentifiers_.push_back(QString::number(i));
                if (model_->style == Model::Style::compact && i + 1 < model_->columns.size())
                    columnIdentifiers_.push_back(QString::fromLatin1(spacerIdentifier));
            }
        }
    }
    reloadData();
}

std::optional<InfoTableEntryCellView::Model> InfoTableView::cellModel(int row, const QString& identifier) const {
    if (!model_ || identifier.isEmpty() || identifier == spacerIdentifier) return std::nullopt;
    const auto index = decimal(identifier);
    if (!index || *index < 0 || *index >= static_cast<long long>(model_->columns.size())) return std::nullopt;
    const auto& entries = model_->columns[static_cast<std::size_t>(*index)].entries;
    if (row < 0 || row >= static_cast<int>(entries.size())) return std::nullopt;
    const Entry& entry = entries[static_cast<std::size_t>(row)];
    const bool compact = model_->style == Model::Style::compact;
    return InfoTableEntryCellView::Model{entry.title, entry.value, !compact && !(entry == entries.back()), compact};
}

void InfoTableView::reloadData() {
    // A cell whose place still holds an entry is set up again rather than made anew: the header measures its
    // table with every new figure, and making a cell's labels is most of the table's cost.
    std::vector<std::vector<InfoTableEntryCellView*>> previous = std::move(cells_);
    previous.resize(std::max(previous.size(), columnIdentifiers_.size()));
    cells_.assign(columnIdentifiers_.size(), {});
    const int rows = numberOfRows();
    for (std::size_t c = 0; c < columnIdentifiers_.size(); ++c) {
        auto& kept = previous[c];
        for (int r = 0; r < rows; ++r) {
            const auto row = static_cast<std::size_t>(r);
            InfoTableEntryCellView* cell = row < kept.size() ? std::exchange(kept[row], nullptr) : nullptr;
            const auto model = cellModel(r, columnIdentifiers_[c]);
            if (!model) {
                delete cell;
                cells_[c].push_back(nullptr);
                continue;
            }
            if (!cell) {
                cell = new InfoTableEntryCellView(tableView_);
                cell->show();
            }
            cell->setup(*model);
            cells_[c].push_back(cell);
        }
    }
    for (auto& column : previous)
        for (auto* cell : column) delete cell;
}

InfoTableEntryCellView* InfoTableView::cell(int row, const QString& identifier) const {
    for (std::size_t c = 0; c < columnIdentifiers_.size(); ++c) {
        if (columnIdentifiers_[c] != identifier) continue;
        if (row < 0 || row >= static_cast<int>(cells_[c].size())) return nullptr;
        return cells_[c][static_cast<std::size_t>(row)];
    }
    return nullptr;
}

double InfoTableView::horizontalInset() const {
    // The standard table keeps its texts off the rounded border; the compact one lies flush.
    return model_ && model_->style == Model::Style::compact ? 0 : 14;
}

std::vector<double> InfoTableView::naturalColumnWidths() const {
    std::vector<double> widths(columnIdentifiers_.size(), 0);
    for (std::size_t c = 0; c < cells_.size() && c < widths.size(); ++c)
        for (const auto* cell : cells_[c])
            if (cell) widths[c] = std::max(widths[c], static_cast<double>(cell->naturalWidth()));
    return widths;
}

std::vector<double> InfoTableView::columnWidths(double total) const {
    const std::size_t count = columnIdentifiers_.size();
    std::vector<double> widths(count, 0);
    if (count == 0) return widths;
    total = std::max(0.0, total);
    const double spacing = intercellSpacing();
    const double available = std::max(0.0, total - spacing * static_cast<double>(count - 1));
    const auto isSpacer = [&](std::size_t c) { return columnIdentifiers_[c] == spacerIdentifier; };
    const auto spacers = static_cast<std::size_t>(std::count(columnIdentifiers_.begin(), columnIdentifiers_.end(), QString(spacerIdentifier)));
    const std::size_t data = count - spacers;
    if (!model_ || model_->style == Model::Style::standard || data == 0) {
        // Uniform resizing: every column gets the same share, spacers kept within 20 to 40 points.
        const double share = available / static_cast<double>(count);
        const double spacerWidth = std::clamp(share, 20.0, 40.0);
        const double dataWidth = data == 0 ? 0 : std::max(0.0, (available - spacerWidth * static_cast<double>(spacers)) / static_cast<double>(data));
        for (std::size_t c = 0; c < count; ++c) widths[c] = isSpacer(c) ? spacerWidth : dataWidth;
        return widths;
    }
    const std::vector<double> natural = naturalColumnWidths();
    double naturalSum = 0;
    for (std::size_t c = 0; c < count; ++c)
        if (!isSpacer(c)) naturalSum += natural[c];
    const double spacerWidth =
        spacers == 0 ? 0 : std::clamp((available - naturalSum) / static_cast<double>(spacers), 20.0, 40.0);
    const double room = std::max(0.0, available - spacerWidth * static_cast<double>(spacers));
    if (room >= naturalSum) {
        // Room to spare goes to the data columns alike.
        const double extra = (room - naturalSum) / static_cast<double>(data);
        for (std::size_t c = 0; c < count; ++c) widths[c] = isSpacer(c) ? spacerWidth : natural[c] + extra;
        return widths;
    }
    // Short of room: every data column is held to one cap, the largest that fits, so the widest give way first
    // and a column narrower than the cap keeps its values whole.
    std::vector<double> sorted;
    for (std::size_t c = 0; c < count; ++c)
        if (!isSpacer(c)) sorted.push_back(natural[c]);
    std::ranges::sort(sorted);
    double cap = 0;
    double below = 0;  // the sum of the columns narrower than the cap being tried
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const double remaining = static_cast<double>(sorted.size() - i);
        const double candidate = (room - below) / remaining;
        if (candidate <= sorted[i]) {
            cap = candidate;
            break;
        }
        below += sorted[i];
        cap = sorted[i];
    }
    for (std::size_t c = 0; c < count; ++c) widths[c] = isSpacer(c) ? spacerWidth : std::min(natural[c], cap);
    return widths;
}

QSize InfoTableView::sizeHint() const {
    const std::size_t count = columnIdentifiers_.size();
    const int height = static_cast<int>(std::ceil(heightConstraint_));
    if (count == 0) return {0, height};
    const std::vector<double> natural = naturalColumnWidths();
    double width = 2 * horizontalInset() + intercellSpacing() * static_cast<double>(count - 1);
    if (model_ && model_->style == Model::Style::compact) {
        for (std::size_t c = 0; c < count; ++c) width += columnIdentifiers_[c] == spacerIdentifier ? 40 : natural[c];
    } else {
        // Equal columns, each as wide as the widest.
        width += *std::ranges::max_element(natural) * static_cast<double>(count);
    }
    return {static_cast<int>(std::ceil(width)), height};
}

void InfoTableView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCells();
}

void InfoTableView::layoutCells() {
    backgroundView_->setGeometry(rect());
    const bool compact = model_ && model_->style == Model::Style::compact;
    const double inset = horizontalInset();
    tableView_->setGeometry(QRectF(inset, 0, std::max(0.0, width() - 2 * inset), QWidget::height()).toAlignedRect());
    const double spacing = intercellSpacing();
    const std::size_t count = columnIdentifiers_.size();
    const std::vector<double> widths = columnWidths(tableView_->width());
    const double row = model_ ? rowHeight(model_->style) : 0;
    std::vector<double> lefts(count, 0);
    double x = 0;
    for (std::size_t c = 0; c < count; ++c) {
        lefts[c] = x;
        for (std::size_t r = 0; r < cells_[c].size(); ++r)
            if (auto* cell = cells_[c][r]) {
                cell->setGeometry(QRectF(x, row * static_cast<double>(r), widths[c], row).toAlignedRect());
                cell->layoutLabels();  // at once: a hidden cell hears of its new size only when shown
                cell->separatorView()->setGeometry(0, cell->height() - 1, cell->width(), 1);
            }
        x += widths[c] + spacing;
    }
    // One line on each boundary between neighbouring data columns (in the middle of the gap or spacer between
    // them); the standard style's two equal columns have it on the middle of the table.
    const double lineHeight = QWidget::height() - (compact ? 8 : 18);
    std::size_t boundary = 0;
    for (std::size_t c = 0; c + 1 < count && boundary < separators_.size(); ++c) {
        if (columnIdentifiers_[c] == spacerIdentifier) continue;
        std::size_t next = c + 1;
        while (next < count && columnIdentifiers_[next] == spacerIdentifier) ++next;
        if (next >= count) break;
        const double centre = inset + ((lefts[c] + widths[c]) + lefts[next]) / 2;
        separators_[boundary]->setGeometry(QRectF(centre - 0.5, (QWidget::height() - lineHeight) / 2, 1, std::max(0.0, lineHeight)).toAlignedRect());
        separators_[boundary]->raise();
        ++boundary;
        c = next - 1;
    }
}

}  // namespace korvel
