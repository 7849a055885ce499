/*
 * Builds two chart items: a titled line chart, and a card holding a grid of small block charts,
 * two to a row. The line chart's fixed look is set once in its constructor, while setup() turns
 * the model's values into a new data set. The card makes its rows only in setup(), and keeps the
 * existing chart views as long as their number matches the model. Its height is computed
 * separately from the model alone, so that sum must agree with the spacing and row heights used in
 * the layout.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ChartCardItems.hpp"

#include <algorithm>

#include <QBoxLayout>
#include <QLabel>

#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel::items {

using platform::DynamicColor;
using platform::SystemColor;

// Trims to the last maxCount values or pads the front with zeros. {1, 2, 3, 4, 5} with a maxCount
// of 3 gives {3, 4, 5}; {7, 8} with 4 and drawEmptySpace gives {0, 0, 7, 8}. Without maxCount the
// values pass unchanged and drawEmptySpace has no effect.
std::vector<double> LargeLineChartViewItem::series(const Model& model) {
    std::vector<double> values = model.values;
    if (!model.maxCount) return values;
    // Clamped before the cast, as a negative number would turn into a huge unsigned one. A
    // negative maxCount thus gives an empty series.
    const std::size_t count = std::size_t(std::max(0, *model.maxCount));
    if (values.size() > count) values.erase(values.begin(), values.end() - std::ptrdiff_t(count));
    if (model.drawEmptySpace && values.size() < count) values.insert(values.begin(), count - values.size(), 0.0);
    return values;
}

LargeLineChartViewItem::LargeLineChartViewItem() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    titleLabel_ = items::makeLabel(this, 13, QFont::DemiBold);
    descriptionLabel_ = items::makeLabel(this, 0, QFont::Normal, SystemColor::secondaryLabel);
    items::setMaximumLines(descriptionLabel_, 2);
    layout->addWidget(titleLabel_);
    layout->addWidget(descriptionLabel_);
    layout->addSpacing(6);
    chartContainerView_ = new QWidget(this);
    auto* container = new QVBoxLayout(chartContainerView_);
    container->setContentsMargins(0, 0, 0, 0);
    chartView_ = new LineChartView(chartContainerView_);
    container->addWidget(chartView_);
    // The chart has the only stretch, so it takes the height the two texts leave.
    layout->addWidget(chartContainerView_, 1);

    // Turns dragging, pinching and scaling off.
    chartView_->dragEnabled = false;
    chartView_->drawBorders = false;
    chartView_->pinchZoomEnabled = false;
    chartView_->scaleXEnabled = false;
    chartView_->scaleYEnabled = false;
    ChartAxis& right = chartView_->rightAxis();
    // The right axis draws nothing at all; values are read from the left one.
    right.drawLabels = false;
    right.drawGridLines = false;
    right.drawAxisLine = false;
    right.labelTextColor = SystemColor::secondaryLabel;
    ChartAxis& left = chartView_->leftAxis();
    left.drawGridLines = false;
    left.axisLineColor = SystemColor::separator;
    left.labelTextColor = SystemColor::secondaryLabel;
    ChartAxis& x = chartView_->xAxis();
    x.drawGridLines = false;
    x.axisLineColor = SystemColor::separator;
    x.labelPosition = ChartAxis::LabelPosition::bottom;
    // The x axis counts samples (0, 1, 2, ...): its labels are whole places, never "0.2" of a sample.
    x.wholeNumberSteps = true;
    x.labelTextColor = SystemColor::secondaryLabel;
    chartView_->legendEnabled = false;
}

void LargeLineChartViewItem::setup(const Model& model) {
    items::showTextOrHide(titleLabel_, model.title);
    items::showTextOrHide(descriptionLabel_, model.description);
    // The formatter is copied into the function because the chart calls it after setup() has
    // returned, when the model may be gone.
    chartView_->leftAxis().valueFormatter = [formatter = model.formatter](double value) { return formatter.text(value); };
    // Keeps the axis steps whole when the formatter shows whole numbers, so that neighbouring
    // labels do not round to the same text.
    chartView_->leftAxis().wholeNumberSteps = model.formatter.wholeNumbers;
    LineChartDataSet set;
    const std::vector<double> values = series(model);
    // x is the position in the trimmed and padded series, not in the model. In {0, 0, 7, 8} the
    // value 7 lands at x = 2, so padding moves the real samples to the right.
    for (std::size_t i = 0; i < values.size(); ++i) set.entries.push_back({double(i), values[i]});
    set.label = model.title.value_or(QString()).toStdString();
    set.colors = {DynamicColor(SystemColor::controlAccent)};
    set.drawFilled = true;
    // The accent colour at half strength and at a tenth of it, as the two ends of the gradient.
    set.fill = ChartGradientFill{DynamicColor(SystemColor::controlAccent).withAlpha(0.5),
                                 DynamicColor(SystemColor::controlAccent).withAlpha(0.1)};
    set.drawCircles = false;
    set.drawVerticalHighlightIndicator = false;
    set.drawHorizontalHighlightIndicator = false;
    set.drawValues = false;
    set.valueTextColor = SystemColor::label;
    chartView_->setData({std::move(set)});
}

// Two charts share a row, rounded up, and each row after the first adds its height plus the 12 of
// stack_'s spacing. With b = 100, five charts make 3 rows: 66 + 100 + 2 * 112 = 390. The count is
// signed so that an empty model gives rows - 1 = -1, hence 54, instead of wrapping round.
std::optional<double> ModularBlockChartViewItem::heightFor(const Model& model, double) {
    const double b = BlockChartWidgetView::staticHeight();
    const long long rows = (static_cast<long long>(model.chartModels.size()) + 1) / 2;
    return 66 + b + (b + 12) * double(rows - 1);
}

ModularBlockChartViewItem::ModularBlockChartViewItem() {
    backgroundView_ = makeCard(*this);
    auto* layout = new QVBoxLayout(backgroundView_);
    layout->setContentsMargins(sideMargin, 14, sideMargin, 18);
    layout->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    imageView_ = new QLabel(backgroundView_);
    imageView_->setFixedSize(20, 20);
    titleLabel_ = items::makeLabel(backgroundView_, 13, QFont::DemiBold);
    rightTitleLabel_ = items::makeLabel(backgroundView_, 12, QFont::Medium, SystemColor::secondaryLabel);
    rightTitleLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titleRow->addWidget(imageView_);
    titleRow->addWidget(titleLabel_, 1);
    titleRow->addWidget(rightTitleLabel_);
    layout->addLayout(titleRow);
    // Starts empty; setup() adds one widget per row.
    stack_ = new QVBoxLayout;
    stack_->setSpacing(12);
    layout->addLayout(stack_, 1);
}

int ModularBlockChartViewItem::rowCount() const { return stack_->count(); }

// Walks the rows from top to bottom and each row in layout order, which is the order of the
// models, so setup() can pair views and models by index. A row may be a chart itself or a plain
// widget whose layout holds charts.
std::vector<BlockChartWidgetView*> ModularBlockChartViewItem::chartViews() const {
    std::vector<BlockChartWidgetView*> views;
    for (int i = 0; i < stack_->count(); ++i) {
        QWidget* row = stack_->itemAt(i)->widget();
        if (!row) continue;
        if (auto* chart = dynamic_cast<BlockChartWidgetView*>(row)) {
            views.push_back(chart);
            continue;
        }
        if (QLayout* rowLayout = row->layout())
            for (int j = 0; j < rowLayout->count(); ++j)
                if (auto* chart = dynamic_cast<BlockChartWidgetView*>(rowLayout->itemAt(j)->widget()))
                    views.push_back(chart);
    }
    return views;
}

void ModularBlockChartViewItem::setup(const Model& model) {
    const auto views = chartViews();
    // With equal counts the present views are only configured anew, which spares rebuilding the
    // rows. Two empty lists also match, and then nothing is done.
    if (views.size() == model.chartModels.size()) {
        for (std::size_t i = 0; i < views.size(); ++i)
            if (model.chartModels[i] && model.chartModels[i]->viewConfigurator)
                model.chartModels[i]->viewConfigurator(*views[i], *model.chartModels[i]);
    } else {
        // The old rows go first, or the new ones would be added below them.
        items::removeAllSubviews(stack_);
        for (std::size_t first = 0; first < model.chartModels.size(); first += 2) {
            auto* row = new QWidget(backgroundView_);
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(chartSpacing);
            // The upper bound stops at the end of an odd list: five charts give rows {0, 1}, {2,
            // 3} and {4}.
            for (std::size_t i = first; i < std::min(first + 2, model.chartModels.size()); ++i) {
                const auto& chart = model.chartModels[i];
                if (!chart) continue;
                QWidget* view = chart->makeView();
                if (chart->viewConfigurator) chart->viewConfigurator(*view, *chart);
                // Makes the view a child of row, so it is deleted with it; the equal stretch
                // shares out the width.
                rowLayout->addWidget(view, 1);
            }
            // The charts of a line share it equally and fill it: the last one, alone on its line, takes the whole
            // line, so its name is not cut at half the card beside an empty half.
            row->setFixedHeight(int(BlockChartWidgetView::staticHeight()));
            stack_->addWidget(row);
        }
    }
    items::showText(titleLabel_, model.title);
    items::showText(rightTitleLabel_, model.average);
    if (model.icon && !model.icon->isNull()) {
        // Scaled to device pixels to stay sharp: at a ratio of 2 the 20 x 20 label gets an image
        // within 40 x 40.
        const double ratio = imageView_->devicePixelRatioF();
        QImage scaled = model.icon->scaled(imageView_->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Tells Qt that the extra pixels mean density, not size; otherwise the icon would appear
        // twice as large at a ratio of 2.
        scaled.setDevicePixelRatio(ratio);
        imageView_->setPixmap(QPixmap::fromImage(scaled));
        imageView_->show();
    } else {
        imageView_->clear();
        // A hidden widget takes no room in the layout, so the title moves to the left edge.
        imageView_->hide();
    }
}

}  // namespace korvel::items
