/*
 * Turns each kind's current data into a panel stack or a status row. The methods look up
 * statistics in a group or walk a list of items, choose a component for each, and add it with its
 * size and a closure that paints it later. Panel bars that can ease go through addAnimated with
 * the data's change timestamp, while labels, battery rows and status items are painted as built. A
 * missing statistic adds no row, so a result may be empty.
 */
#include "KorvelUI/Views/KindViews.hpp"

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Components/StatusComponents.hpp"
#include "KorvelUI/Components/WidgetColors.hpp"
#include "KorvelUI/Presentation/StatisticPresentation.hpp"
#include "KorvelUI/Views/AnimatedRows.hpp"

namespace korvel {
namespace {

using S = WidgetStatistic;

// Gives null for a statistic the group does not hold; callers test the result and leave the row
// out. The shared pointer lets a paint closure keep the object alive after the group has moved on.
std::shared_ptr<WidgetValueData> member(const WidgetDataGroup& group, S statistic) {
    auto found = group.data().find(statistic);
    return found == group.data().end() ? nullptr : found->second;
}

using rows::addAnimated;
using Quantity = WidgetAnimations::Quantity;

template <class Component>
void addRow(PaintStack& stack, Component component, const WidgetPaintContext& context) {
    rows::add(stack, std::move(component), context);
}

// A bar row whose fraction eases while the panel animates.
void addBarRow(PaintStack& stack, PanelBarIndicator row, const WidgetPaintContext& context,
               std::shared_ptr<const WidgetData> object, double timestamp) {
    // The member pointer names the field that is overwritten with the eased value before each
    // animated paint. A row whose value is absent is added as a plain row instead.
    addAnimated(stack, std::move(row), context, std::move(object), Quantity::fraction, timestamp, &PanelBarIndicator::value);
}

void addLargeBar(PaintStack& stack, PanelLargeBarIndicator large, const WidgetPaintContext& context,
                 std::shared_ptr<const WidgetData> object, double timestamp) {
    // The same easing as a bar row, but the large bar keeps its reading in `fraction`, so that is
    // the field to overwrite.
    addAnimated(stack, std::move(large), context, std::move(object), Quantity::fraction, timestamp,
                &PanelLargeBarIndicator::fraction);
}

std::vector<double> chartHeights(const std::vector<WidgetValueData::Reading>& readings) {
    std::vector<double> heights;
    heights.reserve(readings.size());
    // A reading without a fraction becomes 0 rather than being skipped, so heights[i] still
    // belongs to readings[i] when the chart gets both.
    for (const auto& reading : readings) heights.push_back(reading.fraction ? static_cast<double>(*reading.fraction) : 0.0);
    return heights;
}

// A bar row of a value data object with the panel's usual inputs.
PanelBarIndicator barRow(const WidgetValueData& data, bool showValue, bool placeholder,
                         BarGradientFunction gradient = {}) {
    // With `placeholder` a missing value shows as "-"; without it the text stays absent. The
    // fraction is passed on as it is, so an absent one also keeps the row from being animated.
    auto text = data.displayValue();
    if (!text && placeholder) text = "-";
    return PanelBarIndicator{data.title(), std::nullopt, data.latestFraction(), text, showValue, std::move(gradient)};
}

void addIndicator(PaintRow& row, StatusIndicatorView indicator, const WidgetPaintContext& context, double height) {
    row.add(indicator.width(height), [indicator = std::move(indicator), context](QPainter& painter, const QRectF& frame) {
        indicator.paint(painter, frame, context);
    });
}

}  // namespace

PaintStack PanelCPUUsageView::panel(const WidgetPaintContext& context) const {
    PaintStack stack;
    const double timestamp = data.changeTimestamp();
    if (auto usage = member(data, S::cpuUsage)) {
        // The closure owns a share of `usage` and asks for its readings at paint time, whereas the
        // timestamp is the one taken when the stack was built.
        stack.add(32, [usage, context, timestamp](QPainter& painter, const QRectF& frame) {
            if (!context.animations) {
                PanelBarChart{usage->readings()}.paint(painter, frame, context);
                return;
            }
            // The chart receives the shown heights by pointer, so the referenced vector has to
            // stay valid until paint returns. The readings go along with it, since the heights
            // replace only what is drawn as bar height.
            const auto& heights = context.animations->shownChart(*usage, chartHeights(usage->readings()), timestamp);
            PanelBarChart{usage->readings(), &heights}.paint(painter, frame, context);
        });
    }
    // User before system, whatever order the statistics were listed in.
    for (const auto statistic : {S::cpuUserUsage, S::cpuSystemUsage})
        if (auto object = member(data, statistic)) addBarRow(stack, barRow(*object, true, true), context, object, timestamp);
    return stack;
}

PaintRow StatusCPUUsageView::status(const WidgetPaintContext& context, double) const {
    PaintRow row;
    if (auto usage = member(data, S::cpuUsage)) {
        // The chart has a fixed width of 36 and ignores the row's height. Its frame is inset by 3
        // at top and bottom, so a frame 22 high leaves 16 for the chart.
        row.add(36, [usage, context](QPainter& painter, const QRectF& frame) {
            StatusChartView{*usage}.paint(painter, frame.adjusted(0, 3, 0, -3), context);
        });
    }
    return row;
}

// Rows follow the order of the items, and null entries are passed over. The model decides whether
// values are shown; a core without a value has "-" as its text.
PaintStack PanelCPUCoreView::panel(const WidgetPaintContext& context) const {
    PaintStack stack;
    for (const auto& core : data.items())
        if (core) addBarRow(stack, barRow(*core, model.showValue, true), context, core, data.changeTimestamp);
    return stack;
}

PaintRow StatusCPUCoreView::status(const WidgetPaintContext& context, double) const {
    PaintRow row;
    const auto& items = data.items();
    // Returning early keeps a chart without items from taking up a slot in the row.
    if (items.empty()) return row;
    row.add(StatusBarChartView{items, StatusBarChartStyle::grouped}.width(),
            [&items, context](QPainter& painter, const QRectF& frame) {
                StatusBarChartView{items, StatusBarChartStyle::grouped}.paint(painter, frame.adjusted(0, 3, 0, -3), context);
            });
    return row;
}

PaintStack PanelBatteryUsageView::panel(const WidgetPaintContext& context) const {
    PaintStack stack;
    const auto appearance = context.appearance;
    // Turns one of the WidgetColors level functions into a gradient function that barRow accepts.
    // The appearance is captured by value because the gradient is kept inside the component and
    // can be called after this method has returned.
    const auto level = [appearance](WidgetColors::LevelColor color) {
        return [color, appearance](std::optional<float> f) { return WidgetColors::batteryLevelGradient(color, f, appearance); };
    };
    // Battery bars go through addRow, so a new charge appears at once instead of easing. No
    // placeholder is requested, so a missing value leaves the text absent.
    if (auto charge = member(data, S::batteryCharge))
        addRow(stack, barRow(*charge, true, false, level(&WidgetColors::batteryChargeColor)), context);
    if (auto health = member(data, S::batteryHealth))
        addRow(stack, barRow(*health, true, false, level(&WidgetColors::batteryHealthColor)), context);
    if (auto cycles = member(data, S::batteryCycles))
        addRow(stack, ValueLabel{cycles->title(), cycles->displayValue(), std::nullopt, std::nullopt}, context);
    return stack;
}

PaintRow StatusBatteryUsageView::status(const WidgetPaintContext& context, double height) const {
    PaintRow row;
    // Without a charge statistic the row stays empty; health and cycles appear only in the panel.
    if (auto charge = member(data, S::batteryCharge))
        addIndicator(row, {charge->latestFraction(), charge->formattedValue(), StatusIndicatorStyle::rectangularBar},
                     context, height);
    return row;
}

PaintStack PanelGPUUsageView::panel(const WidgetPaintContext& context) const {
    PaintStack stack;
    for (const auto& group : dataGroups.items()) {
        if (!group) continue;
        // Usage and memory are tested separately, so a group holding only memory still gets its
        // row. All groups share the list's change timestamp.
        if (auto usage = member(*group, S::gpuUsage)) {
            PanelLargeBarIndicator large;
            large.icon = usage->icon();
            large.topLeftTitle = usage->title();
            large.bottomLeftTitle = usage->displayValue();
            large.bottomRightTitle = usage->formattedFraction();
            large.fraction = usage->latestFraction();
            addLargeBar(stack, std::move(large), context, usage, dataGroups.changeTimestamp);
        }
        if (auto memory = member(*group, S::gpuMemoryUsage)) {
            // Every row of a processor carries the processor's name; under its usage bar the memory row says
            // what it measures.
            auto row = barRow(*memory, true, false);
            row.title = std::string(StatisticPresentation::title(S::gpuMemoryUsage));
            addBarRow(stack, std::move(row), context, memory, dataGroups.changeTimestamp);
        }
    }
    return stack;
}

PaintRow StatusGPUUsageView::status(const WidgetPaintContext& context, double height) const {
    PaintRow row;
    for (const auto& group : dataGroups.items()) {
        if (!group) continue;
        // Each group that has a usage statistic adds one indicator, in list order, so several
        // processors stand side by side.
        if (auto usage = member(*group, S::gpuUsage))
            addIndicator(row, {usage->latestFraction(), usage->formattedValue(), StatusIndicatorStyle::rectangularBar},
                         context, height);
    }
    return row;
}

PaintStack PanelFanSensorView::panel(const WidgetPaintContext& context) const {
    PaintStack stack;
    for (const auto& fan : data.items()) {
        if (!fan) continue;
        // The choice is made while the stack is built, not while it is painted: a reading of 1200
        // gives a bar and 0 gives a label. A fan that starts or stops changes its row form only
        // when the panel is built again.
        const auto latest = fan->latestReading();
        // A fan that turns shows a bar; one that stands still (or says nothing) only its label.
        if (latest && latest->value && *latest->value != 0)
            addBarRow(stack, barRow(*fan, true, false), context, fan, data.changeTimestamp);
        else addRow(stack, ValueLabel{fan->title(), fan->displayValue(), std::nullopt, std::nullopt}, context);
    }
    return stack;
}

PaintRow StatusFanSensorView::status(const WidgetPaintContext& context, double) const {
    PaintRow row;
    for (const auto& fan : data.items()) {
        if (!fan) continue;
        // A fan without formatted text takes no slot. The label is copied into the closure, so its
        // text outlasts this loop.
        if (auto text = fan->formattedValue()) {
            const StatusValueLabel label{*text};
            row.add(label.width(), [label, context](QPainter& painter, const QRectF& frame) { label.paint(painter, frame, context); });
        }
    }
    return row;
}

PaintStack PanelRAMUsageView::panel(const WidgetPaintContext& context) const {
    PaintStack stack;
    if (auto pressure = member(data, S::memoryPressure)) {
        // The pressure bar has no icon or top title set; its name and value go below the bar.
        PanelLargeBarIndicator large;
        large.bottomLeftTitle = pressure->title();
        large.bottomRightTitle = pressure->displayValue();
        large.fraction = pressure->latestFraction();
        addLargeBar(stack, std::move(large), context, pressure, data.changeTimestamp());
    }
    // The short form ends here, so the breakdown and the swap bar both depend on `detailed`.
    if (!model.detailed) return stack;
    // This list fixes the order of the rows, whatever order the statistics were listed in.
    for (const auto statistic : {S::ramActive, S::ramWired, S::ramAvailable, S::ramCompressed}) {
        auto object = member(data, statistic);
        if (!object) continue;
        // Pages are compressed only into zswap's pool or onto a zram device: without either there is no row.
        if (statistic == S::ramCompressed && object->latestValue().value_or(0) <= 0) continue;
        addRow(stack, ValueLabel{object->title(), object->displayValue(), std::nullopt, std::nullopt}, context);
    }
    if (auto swap = member(data, S::memorySwapFile))
        addBarRow(stack, barRow(*swap, true, false), context, swap, data.changeTimestamp());
    // Swap is tested only for presence, so a swap statistic reading 0 still has its bar.
    return stack;
}

PaintRow StatusRAMUsageView::status(const WidgetPaintContext& context, double height) const {
    PaintRow row;
    // The status row shows pressure alone and does not consult `detailed`.
    if (auto pressure = member(data, S::memoryPressure))
        addIndicator(row, {pressure->latestFraction(), pressure->formattedValue(), StatusIndicatorStyle::rectangularBar},
                     context, height);
    return row;
}

}  // namespace korvel
