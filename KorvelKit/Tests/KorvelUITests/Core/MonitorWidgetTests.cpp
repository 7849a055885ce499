/*
 * Checks the behaviour that widgets of different kinds share through their common wrapper: context
 * changes, equality, copying, resetting and suggested titles. Most tests start from
 * Widgets::fallback and cast the result to a concrete MonitorWidget where the model itself is read
 * or edited. LogCapture serves the reset test, where a refused reset is reported through the log.
 */
#include <gtest/gtest.h>

#include "KorvelUI/Core/AnyWidget.hpp"
#include "LogCapture.hpp"

namespace korvel {
namespace {

using testing_support::LogCapture;

TEST(MonitorWidget, SetContextHonoursTheKindsSupportedContexts) {
    for (const auto kind : allCases<WidgetKind>()) {
        auto widget = Widgets::fallback(kind);
        widget->setContext(WidgetContext::status);
        // The network interface kind is the one exception: asked for the status context, it stays
        // in the panel.
        const auto expected = kind == WidgetKind::networkInterface ? WidgetContext::panel : WidgetContext::status;
        EXPECT_EQ(widget->context(), expected) << rawValue(kind);
    }
}

TEST(MonitorWidget, MemoryStatisticsFollowTheContextAndTheDetailSetting) {
    auto widget = std::static_pointer_cast<MonitorWidget<RAMUsageWidget>>(Widgets::fallback(WidgetKind::ramUsage));
    EXPECT_EQ(widget->statistics().entries.size(), 6u);
    widget->setContext(WidgetContext::status);
    // Pressure alone is tracked in a status item, and also in a panel once detail is off. The
    // detail setting outlives the context switch, as six entries return in between.
    EXPECT_EQ(widget->statistics(), WidgetStatisticsSet(std::set{WidgetStatistic::memoryPressure}));
    widget->setContext(WidgetContext::panel);
    EXPECT_EQ(widget->statistics().entries.size(), 6u);
    widget->modifyModel([](RAMUsageWidget& model) { model.setDetailed(false); });
    EXPECT_EQ(widget->statistics(), WidgetStatisticsSet(std::set{WidgetStatistic::memoryPressure}));
}

TEST(MonitorWidget, EqualityGoesByIdentityOnlyWhenAsked) {
    auto widget = Widgets::fallback(WidgetKind::cpuUsage);
    // copy(true) gives the copy a new id, while copy(false) keeps it. The flag of isEqual says
    // whether ids count; operator== counts them.
    auto twin = widget->copy(true);
    EXPECT_TRUE(twin->isEqual(*widget, false));
    EXPECT_FALSE(twin->isEqual(*widget, true));
    EXPECT_FALSE(*twin == *widget);
    EXPECT_TRUE(*widget->copy(false) == *widget);

    // Same title settings and links, different kinds.
    auto other = Widgets::fallback(WidgetKind::fanSensor);
    // With the ids made equal, the difference in kind has to be what fails the comparison.
    other->setID(widget->id());
    EXPECT_FALSE(other->isEqual(*widget, true));

    auto renamed = widget->copy(false);
    renamed->setTitleSettings({true, "Mine", false});
    EXPECT_FALSE(renamed->isEqual(*widget, false));
}

TEST(MonitorWidget, ACopyIsSeparateFromItsOriginal) {
    auto widget = Widgets::fallback(WidgetKind::cpuCores);
    auto copy = std::static_pointer_cast<MonitorWidget<CPUCoresWidget>>(widget->copy(false));
    copy->modifyModel([](CPUCoresWidget& model) { model.showValue = true; });
    EXPECT_FALSE(static_cast<const MonitorWidget<CPUCoresWidget>&>(*widget).model().showValue);
    EXPECT_EQ(copy->id(), widget->id());
}

TEST(MonitorWidget, ResetTakesAnotherWidgetOfTheSameModelOnly) {
    auto cpu = Widgets::fallback(WidgetKind::cpuUsage);
    auto ram = Widgets::fallback(WidgetKind::ramUsage);
    // Taken before the refused reset to show that the argument is left unchanged.
    const auto ramBefore = ram->copy(false);
    LogCapture log;
    cpu->reset(*ram);
    EXPECT_EQ(log.count("Error: Unable to reset "), 1u);
    EXPECT_EQ(cpu->kind(), WidgetKind::cpuUsage);
    EXPECT_TRUE(ram->isEqual(*ramBefore, true));

    auto source = Widgets::fallback(WidgetKind::cpuUsage);
    source->setTitleSettings({false, "X", true});
    source->setLinkedPanel(UUID::random());
    int changes = 0;
    auto subscription = cpu->objectWillChange().publisher().sink([&](platform::Void) { ++changes; });
    const auto id = cpu->id();
    cpu->reset(*source);
    // The number is exact, so changing how many notifying assignments reset makes will fail here.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(cpu->id(), id);
    // The target keeps its own id, so equality is checked without ids.
    EXPECT_TRUE(cpu->isEqual(*source, false));
}

TEST(MonitorWidget, ProcessWidgetsSuggestTitleAndSymbolByTheirKind) {
    auto widget = Widgets::make(UUID::random(), ProcessUsageWidget::make(ProcessUsageWidget::Kind::energy));
    EXPECT_EQ(widget->title(), "Energy Impact");
    EXPECT_EQ(widget->iconName(), "bolt");
    EXPECT_FALSE(Widgets::fallback(WidgetKind::cpuUsage)->title());
    EXPECT_FALSE(Widgets::fallback(WidgetKind::cpuUsage)->iconName());
}

}  // namespace
}  // namespace korvel
