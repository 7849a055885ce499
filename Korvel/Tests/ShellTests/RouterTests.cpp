#include <gtest/gtest.h>

#include "Korvel/Tests/ShellTests/ShellTestSupport.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "Korvel/New/PageFactory.hpp"
#include "Korvel/New/Router.hpp"
#include "Korvel/New/Sidebar.hpp"

namespace korvel {
namespace {

using test::PrintTo;

struct RouteRow {
    AppRoute route;
    const char* id;
    const char* icon;
};

class RouteTableTest : public testing::TestWithParam<RouteRow> {};

TEST_P(RouteTableTest, IdIconAndRoundTrip) {
    const auto& row = GetParam();
    EXPECT_EQ(routeId(row.route), row.id);
    EXPECT_EQ(routeIconName(row.route), row.icon);
    EXPECT_EQ(appRouteFromId(row.id), row.route);
    EXPECT_FALSE(routeTitle(row.route).empty());
}

INSTANTIATE_TEST_SUITE_P(
    AllRoutes, RouteTableTest,
    testing::Values(RouteRow{AppRoute::dashboard, "dashboard", "dashboard-computer"},
                    RouteRow{AppRoute::monitor, "monitor", "monitor"}, RouteRow{AppRoute::clean, "clean", "clean"},
                    RouteRow{AppRoute::trim, "trim", "trim"}, RouteRow{AppRoute::optimizer, "optimizer", "optimize"},
                    RouteRow{AppRoute::uninstaller, "uninstaller", "uninstaller"},
                    RouteRow{AppRoute::storage, "storage", "storage"},
                    RouteRow{AppRoute::battery, "battery", "battery"},
                    RouteRow{AppRoute::graphics, "graphics", "graphics"},
                    RouteRow{AppRoute::cooling, "cooling", "cooling"},
                    RouteRow{AppRoute::settings, "settings", "settings"},
                    RouteRow{AppRoute::feedback, "feedback", "megaphone"}),
    [](const testing::TestParamInfo<RouteRow>& info) { return std::string(info.param.id); });

TEST(RouterTest, RouteTextsThatNameNoRouteGiveNone) {
    EXPECT_EQ(appRouteFromId("optimize"), std::nullopt);
    EXPECT_EQ(appRouteFromId("Settings"), std::nullopt);
    EXPECT_EQ(appRouteFromId(""), std::nullopt);
    EXPECT_EQ(routeTitle(AppRoute::feedback), "Feedback");
    EXPECT_EQ(routeTitle(AppRoute::settings), "Settings");
}

/// A battery check the test feeds by hand.
struct ManualBatteryCheck {
    std::function<void(bool)> deliver;
    bool stopped = false;
    Router::BatteryCheck check() {
        return [this](std::function<void(bool)> onBatch) {
            deliver = std::move(onBatch);
            return [this] { stopped = true; };
        };
    }
};

bool contains(const std::vector<AppRoute>& routes, AppRoute r) {
    return std::find(routes.begin(), routes.end(), r) != routes.end();
}

TEST(RouterTest, BatteryPageFollowsEveryBatchAndEachBatchPublishes) {
    ManualBatteryCheck battery;
    int published = 0;
    {
        Router router(battery.check());
        auto watch = router.routes.publisher().sink([&](const std::vector<AppRoute>&) { ++published; });
        EXPECT_EQ(published, 1);  // the current set on subscription
        EXPECT_EQ(router.routes.get().size(), 11u);
        EXPECT_FALSE(contains(router.routes.get(), AppRoute::battery));

        battery.deliver(true);
        EXPECT_TRUE(contains(router.routes.get(), AppRoute::battery));
        EXPECT_EQ(router.routes.get(), Router::availableRoutes(true));
        battery.deliver(true);
        EXPECT_EQ(published, 3);  // also an unchanged set is published
        battery.deliver(false);
        EXPECT_FALSE(contains(router.routes.get(), AppRoute::battery));
        EXPECT_FALSE(router.hasBattery());
    }
    EXPECT_TRUE(battery.stopped);  // the check ends with its router
}

TEST(RouterTest, NavigateEmptiesTheDetailStackAndReportsEveryChange) {
    Router router(nullptr);
    std::vector<std::string> events;
    auto watch = router.routeChanged().publisher().sink([&](const std::string& id) { events.push_back(id); });
    router.navigate(AppRoute::storage);
    router.push({SubRoute::Kind::diskHealth, "disk0"});
    router.push({SubRoute::Kind::diskStatistics, "disk0"});
    ASSERT_EQ(router.path.get().size(), 2u);
    router.navigate(AppRoute::storage);  // the page already shown
    EXPECT_TRUE(router.path.get().empty());
    router.push({SubRoute::Kind::diskHealth, "disk0"});
    router.navigate(AppRoute::monitor);
    EXPECT_TRUE(router.path.get().empty());
    EXPECT_EQ(router.route.get(), AppRoute::monitor);
    EXPECT_EQ(events, (std::vector<std::string>{"storage", "storage", "monitor"}));
    router.pop();  // nothing to pop: no change, no failure
    EXPECT_TRUE(router.path.get().empty());
}

TEST(SidebarSectionsTest, SectionsKeepOnlyOfferedRoutesWithPages) {
    const auto all = allRouteSections();
    auto noBattery = availableSections(all, Router::availableRoutes(false));
    ASSERT_EQ(noBattery.size(), 4u);
    EXPECT_EQ(noBattery[2].id, "hardware");
    EXPECT_EQ(noBattery[2].routes, (std::vector<AppRoute>{AppRoute::storage, AppRoute::graphics, AppRoute::cooling}));
    EXPECT_FALSE(noBattery[0].title.has_value());
    EXPECT_EQ(noBattery[3].id, "settings");

    auto withBattery = availableSections(all, Router::availableRoutes(true));
    EXPECT_EQ(withBattery[2].routes.back(), AppRoute::battery);

    auto onlySettings = availableSections(all, Router::availableRoutes(true),
                                          [](AppRoute r) { return r == AppRoute::settings; });
    ASSERT_EQ(onlySettings.size(), 1u);
    EXPECT_EQ(onlySettings[0].id, "settings");
    EXPECT_EQ(onlySettings[0].routes, std::vector<AppRoute>{AppRoute::settings});
    EXPECT_TRUE(availableSections(all, {}).empty());
}

TEST(SidebarMenuTest, ListsPagesFollowsTheRouterAndNavigatesOnTap) {
    ManualBatteryCheck battery;
    Router router(battery.check());
    const std::set<AppRoute> pages{AppRoute::settings, AppRoute::storage, AppRoute::battery};
    SidebarMenu menu(router, [&](AppRoute r) { return pages.count(r) != 0; });
    menu.resize(200, 600);
    menu.show();
    ASSERT_NE(menu.row(AppRoute::storage), nullptr);
    EXPECT_EQ(menu.row(AppRoute::battery), nullptr);  // offered only once a batch carries a battery
    EXPECT_EQ(menu.row(AppRoute::dashboard), nullptr);  // no page

    const int rebuilds = menu.rebuildCount();
    battery.deliver(false);
    EXPECT_EQ(menu.rebuildCount(), rebuilds);  // the same sections change nothing
    battery.deliver(true);
    ASSERT_NE(menu.row(AppRoute::battery), nullptr);

    router.navigate(AppRoute::settings);  // from elsewhere, e.g. the main menu
    EXPECT_TRUE(menu.row(AppRoute::settings)->isSelected());
    EXPECT_FALSE(menu.row(AppRoute::storage)->isSelected());

    SidebarItemView* storage = menu.row(AppRoute::storage);
    QTest::mouseClick(storage, Qt::LeftButton, {}, QPoint(storage->width() - 5, storage->height() / 2));
    EXPECT_EQ(router.route.get(), AppRoute::storage);
    EXPECT_TRUE(menu.row(AppRoute::storage)->isSelected());
}

}  // namespace
}  // namespace korvel
