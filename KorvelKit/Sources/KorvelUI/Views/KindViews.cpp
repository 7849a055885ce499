#include "KorvelUI/Views/KindViews.hpp"

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Components/StatusComponents.hpp"
#include "KorvelUI/Components/WidgetColors.hpp"
#include "KorvelUI/Presentation/StatisticPresentation.hpp"

namespace korvel {
namespace {

using S = WidgetStatistic;

std::shared_ptr<WidgetValueData> member(const WidgetDataGroup& group, S statistic) {
    auto found = group.data().find(statistic);
    return found == group.data().end() ? nullptr : found->second;
}

template <class Component>
void addRow(PaintStack& stack, Component component, const WidgetPaintContext& context) {
    const double height = component.height();
    stack.add(height, [component = std::move(component), context](QPainter& painter, const QRectF& frame) {
        component.paint(painter, frame, context);
    });
}

// A bar row of a value data object with the panel's usual inputs.
PanelBarIndicator barRow(const WidgetValueData& data, bool showValue, bool placeholder,
                         BarGradientFunction gradient = {}) {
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
    if (auto usage = member(data, S::cpuUsage)) {
        stack.add(32, [usage, context](QPainter& painter, const QRectF& frame) {
            PanelBarChart{usage->readings()}.paint(painter, frame, context);
        });
    }
    // User before system, whatever order the statistics were listed in.
    for (const auto statistic : {S::cpuUserUsage, S::cpuSystemUsage})
        if (auto object = member(data, statistic)) addRow(stack, barRow(*object, true, true), context);
    return stack;
}

PaintRow StatusCPUUsageView::status(const WidgetPaintContext& context, double) const {
    PaintRow row;
    if (auto usage = member(data, S::cpuUsage)) {
        row.add(36, [usage, context](QPainter& painter, const QRectF& frame) {
            StatusChartView{*usage}.paint(painter, frame.adjusted(0, 3, 0, -3), context);
        });
    }
    return row;
}

PaintStack PanelCPUCoreView::panel(const WidgetPaintContext& context) const {
    PaintStack stack;
    for (const auto& core : data.items())
        if (core) addRow(stack, barRow(*core, model.showValue, true), context);
    return stack;
}

PaintRow StatusCPUCoreView::status(const WidgetPaintContext& context, double) const {
    PaintRow row;
    const auto& items = data.items();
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
    const auto level = [appearance](WidgetColors::LevelColor color) {
        return [color, appearance](std::optional<float> f) { return WidgetColors::batteryLevelGradient(color, f, appearance); };
    };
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
    if (auto charge = member(data, S::batteryCharge))
        addIndicator(row, {charge->latestFraction(), charge->formattedValue(), StatusIndicatorStyle::rectangularBar},
                     context, height);
    return row;
}

PaintStack PanelGPUUsageView::panel(const WidgetPaintContext& context) const {
    PaintStack stack;
    for (const auto& group : dataGroups.items()) {
        if (!group) continue;
        if (auto usage = member(*group, S::gpuUsage)) {
            PanelLargeBarIndicator large;
            large.icon = usage->icon();
            large.topLeftTitle = usage->title();
            large.bottomLeftTitle = usage->displayValue();
            large.bottomRightTitle = usage->formattedFraction();
            large.fraction = usage->latestFraction();
            addRow(stack, std::move(large), context);
        }
        if (auto memory = member(*group, S::gpuMemoryUsage)) {
            // Every row of a processor carries the processor's name; under its usage bar the memory row says
            // what it measures.
            auto row = barRow(*memory, true, false);
            row.title = std::string(StatisticPresentation::title(S::gpuMemoryUsage));
            addRow(stack, std::move(row), context);
        }
    }
    return stack;
}

PaintRow StatusGPUUsageView::status(const WidgetPaintContext& context, double height) const {
    PaintRow row;
    for (const auto& group : dataGroups.items()) {
        if (!group) continue;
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
        const auto latest = fan->latestReading();
        // A fan that turns shows a bar; one that stands still (or says nothing) only its label.
        if (latest && latest->value && *latest->value != 0) addRow(stack, barRow(*fan, true, false), context);
        else addRow(stack, ValueLabel{fan->title(), fan->displayValue(), std::nullopt, std::nullopt}, context);
    }
    return stack;
}

PaintRow StatusFanSensorView::status(const WidgetPaintContext& context, double) const {
    PaintRow row;
    for (const auto& fan : data.items()) {
        if (!fan) continue;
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
        PanelLargeBarIndicator large;
        large.bottomLeftTitle = pressure->title();
        large.bottomRightTitle = pressure->displayValue();
        large.fraction = pressure->latestFraction();
        addRow(stack, std::move(large), context);
    }
    if (!model.detailed) return stack;
    for (const auto statistic : {S::ramActive, S::ramWired, S::ramAvailable, S::ramCompressed})
        if (auto object = member(data, statistic))
            addRow(stack, ValueLabel{object->title(), object->displayValue(), std::nullopt, std::nullopt}, context);
    if (auto swap = member(data, S::memorySwapFile)) addRow(stack, barRow(*swap, true, false), context);
    return stack;
}

PaintRow StatusRAMUsageView::status(const WidgetPaintContext& context, double height) const {
    PaintRow row;
    if (auto pressure = member(data, S::memoryPressure))
        addIndicator(row, {pressure->latestFraction(), pressure->formattedValue(), StatusIndicatorStyle::rectangularBar},
                     context, height);
    return row;
}

}  // namespace korvel
