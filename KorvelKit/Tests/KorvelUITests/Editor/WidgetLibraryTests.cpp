/*
 * Checks the widget library: the mapping from raw numbers to groups and entries, the widgets that
 * entries create, their symbols and the hover of the tiles. Most checks loop over the raw values,
 * so a new entry is covered as soon as the count includes it. The coordinator tests give it tile
 * frames by hand, then follow points through updateHover and widget, which share one hover state.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "KorvelUI/Presentation/WidgetVocabulary.hpp"

#include "EditorTestSupport.hpp"
#include "KorvelUI/Editor/WidgetLibrary.hpp"

namespace korvel {
namespace {

using namespace editor_testing;

TEST(WidgetLibraryTest, RawValuesCoverTheGroupsAndEntriesOnly) {
    EXPECT_EQ(widgetLibraryGroup(7), WidgetLibraryGroup::utility);
    EXPECT_EQ(widgetLibraryGroup(8), std::nullopt);
    EXPECT_EQ(widgetLibraryItem(14), WidgetLibraryItem::networkInterface);
    EXPECT_EQ(widgetLibraryItem(15), std::nullopt);
    // Numbers outside the range give an empty optional on both sides, so a stored or foreign value
    // can be tested before it is used.
    EXPECT_EQ(widgetLibraryItem(-1), std::nullopt);
    std::size_t entries = 0;
    // {true} is needed for the full sum, because the power group leaves its battery entry out
    // without a battery.
    for (auto group : allWidgetLibraryGroups) entries += libraryGroupItems(group, {true}).size();
    EXPECT_EQ(entries, 15u) << "every entry is in exactly one group";
}

TEST(WidgetLibraryTest, PowerGroupOffersTheBatteryOnlyWithOne) {
    using I = WidgetLibraryItem;
    // The order is part of the check: without a battery the other two entries keep their places.
    EXPECT_EQ(libraryGroupItems(WidgetLibraryGroup::power, {true}),
              (std::vector<I>{I::batteryUsage, I::processEnergyUsage, I::uptime}));
    EXPECT_EQ(libraryGroupItems(WidgetLibraryGroup::power, {false}),
              (std::vector<I>{I::processEnergyUsage, I::uptime}));
}

TEST(WidgetLibraryTest, NewWidgetsCarryTheirEntrysDefaults) {
    ensureApplication();
    for (int raw = 0; raw < widgetLibraryItemCount; ++raw) {
        // The optional is read without a test because raw stays below the entry count.
        const auto item = *widgetLibraryItem(raw);
        auto first = makeLibraryWidget(item);
        auto second = makeLibraryWidget(item);
        SCOPED_TRACE(libraryItemTitle(item));
        EXPECT_EQ(first->kind(), libraryItemKind(item));
        EXPECT_EQ(first->context(), WidgetContext::panel);
        EXPECT_EQ(first->linkedPanel(), std::nullopt);
        EXPECT_NE(first->id(), second->id());
        // The ids were just shown to differ, so with false as second argument the comparison
        // leaves them out and covers the remaining settings.
        EXPECT_TRUE(first->isEqual(*second, false));
        // The shortcut is the one entry whose title starts hidden.
        EXPECT_EQ(first->titleSettings().showTitle, item != WidgetLibraryItem::shortcut);
    }
    EXPECT_TRUE(statisticList(*makeLibraryWidget(WidgetLibraryItem::shortcut)).empty());
    EXPECT_EQ(statisticList(*makeLibraryWidget(WidgetLibraryItem::temperatureSensor)).size(), 15u);
    EXPECT_EQ(statisticList(*makeLibraryWidget(WidgetLibraryItem::ramUsage)).size(), 6u);
}

TEST(WidgetLibraryTest, EveryTileShowsASymbolOfWhatItsWidgetMeasures) {
    for (int raw = 0; raw < widgetLibraryItemCount; ++raw) {
        const auto item = *widgetLibraryItem(raw);
        SCOPED_TRACE(libraryItemTitle(item));
        const std::string symbol = libraryItemSymbol(item);
        EXPECT_TRUE(platform::SymbolImage::exists(QString::fromStdString(symbol))) << symbol;
        EXPECT_NE(symbol, "app") << "a bare outline";
        const auto widget = makeLibraryWidget(item);
        // The widget's own icon comes first and its kind's icon is the fallback. The tile must
        // follow the same choice, or the symbol would change once the widget is dropped.
        EXPECT_EQ(symbol, widget->iconName().value_or(std::string(WidgetKindInfo::iconName(widget->kind()))));
    }
    // The per-process entries measure the same thing as the plain ones, so they share a symbol.
    EXPECT_EQ(libraryItemSymbol(WidgetLibraryItem::processCPUUsage), libraryItemSymbol(WidgetLibraryItem::cpuUsage));
    EXPECT_EQ(libraryItemSymbol(WidgetLibraryItem::processRAMUsage), libraryItemSymbol(WidgetLibraryItem::ramUsage));
}

TEST(WidgetLibraryTest, CoordinatorHitsTilesWithTheirTopLeftEdgesOnly) {
    ensureApplication();
    WidgetLibraryCoordinator coordinator;
    // The first tile spans x 0 to 100 and the second 112 to 212. The gap between them lets x 106
    // miss both.
    coordinator.itemFrames = {{WidgetLibraryItem::cpuUsage, QRectF(0, 0, 100, 60)},
                              {WidgetLibraryItem::fanSensor, QRectF(112, 0, 100, 60)}};
    EXPECT_TRUE(coordinator.isInteractivePoint({0, 0}));
    // The bottom-right corner is outside: left and top edges belong to a tile, right and bottom
    // edges do not, so tiles that touch could never both be hit.
    EXPECT_FALSE(coordinator.isInteractivePoint({100, 60}));
    EXPECT_FALSE(coordinator.isInteractivePoint({106, 30})) << "between the tiles";

    coordinator.updateHover({50, 30});
    EXPECT_EQ(coordinator.interactionState()->hoveredItem(), WidgetLibraryItem::cpuUsage);
    EXPECT_EQ(coordinator.interactionState()->hoverPoint(), QPointF(0, 0));
    coordinator.updateHover({0, 0});
    // Same scale as in the builder: fractions of the tile from its centre, with y growing upwards.
    EXPECT_EQ(coordinator.interactionState()->hoverPoint(), QPointF(-0.5, 0.5));

    // A press that misses the tiles creates no widget, so the caller must expect null.
    EXPECT_EQ(coordinator.widget({106, 30}), nullptr);
    EXPECT_EQ(coordinator.interactionState()->hoveredItem(), WidgetLibraryItem::cpuUsage) << "a miss keeps the hover";
    auto widget = coordinator.widget({150, 30});
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->kind(), WidgetKind::fanSensor);
    EXPECT_EQ(coordinator.interactionState()->hoveredItem(), std::nullopt) << "a drag start clears the hover";
}

TEST(WidgetLibraryTest, HoverAnnouncesOnlyChanges) {
    WidgetLibraryCoordinator coordinator;
    coordinator.itemFrames = {{WidgetLibraryItem::cpuUsage, QRectF(0, 0, 100, 60)},
                              {WidgetLibraryItem::fanSensor, QRectF(112, 0, 100, 60)}};
    int announcements = 0;
    auto watch = coordinator.interactionState()->objectWillChange().publisher().sink(
        [&](platform::Void) { ++announcements; });
    // The points are tile centres on purpose. The hover point stays (0, 0), so each notice counted
    // here comes from the item alone.
    coordinator.updateHover({50, 30});  // item (1); the centre is (0, 0) already
    coordinator.updateHover({50, 30});
    EXPECT_EQ(announcements, 1);
    // The second tile starts at x 112 and is 100 wide, so its centre is 162.
    coordinator.updateHover({162, 30});  // another tile's centre: the item only
    EXPECT_EQ(announcements, 2);
    // Leaving the tiles clears the item with one notice; the point is at (0, 0) already and adds
    // none. The second miss changes nothing, so the count stays at 3.
    coordinator.updateHover({300, 300});
    coordinator.updateHover({301, 300});
    EXPECT_EQ(announcements, 3);
    EXPECT_EQ(coordinator.interactionState()->hoveredItem(), std::nullopt);
}

}  // namespace
}  // namespace korvel
