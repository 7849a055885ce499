/*
 * Builds a caption and a line chart side by side and feeds them from a model of plain samples. The
 * constructor lays out the widgets and makes the axis settings once; they outlive later updates
 * because setup() replaces only the caption's model and the chart's data sets. Samples pass from
 * series(), which trims and pads them, through entries(), which numbers them, into a single
 * LineChartDataSet.
 */
#include "Korvel/Legacy/LegacyUI/Views/KorvelLineChartView.hpp"

#include <algorithm>
#include <functional>

#include <QHBoxLayout>

namespace korvel {

namespace {

void combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }

}  // namespace

// Folds in the same fields that operator== compares, so equal models hash alike; a field added to
// Model must keep that true. Whether maxCount is present is mixed in separately from its value.
std::size_t KorvelLineChartView::Model::hashValue() const {
    std::size_t seed = values.size();
    for (const double value : values) combine(seed, std::hash<double>{}(value));
    combine(seed, maxCount.has_value() ? 1 : 0);
    if (maxCount) combine(seed, std::hash<int>{}(*maxCount));
    combine(seed, drawEmptySpace ? 1 : 0);
    combine(seed, info.hashValue());
    return seed;
}

// The caption and the chart start without a parent; adding them to the layout of stackView_ in
// configureViews() gives them one, and with it their owner.
KorvelLineChartView::KorvelLineChartView(QWidget* parent)
    : QWidget(parent), stackView_(new QWidget(this)), chartInfoView_(new ChartInfoView), chartView_(new LineChartView) {
    configureViews();
}

void KorvelLineChartView::configureViews() {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(stackView_);
    auto* stack = new QHBoxLayout(stackView_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(chartInfoView_, 0, Qt::AlignVCenter);
    stack->addWidget(chartView_, 1);

    chartView_->dragEnabled = false;
    chartView_->drawBorders = false;
    chartView_->pinchZoomEnabled = false;
    chartView_->scaleXEnabled = false;
    chartView_->scaleYEnabled = false;
    chartView_->rightAxis().drawLabels = false;
    chartView_->leftAxis().drawGridLines = false;
    chartView_->xAxis().drawGridLines = false;
    chartView_->rightAxis().drawGridLines = false;
    chartView_->rightAxis().drawAxisLine = false;
    chartView_->leftAxis().axisLineColor = platform::SystemColor::separator;
    chartView_->xAxis().axisLineColor = platform::SystemColor::separator;
    chartView_->xAxis().labelPosition = ChartAxis::LabelPosition::bottom;
    for (auto* axis : {&chartView_->leftAxis(), &chartView_->rightAxis(), &chartView_->xAxis()}) {
        axis->labelTextColor = platform::SystemColor::secondaryLabel;
    }
    chartView_->legendEnabled = false;

    // setup() shows the stack, so the hide() has to come after it.
    setup(model_);
    stackView_->hide();
}

std::vector<double> KorvelLineChartView::series(const Model& model) {
    std::vector<double> samples = model.values;
    if (!model.maxCount) return samples;
    // The clamp comes before the cast, since a negative count would turn into a huge unsigned
    // limit.
    const auto limit = static_cast<std::size_t>(std::max(0, *model.maxCount));
    // Drops from the front: five samples with a limit of 3 lose the first two.
    if (samples.size() > limit) samples.erase(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(limit));
    // Two samples with a limit of 5 get three zeros before them, so the newest sample stays at the
    // right end.
    if (model.drawEmptySpace && samples.size() < limit) samples.insert(samples.begin(), limit - samples.size(), 0.0);
    return samples;
}

std::vector<ChartDataEntry> KorvelLineChartView::entries(const Model& model) {
    const auto samples = series(model);
    std::vector<ChartDataEntry> result;
    result.reserve(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) result.push_back({static_cast<double>(i), samples[i]});
    return result;
}

void KorvelLineChartView::setup(const Model& model) {
    stackView_->show();
    chartInfoView_->setup(model.info);
    LineChartDataSet set;
    set.entries = entries(model);
    set.label = model.info.title;
    const platform::DynamicColor accent(platform::SystemColor::controlAccent);
    set.colors = {accent};
    set.drawFilled = true;
    set.fill = ChartGradientFill{accent.withAlpha(0.5), accent.withAlpha(0.1)};
    set.drawCircles = false;
    set.drawVerticalHighlightIndicator = false;
    set.drawHorizontalHighlightIndicator = false;
    set.drawValues = false;
    set.valueTextColor = platform::SystemColor::label;
    chartView_->setData({std::move(set)});
}

// The argument is moved from, so setup() must read the stored member.
void KorvelLineChartView::setModel(Model model) {
    model_ = std::move(model);
    setup(model_);
}

}  // namespace korvel
