/*
 * Checks the panel and status forms of the widget kinds by building each view from a model and
 * live data, then measuring the PaintStack or PaintRow it returns. A test takes the model from a
 * fallback widget, asks the fixture's provider for the group or list behind the model's
 * statistics, and hands both to the view. Expected row counts and widths follow from the numbers
 * that WidgetFixture::applyBatch feeds in, so a change there moves the expectations here. Two
 * tests go as far as reading pixels.
 */
#include <gtest/gtest.h>

#include <deque>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "KorvelUI/Core/AnyWidget.hpp"
#include "KorvelUI/Components/StatusComponents.hpp"
#include "KorvelUI/Views/KindViews.hpp"
#include "KorvelUI/Views/StatusWidgetImage.hpp"
#include "WidgetFixture.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"

namespace korvel {
namespace {

using S = WidgetStatistic;

class KindViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        korvel::testsupport::ensureGuiApplication();
    }
    // Holds the work the provider schedules. No test here runs it, so each expectation has to hold
    // before any queued turn does. It must stay declared above fixture: members initialise in
    // order, and make() may already push work while it applies its batches.
    std::deque<std::function<void()>> turns;
    testing_support::WidgetFixture fixture =
        testing_support::WidgetFixture::make([this](std::function<void()> work) { turns.push_back(std::move(work)); });
    WidgetPaintContext context;

    template <class Model>
    Model model(WidgetKind kind) {
        // The downcast is unchecked, so Model has to be the type that the kind's fallback widget
        // carries. The model is returned by value because the widget pointer is a temporary of
        // this statement.
        return static_cast<const MonitorWidget<Model>&>(*Widgets::fallback(kind)).model();
    }
    // How many rows of the panel image hold something (a crude check that the view painted).
    static int paintedRows(const PaintStack& stack, int width) {
        // Rounded up with one spare row: a stack 64 high gets an image of 65 rows, so ink on its
        // last edge is not lost.
        QImage image(width, static_cast<int>(std::ceil(stack.height())) + 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&image);
            stack.paint(painter, QRectF(0, 0, width, stack.height()));
        }
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0) {
                    ++rows;
                    break;
                }
        return rows;
    }
};

TEST_F(KindViewTest, CPUUsagePanelIsTheChartThenUserThenSystem) {
    const auto m = model<CPUUsageWidget>(WidgetKind::cpuUsage);
    const auto group = fixture.provider->singleGroup(m.statistics);
    ASSERT_TRUE(group);
    const auto stack = (PanelCPUUsageView{*group, m}).panel(context);
    EXPECT_EQ(stack.count(), 3u);
    // The chart takes 32 and the two rows 16 each, 64 in all.
    EXPECT_EQ(stack.height(), 32 + 16 + 16);
    EXPECT_GT(paintedRows(stack, 260), 30);
    const auto status = StatusCPUUsageView{*group, m}.status(context, 22);
    EXPECT_EQ(status.width(), 36);
}

TEST_F(KindViewTest, CPUCoresGiveOneRowPerCoreAndAGroupedStatusChart) {
    const auto m = model<CPUCoresWidget>(WidgetKind::cpuCores);
    const auto list = fixture.provider->cachedDataList<WidgetValueData>(m.statistics);
    ASSERT_TRUE(list);
    // The fixture reports eight cores, hence eight panel rows.
    EXPECT_EQ((PanelCPUCoreView{*list, m}.panel(context).count()), 8u);
    EXPECT_EQ((StatusCPUCoreView{*list, m}.status(context, 22).width()), 51);
}

TEST_F(KindViewTest, BatteryPanelHasChargeHealthAndCyclesAndTheStatusOnlyTheCharge) {
    const auto m = model<BatteryUsageWidget>(WidgetKind::batteryUsage);
    const auto group = fixture.provider->singleGroup(m.statistics);
    ASSERT_TRUE(group);
    EXPECT_EQ((PanelBatteryUsageView{*group, m}.panel(context).count()), 3u);
    // A 7-point bar, then 4 points and a 32-point slot for "64%".
    const auto charge = group->data().at(S::batteryCharge)->formattedValue();
    ASSERT_TRUE(charge);
    EXPECT_EQ(*charge, "64%");
    EXPECT_EQ((StatusBatteryUsageView{*group, m}.status(context, 22).width()), 7 + 4 + StatusValueLabel{*charge}.width());
}

TEST_F(KindViewTest, EachGraphicsProcessorGetsALargeBarAndAMemoryRow) {
    const auto m = model<GPUUsageWidget>(WidgetKind::gpuUsage);
    const auto groups = fixture.provider->groupedDataCollection(m.statistics);
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->items().size(), 2u);
    const auto stack = PanelGPUUsageView{*groups, m}.panel(context);
    // Two processors with a usage bar and a memory row each make four.
    EXPECT_EQ(stack.count(), 4u);
    double expected = 0;
    // Adds up bar, gap and label slot per processor with nothing between the groups, so extra
    // spacing there would fail the comparison. The labels are built from the live values, which
    // keeps the sum right when the fixture's usage changes.
    for (const auto& group : groups->items())
        expected += 7 + 4 + StatusValueLabel{*group->data().at(S::gpuUsage)->formattedValue()}.width();
    EXPECT_EQ((StatusGPUUsageView{*groups, m}.status(context, 22).width()), expected);
}

TEST_F(KindViewTest, AStandingFanIsALabelAndATurningOneABar) {
    const auto m = model<FanSensorWidget>(WidgetKind::fanSensor);
    const auto list = fixture.provider->cachedDataList<WidgetValueData>(m.statistics);
    ASSERT_TRUE(list);
    const auto stack = PanelFanSensorView{*list, m}.panel(context);
    EXPECT_EQ(stack.count(), 2u);
    EXPECT_EQ(stack.height(), 32);
    // "1877 RPM" and "0 RPM" side by side, each in its slot.
    EXPECT_GE((StatusFanSensorView{*list, m}.status(context, 22).width()), 58 + 52);
}

TEST_F(KindViewTest, RAMShowsItsDetailsOnlyWhenDetailed) {
    auto m = model<RAMUsageWidget>(WidgetKind::ramUsage);
    const auto group = fixture.provider->singleGroup(m.statistics);
    ASSERT_TRUE(group);
    // The fixture feeds all four details, so the detailed panel has six rows; without them only
    // the first row is left.
    EXPECT_EQ((PanelRAMUsageView{*group, m}.panel(context).count()), 1u + 4u + 1u);
    m.detailed = false;
    EXPECT_EQ((PanelRAMUsageView{*group, m}.panel(context).count()), 1u);
}

// Compressed memory is a row only while zswap or zram holds pages.
TEST_F(KindViewTest, RAMShowsCompressedOnlyWhileMemoryIsCompressed) {
    auto m = model<RAMUsageWidget>(WidgetKind::ramUsage);
    StatsUpdateBatch batch;
    batch.services = {DaemonService::ram};
    // A zero stamped far later than the fixture's readings becomes the latest one in place of
    // 0.4e9, and the four detail rows drop to three.
    batch.values.push_back({WidgetStatistic::ramCompressed, 0, 0.0, std::nullopt, std::nullopt,
                            Date::fromUnixTime(1'800'000'000)});
    fixture.provider->apply(batch, fixture.tracked, HardwareCatalogSnapshot{});
    const auto group = fixture.provider->singleGroup(m.statistics);
    ASSERT_TRUE(group);
    EXPECT_EQ((PanelRAMUsageView{*group, m}.panel(context).count()), 1u + 3u + 1u);
}

TEST_F(KindViewTest, AStatusWidgetBecomesAnImageInTheItemsColour) {
    const auto m = model<BatteryUsageWidget>(WidgetKind::batteryUsage);
    const auto group = fixture.provider->singleGroup(m.statistics);
    ASSERT_TRUE(group);
    WidgetPaintContext status = context;
    status.foreground = QColor(200, 30, 30);
    const auto row = StatusBatteryUsageView{*group, m}.status(status, 22);
    const QImage image = StatusWidgetImage::render(row, std::string("Battery"), status, 22, 2);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.height(), 44);
    EXPECT_GT(image.width(), static_cast<int>(2 * row.width()));  // the title comes first
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            // Partly covered edge pixels are skipped because blending and rounding can shift their
            // colour; fully opaque ones must match exactly.
            if (pixel.alpha() < 255) continue;
            ++painted;
            ASSERT_EQ(pixel.rgb(), status.foreground.rgb()) << x << "," << y;
        }
    EXPECT_GT(painted, 50);
    // A row with no content and no title gives a null image, not a blank one.
    EXPECT_TRUE(StatusWidgetImage::render(PaintRow{}, std::nullopt, status, 22, 2).isNull());
}

TEST_F(KindViewTest, ANewBatchReachesTheViewsThroughTheObjectsTheyHold) {
    const auto m = model<CPUUsageWidget>(WidgetKind::cpuUsage);
    const auto group = fixture.provider->singleGroup(m.statistics);
    int changes = 0;
    auto subscription = group->objectWillChange().publisher().sink([&](platform::Void) { ++changes; });
    const auto before = group->data().at(S::cpuUsage)->readings().back().timestamp;
    // Step 100 stamps its readings 1'700'000'200, which is later than the fixture's own batches as
    // long as those use lower steps.
    fixture.applyBatch(100);
    EXPECT_GE(changes, 1);
    EXPECT_GT(group->data().at(S::cpuUsage)->readings().back().timestamp, before);
    // The provider must hand back the very same group object; otherwise a view built earlier would
    // keep showing old data.
    EXPECT_EQ(fixture.provider->singleGroup(m.statistics), group);
}

}  // namespace
}  // namespace korvel
