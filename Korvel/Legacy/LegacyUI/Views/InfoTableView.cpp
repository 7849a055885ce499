#include "Korvel/Legacy/LegacyUI/Views/InfoTableView.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <QHBoxLayout>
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
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    titleLabel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    valueLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(titleLabel_);
    layout->addWidget(valueLabel_, 1);
    separatorView_->setBackgroundColorProvider([] { return platform::systemcolor::resolve(SystemColor::systemGray); });
    separatorView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    separatorView_->update();
}

void InfoTableEntryCellView::setup(const Model& model) {
    titleLabel_->setText(model.title.value_or(QString()));
    value_ = model.value.value_or(QString());
    valueLabel_->setToolTip(platform::plainToolTip(value_));
    elideValue();
    separatorView_->setHidden(!model.showSeparator);
    const SystemColor color = model.isFaded ? SystemColor::secondaryLabel : SystemColor::label;
    items::setLabelColor(titleLabel_, color);
    items::setLabelColor(valueLabel_, color);
    // The row's line lies along its bottom edge, over the labels' area.
    separatorView_->setGeometry(0, height() - 1, width(), 1);
    separatorView_->raise();
}

void InfoTableEntryCellView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elideValue();
}

void InfoTableEntryCellView::elideValue() {
    // The value gives way to the title: what does not fit ends in an ellipsis (the whole text is the tooltip).
    layout()->activate();
    const int room = std::max(0, width() - titleLabel_->sizeHint().width() - layout()->spacing());
    valueLabel_->setText(valueLabel_->fontMetrics().elidedText(value_, Qt::ElideRight, room));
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
    for (auto* separator : separators_) delete separator;
    separators_.clear();
    for (std::size_t i = 1; i < model.columns.size(); ++i) {
        auto* separator = new BackgroundView(this);
        separator->setBackgroundColorProvider([] { return platform::systemcolor::resolve(SystemColor::systemGray); });
        separator->setAttribute(Qt::WA_TransparentForMouseEvents);
        separator->show();
        separator->update();
        separators_.push_back(separator);
    }
    layoutCells();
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
    for (auto& column : cells_)
        for (auto* cell : column) delete cell;
    cells_.assign(columnIdentifiers_.size(), {});
    const int rows = numberOfRows();
    for (std::size_t c = 0; c < columnIdentifiers_.size(); ++c) {
        for (int r = 0; r < rows; ++r) {
            const auto model = cellModel(r, columnIdentifiers_[c]);
            if (!model) {
                cells_[c].push_back(nullptr);
                continue;
            }
            auto* cell = new InfoTableEntryCellView(tableView_);
            cell->setup(*model);
            cell->show();
            cells_[c].push_back(cell);
        }
    }
}

InfoTableEntryCellView* InfoTableView::cell(int row, const QString& identifier) const {
    for (std::size_t c = 0; c < columnIdentifiers_.size(); ++c) {
        if (columnIdentifiers_[c] != identifier) continue;
        if (row < 0 || row >= static_cast<int>(cells_[c].size())) return nullptr;
        return cells_[c][static_cast<std::size_t>(row)];
    }
    return nullptr;
}

QSize InfoTableView::sizeHint() const { return {420, static_cast<int>(std::ceil(heightConstraint_))}; }

void InfoTableView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCells();
}

void InfoTableView::layoutCells() {
    backgroundView_->setGeometry(rect());
    // The standard table keeps its texts off the rounded border; the compact one lies flush.
    const bool compact = model_ && model_->style == Model::Style::compact;
    const double inset = compact ? 0 : 14;
    tableView_->setGeometry(QRectF(inset, 0, std::max(0.0, width() - 2 * inset), QWidget::height()).toAlignedRect());
    const double total = tableView_->width();
    const double spacing = intercellSpacing();
    const std::size_t count = columnIdentifiers_.size();
    std::vector<double> widths(count, 0);
    if (count > 0) {
        // Uniform resizing: every column gets the same share, spacers kept within 20 to 40 points.
        const double available = std::max(0.0, total - spacing * static_cast<double>(count - 1));
        const auto spacers = static_cast<std::size_t>(std::count(columnIdentifiers_.begin(), columnIdentifiers_.end(), QString(spacerIdentifier)));
        const double share = available / static_cast<double>(count);
        const double spacerWidth = std::clamp(share, 20.0, 40.0);
        const double dataWidth = (available - spacerWidth * static_cast<double>(spacers)) / static_cast<double>(count - spacers);
        for (std::size_t c = 0; c < count; ++c) widths[c] = columnIdentifiers_[c] == spacerIdentifier ? spacerWidth : dataWidth;
    }
    const double row = model_ ? rowHeight(model_->style) : 0;
    std::vector<double> lefts(count, 0);
    double x = 0;
    for (std::size_t c = 0; c < count; ++c) {
        lefts[c] = x;
        for (std::size_t r = 0; r < cells_[c].size(); ++r)
            if (auto* cell = cells_[c][r]) {
                cell->setGeometry(QRectF(x, row * static_cast<double>(r), widths[c], row).toAlignedRect());
                cell->separatorView()->setGeometry(0, cell->height() - 1, cell->width(), 1);
            }
        x += widths[c] + spacing;
    }
    // One line on each boundary between neighbouring data columns; with two columns it stands on the middle.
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
