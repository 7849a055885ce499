#include "Korvel/Legacy/LegacyUI/Views/Charts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <typeindex>

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Platform/UI/Views/PlainText.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

namespace {

using platform::DynamicColor;
using platform::SystemColor;

}  // namespace

// ---- NSBlockChartView --------------------------------------------------------------------------------------------

int NSBlockChartView::roundedToTens(int value) {
    // In 64 bits, then held to the multiples of ten an int has: INT_MAX would round to 2147483650.
    constexpr std::int64_t highest = std::numeric_limits<int>::max() / 10 * 10;
    const auto rounded = static_cast<std::int64_t>(std::round(value / 10.0)) * 10;
    return static_cast<int>(std::clamp<std::int64_t>(rounded, -highest, highest));
}

double NSBlockChartView::columnX(double width, int k) { return width - 2 - (size + spacing) * k; }

NSBlockChartView::NSBlockChartView(QWidget* parent)
    : QWidget(parent),
      color_(platform::systemcolor::resolve(SystemColor::controlAccent)),
      backgroundColor_(items::selectionHighlight()) {
    setMinimumHeight(29);
}

void NSBlockChartView::setup(const Model& model) {
    std::vector<int> rounded;
    rounded.reserve(model.values.size());
    for (int value : model.values) rounded.push_back(roundedToTens(value));
    if (!values_ || color_ != model.color) {
        values_ = std::move(rounded);
        color_ = model.color;
        update();
        return;
    }
    // Only the columns that show another height are drawn again: a new value moves the series by a column,
    // and where neighbours are alike (a steady load) most columns show what they showed.
    const std::vector<int> before = std::move(*values_);
    values_ = std::move(rounded);
    const double w = width();
    const int visibleRows = std::max(rows, static_cast<int>(std::ceil(std::max(0, height()) / (size + spacing))));
    // The blocks a column fills: none for a value of 9 or less, or where the series has no value.
    const auto filled = [visibleRows](const std::vector<int>& series, std::size_t k) {
        if (k >= series.size()) return 0;
        const int value = series[series.size() - 1 - k];
        return value <= 9 ? 0 : std::min(value / 10, visibleRows);
    };
    QRegion changed;
    const std::size_t columns = std::max(before.size(), values_->size());
    for (std::size_t k = 0; k < columns; ++k) {
        const double x = columnX(w, static_cast<int>(k));
        if (x <= 0) break;
        if (x > w || filled(before, k) == filled(*values_, k)) continue;
        changed += QRect(static_cast<int>(std::floor(x)), 0, static_cast<int>(std::ceil(size)) + 1, height());
    }
    if (!changed.isEmpty()) update(changed);
}

std::vector<QRectF> NSBlockChartView::gridBlocks(double width) const {
    std::vector<QRectF> blocks;
    if (!values_) return blocks;
    const int columns = static_cast<int>(std::ceil(width / 2));
    for (int i = 0; i <= columns; ++i) {
        const double x = columnX(width, i);
        if (!(x > 0 && x <= width)) continue;
        for (int row = 0; row < rows; ++row) blocks.emplace_back(x, row * (size + spacing), size, size);
    }
    return blocks;
}

std::vector<QRectF> NSBlockChartView::valueBlocks(double width) const {
    std::vector<QRectF> blocks;
    if (!values_) return blocks;
    const auto& values = *values_;
    // Rows start at y 0, 3, 6 …: those below the view's height show, at least the ten of a full column.
    const int visibleRows = std::max(rows, static_cast<int>(std::ceil(std::max(0, height()) / (size + spacing))));
    for (std::size_t k = 0; k < values.size(); ++k) {
        const int value = values[values.size() - 1 - k];
        const double x = columnX(width, static_cast<int>(k));
        if (x <= 0) break;  // older values lie beyond the left edge
        if (x > width || value <= 9) continue;
        // Squares above the top are cut by the clipping: only those that can show are made.
        const int filled = std::min(value / 10, visibleRows);
        for (int row = 0; row < filled; ++row) blocks.emplace_back(x, row * (size + spacing), size, size);
    }
    return blocks;
}

void NSBlockChartView::paintEvent(QPaintEvent* event) {
    if (!values_) return;
    QPainter painter(this);
    // Blocks are laid out upwards from the bottom edge; a value above 100 runs off the top and is clipped.
    painter.translate(0, height());
    painter.scale(1, -1);
    const double w = width();
    const QColor grid = backgroundColor_.resolve();
    // Only the columns of the part drawn again (the x of the flipped coordinates is the widget's).
    const QRect area = event->rect();
    const auto inArea = [&area](const QRectF& block) { return block.right() >= area.left() && block.left() <= area.right() + 1; };
    for (const QRectF& block : gridBlocks(w))
        if (inArea(block)) painter.fillRect(block, grid);
    for (const QRectF& block : valueBlocks(w))
        if (inArea(block)) painter.fillRect(block, color_);
}

// ---- BlockChartWidgetView ----------------------------------------------------------------------------------------

BlockChartWidgetView::BlockChartWidgetView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto* top = new QHBoxLayout;
    titleLabel_ = items::makeLabel(this, 0, QFont::Medium);
    valueLabel_ = items::makeLabel(this, 0, QFont::DemiBold, SystemColor::secondaryLabel);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The title gives way to the value; showTitle() elides it to what is left.
    titleLabel_->setMinimumWidth(0);
    titleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleLabel_->installEventFilter(this);
    top->addWidget(titleLabel_, 1);
    top->addWidget(valueLabel_);
    layout->addLayout(top);
    chartView_ = new NSBlockChartView(this);
    chartView_->setFixedHeight(29);
    layout->addWidget(chartView_);
    bottomLeftLabel_ = items::makeLabel(this, 9, QFont::Normal, SystemColor::secondaryLabel);
    layout->addWidget(bottomLeftLabel_);
    layout->addStretch();
    // Hosts stack these rows by the class height.
    setFixedHeight(static_cast<int>(staticHeight()));
}

void BlockChartWidgetView::setup(const Model& model) {
    title_ = model.title;
    showTitle();
    valueLabel_->setText(model.value);
    items::showText(bottomLeftLabel_, model.detail);
    chartView_->setup(model.chartModel);
}

bool BlockChartWidgetView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == titleLabel_ && event->type() == QEvent::Resize) showTitle();
    return QWidget::eventFilter(watched, event);
}

// Names of sensors and statistics differ at their ends ("coretemp Core 0", "coretemp Core 1"), so a title that
// does not fit loses its middle; the full one is the tooltip.
void BlockChartWidgetView::showTitle() {
    const int room = titleLabel_->width();
    const QString shown = room > 0 ? titleLabel_->fontMetrics().elidedText(title_, Qt::ElideMiddle, room) : title_;
    titleLabel_->setText(shown);
    titleLabel_->setToolTip(shown == title_ ? QString() : platform::plainToolTip(title_));
}

// ---- legend ------------------------------------------------------------------------------------------------------

ChartEntriesEntryView::ChartEntriesEntryView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    colorView_ = new BackgroundView(this);
    colorView_->setFixedSize(8, 8);
    colorView_->setCornerRadius(2);
    colorView_->setRoundedCorners(platform::allCorners);
    titleLabel_ = items::makeLabel(this, 10, QFont::Normal, SystemColor::secondaryLabel);
    valueLabel_ = items::makeLabel(this, 10, QFont::Medium);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(colorView_, 0, Qt::AlignVCenter);
    layout->addWidget(titleLabel_, 1);
    layout->addWidget(valueLabel_);
    setFixedHeight(static_cast<int>(staticHeight()));
}

void ChartEntriesEntryView::setup(const Model& model) {
    titleLabel_->setText(model.title);
    valueLabel_->setText(model.value);
    setToolTip(platform::plainToolTip(model.help));
    setAccessibleDescription(model.help);
    // The swatch is drawn again only for another colour.
    if (shownColor_ != model.color) {
        shownColor_ = model.color;
        colorView_->setBackgroundColor(model.color);
        colorView_->update();
    }
}

std::size_t ChartEntriesWidgetView::Model::hashValue() const { return items::hashFields(entries); }

std::optional<double> ChartEntriesWidgetView::heightFor(const Model& model, double width) {
    double sum = 0;
    for (const auto& entry : model.entries)
        if (entry) sum += entry->estimatedHeight(width);
    return sum + 2.0 * (static_cast<double>(model.entries.size()) - 1);
}

ChartEntriesWidgetView::ChartEntriesWidgetView(QWidget* parent) : QWidget(parent) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(2);
    stack_->setAlignment(Qt::AlignTop);
}

int ChartEntriesWidgetView::rowCount() const { return stack_->count(); }

std::vector<QWidget*> ChartEntriesWidgetView::rows() const {
    std::vector<QWidget*> result;
    for (int i = 0; i < stack_->count(); ++i)
        if (QWidget* view = stack_->itemAt(i)->widget()) result.push_back(view);
    return result;
}

void ChartEntriesWidgetView::setup(const Model& model) {
    setFixedHeight(static_cast<int>(std::max(0.0, *heightFor(model, width()))));
    // Rows are kept by identifier: the shown rows' names must be the models' identifiers, in order.
    std::vector<QString> wanted;
    for (const auto& entry : model.entries) wanted.push_back(entry ? QString::fromStdString(entry->identifier) : QString());
    std::vector<QString> shown;
    for (QWidget* view : rows())
        if (!view->objectName().isEmpty()) shown.push_back(view->objectName());
    if (wanted != shown) {
        items::removeAllSubviews(stack_);
        for (const auto& entry : model.entries) {
            if (!entry) continue;
            QWidget* view = entry->makeView();
            view->setParent(this);
            view->setObjectName(QString::fromStdString(entry->identifier));
            stack_->addWidget(view);
        }
    }
    const auto views = rows();
    for (std::size_t i = 0; i < views.size() && i < model.entries.size(); ++i) {
        const auto& entry = model.entries[i];
        if (entry && entry->viewConfigurator) entry->viewConfigurator(*views[i], *entry);
    }
}

}  // namespace korvel
