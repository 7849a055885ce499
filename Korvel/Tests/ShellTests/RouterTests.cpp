/*
 * Tests the routes, the router that holds the current page and its stack of detail pages, and the
 * widgets that follow it: the sidebar menu, the content view and the whole window. Most router and
 * sidebar tests build a ManualBatteryCheck first and a Router on top of it, then drive the router
 * directly or through clicks and keys, and read the result from both the router and the rows. The
 * battery check is declared before its router because the router holds closures that point into
 * it. Widget tests poll with a ten second limit, since rows may appear or change after the call
 * that causes them has returned. PaintCounter and CoveredPage serve the last window test, which
 * watches what gets painted under a page.
 */
#include <gtest/gtest.h>

#include <QAccessible>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Korvel/Tests/ShellTests/ShellTestSupport.hpp"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include "BrenlowAnalytics/Analytics.hpp"
#include "BrenlowKit/Tests/BrenlowAnalyticsTests/RecordingAnalyticsClient.hpp"
#include "Korvel/General/MainWindowController.hpp"
#include "Korvel/New/ContentView.hpp"
#include "Korvel/New/PageFactory.hpp"
#include "Korvel/New/Router.hpp"
#include "Korvel/New/SharedViews/AuroraBackground.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Snapshot.hpp"
#include "Korvel/New/Sidebar.hpp"

namespace korvel {
namespace {

using test::PrintTo;

// One expected line of the route table. The id and the icon name are separate fields because they
// differ for some routes: feedback has the id "feedback" but the icon "megaphone".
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
    // The way back from the id must give the same route, so two routes sharing one id would fail
    // for at least one of them.
    EXPECT_EQ(appRouteFromId(row.id), row.route);
    EXPECT_FALSE(routeTitle(row.route).empty());
}

// The list is written by hand, so a new route is not covered until it gets a row here. The closing
// lambda names each case after its id; GoogleTest accepts only letters, digits and underscores
// there and wants the names unique, which an icon name such as "dashboard-computer" would not
// meet.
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
    // "optimize" is the icon name of the optimizer and not its id, so it must not resolve. The
    // next line shows that case counts: "settings" is an id, "Settings" is a title.
    EXPECT_EQ(appRouteFromId("optimize"), std::nullopt);
    EXPECT_EQ(appRouteFromId("Settings"), std::nullopt);
    EXPECT_EQ(appRouteFromId(""), std::nullopt);
    EXPECT_EQ(routeTitle(AppRoute::feedback), "Feedback");
    EXPECT_EQ(routeTitle(AppRoute::settings), "Settings");
}

// The sidebar names the optimizer "Optimizer", while its intro page keeps the heading "Optimize".
TEST(RouterTest, RouteTitlesAreTheSidebarsEnglishNames) {
    const std::vector<std::pair<AppRoute, std::string>> titles = {
        {AppRoute::dashboard, "Dashboard"}, {AppRoute::monitor, "Monitor"},
        {AppRoute::clean, "Clean"},         {AppRoute::trim, "Trim"},
        {AppRoute::optimizer, "Optimizer"}, {AppRoute::uninstaller, "Uninstaller"},
        {AppRoute::storage, "Storage"},     {AppRoute::battery, "Battery"},
        {AppRoute::graphics, "Graphics"},   {AppRoute::cooling, "Cooling"},
        {AppRoute::settings, "Settings"},   {AppRoute::feedback, "Feedback"}};
    // The id is streamed into the failure text because one loop covers all the routes and the
    // title alone would not tell which one went wrong.
    for (const auto& [route, title] : titles) EXPECT_EQ(routeTitle(route), title) << routeId(route);
}

/// A battery check the test feeds by hand.
struct ManualBatteryCheck {
    // The router's callback, empty until a router has started the check; calling it earlier throws
    // std::bad_function_call. The tests call it right after building the router, so they rely on
    // the constructor starting the check.
    std::function<void(bool)> deliver;
    // Set by the stop function that the check hands back. Stopping does not clear the callback
    // above, so a test must not deliver once its router is gone.
    bool stopped = false;
    Router::BatteryCheck check() {
        // Both closures capture this object by pointer, so it must stay in place and outlive the
        // router that keeps the stop function.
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
        // The inner scope ends the router while the battery check still lives, so that the stopped
        // flag can be read afterwards. The subscription is declared after the router and therefore
        // goes first.
        Router router(battery.check());
        auto watch = router.routes.publisher().sink([&](const std::vector<AppRoute>&) { ++published; });
        EXPECT_EQ(published, 1);  // the current set on subscription
        // Twelve routes in the table less the battery, which stays out until a batch reports one.
        EXPECT_EQ(router.routes.get().size(), 11u);
        EXPECT_FALSE(contains(router.routes.get(), AppRoute::battery));

        battery.deliver(true);
        EXPECT_TRUE(contains(router.routes.get(), AppRoute::battery));
        EXPECT_EQ(router.routes.get(), Router::availableRoutes(true));
        battery.deliver(true);
        // One publication on subscribing and one for each of the two batches. The second batch
        // changes nothing, so a count of 2 here would mean that equal sets are being swallowed.
        EXPECT_EQ(published, 3);  // also an unchanged set is published
        battery.deliver(false);
        EXPECT_FALSE(contains(router.routes.get(), AppRoute::battery));
        EXPECT_FALSE(router.hasBattery());
    }
    EXPECT_TRUE(battery.stopped);  // the check ends with its router
}

TEST(RouterTest, NavigateEmptiesTheDetailStackAndReportsEveryChange) {
    // Without a battery check the router still navigates and keeps its stack, which is all this
    // test needs.
    Router router(nullptr);
    std::vector<std::string> events;
    // Unlike the routes above, this publisher sends nothing on subscription: the expected list
    // below begins with the first navigate.
    auto watch = router.routeChanged().publisher().sink([&](const std::string& id) { events.push_back(id); });
    router.navigate(AppRoute::storage);
    router.push({SubRoute::Kind::diskHealth, "disk0"});
    router.push({SubRoute::Kind::diskStatistics, "disk0"});
    ASSERT_EQ(router.path.get().size(), 2u);
    // Choosing the shown page again is not a no-op. It drops the two detail pages and is reported
    // once more, which is how a sidebar click leads back from a detail page.
    router.navigate(AppRoute::storage);  // the page already shown
    EXPECT_TRUE(router.path.get().empty());
    router.push({SubRoute::Kind::diskHealth, "disk0"});
    router.navigate(AppRoute::monitor);
    EXPECT_TRUE(router.path.get().empty());
    EXPECT_EQ(router.route.get(), AppRoute::monitor);
    // Three navigates give three entries. The three pushes between them leave no trace, and the
    // repeated "storage" shows that equal routes are not merged.
    EXPECT_EQ(events, (std::vector<std::string>{"storage", "storage", "monitor"}));
    router.pop();  // nothing to pop: no change, no failure
    EXPECT_TRUE(router.path.get().empty());
}

TEST(RouterTest, EveryNavigateIsSentToAnalyticsWithTheRouteId) {
    // Declared before the factory that captures it by reference, because the recording client
    // built there writes its events into this object.
    brenlow::testing::RecordingAnalyticsClient::Log log;
    brenlow::Analytics::setClientFactory([&](const brenlow::AnalyticsClientConfiguration&) {
        return std::make_unique<brenlow::testing::RecordingAnalyticsClient>(log);
    });
    brenlow::Analytics::setup({});
    Router router(nullptr);
    router.navigate(AppRoute::clean);
    router.navigate(AppRoute::clean);
    router.push({SubRoute::Kind::diskHealth, "disk0"});  // a detail page is no route change
    router.navigate(AppRoute::settings);
    // The analytics setup is shared by the whole process, so it is undone before the log leaves
    // scope. A factory left behind would hold a reference to a dead local and would also reach
    // later tests.
    brenlow::Analytics::reset();
    brenlow::Analytics::setClientFactory(nullptr);
    using Event = brenlow::AnalyticsClientEvent;
    // Two equal entries for "clean" are expected: a repeated navigate is sent again, in the order
    // of the calls, and the push between the navigates adds nothing.
    EXPECT_EQ(log.events, (std::vector<Event>{{"route_changed", brenlow::AnalyticsProperties{{"route_id", "clean"}}},
                                              {"route_changed", brenlow::AnalyticsProperties{{"route_id", "clean"}}},
                                              {"route_changed", brenlow::AnalyticsProperties{{"route_id", "settings"}}}}));
}

TEST(SidebarSectionsTest, SectionsKeepOnlyOfferedRoutesWithPages) {
    const auto all = allRouteSections();
    auto noBattery = availableSections(all, Router::availableRoutes(false));
    // The hardware section loses its battery row but stays, so the count is four. The size is
    // asserted first because the lines below index into the result.
    ASSERT_EQ(noBattery.size(), 4u);
    EXPECT_EQ(noBattery[2].id, "hardware");
    EXPECT_EQ(noBattery[2].routes, (std::vector<AppRoute>{AppRoute::storage, AppRoute::graphics, AppRoute::cooling}));
    EXPECT_FALSE(noBattery[0].title.has_value());
    EXPECT_EQ(noBattery[3].id, "settings");

    auto withBattery = availableSections(all, Router::availableRoutes(true));
    EXPECT_EQ(withBattery[2].routes.back(), AppRoute::battery);

    // The last argument tells which routes have a page. With settings alone accepted, three
    // sections are left without rows and vanish whole instead of staying as bare headers, and
    // feedback drops out of the section that remains.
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
    // Three pages against a router that at first offers no battery: a row needs both, so storage
    // and settings show at once, the battery waits for its batch, and the dashboard never gets a
    // row because it has no page.
    const std::set<AppRoute> pages{AppRoute::settings, AppRoute::storage, AppRoute::battery};
    SidebarMenu menu(router, [&](AppRoute r) { return pages.count(r) != 0; });
    menu.resize(200, 600);
    menu.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.row(AppRoute::storage) != nullptr; }, 10000));
    EXPECT_EQ(menu.row(AppRoute::battery), nullptr);  // offered only once a batch carries a battery
    EXPECT_EQ(menu.row(AppRoute::dashboard), nullptr);  // no page

    // Kept as a baseline because the number of rebuilds during start-up is not fixed; what matters
    // is that it does not grow for a batch that leaves the sections equal.
    const int rebuilds = menu.rebuildCount();
    battery.deliver(false);
    EXPECT_EQ(menu.rebuildCount(), rebuilds);  // the same sections change nothing
    battery.deliver(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.row(AppRoute::battery) != nullptr; }, 10000));

    router.navigate(AppRoute::settings);  // from elsewhere, e.g. the main menu
    EXPECT_TRUE(menu.row(AppRoute::settings)->isSelected());
    EXPECT_FALSE(menu.row(AppRoute::storage)->isSelected());

    SidebarItemView* storage = menu.row(AppRoute::storage);
    // The click lands five pixels from the right edge, away from the symbol and the start of the
    // title, to show that the whole width of the row takes it.
    QTest::mouseClick(storage, Qt::LeftButton, {}, QPoint(storage->width() - 5, storage->height() / 2));
    EXPECT_EQ(router.route.get(), AppRoute::storage);
    EXPECT_TRUE(menu.row(AppRoute::storage)->isSelected());
}

TEST(SidebarMenuTest, TheChosenRowLeadsBackFromADetailPageToItsList) {
    ManualBatteryCheck battery;
    Router router(battery.check());
    router.navigate(AppRoute::storage);
    // An empty page predicate filters nothing out, so the rows depend on the router's offered
    // routes alone.
    SidebarMenu menu(router, {});
    menu.resize(200, 700);
    menu.show();
    // The row pointer is tested before it is used, since the row may not exist yet in the first
    // rounds of the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.row(AppRoute::storage) && menu.row(AppRoute::storage)->isSelected(); }, 10000));
    struct Row {
        const char* how;
        std::function<void()> act;
    };
    // Two ways to activate the row that is already selected. A list that reacted to selection
    // changes alone would miss both, because the selection does not move here.
    const Row rows[] = {
        {"click", [&] {
             SidebarItemView* storage = menu.row(AppRoute::storage);
             QTest::mouseClick(storage, Qt::LeftButton, {}, storage->rect().center());
         }},
        {"Return", [&] {
             CollectionView* list = menu.collectionView();
             // Makes the selected row the current one first, because Return acts on the current
             // item and no key or click has set it in this case.
             list->setCurrentItem(*list->selectionIndexPaths().begin());
             QTest::keyClick(list, Qt::Key_Return);
         }},
    };
    // Every round starts from an empty stack, left so by the round before, and pushes one detail
    // page; the assertion on the size guards that the action really has something to empty.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        router.push({SubRoute::Kind::diskEntities, "sda"});
        ASSERT_EQ(router.path.get().size(), 1u);
        row.act();
        EXPECT_TRUE(router.path.get().empty());
        EXPECT_EQ(router.route.get(), AppRoute::storage);
        EXPECT_TRUE(menu.row(AppRoute::storage)->isSelected());
    }
}

TEST(ContentViewTest, ADetailPageIsTitledByItsSubjectElseByItsPage) {
    ManualBatteryCheck battery;
    Router router(battery.check());
    PageFactory factory;
    factory.registerPage(AppRoute::storage, {[] { return new QWidget; }, std::string("Storage")});
    // Filled by the factory closure when the content view asks for the page, so the test can later
    // change the title of the very widget on show. It becomes null if that widget is deleted.
    QPointer<QWidget> drivePage;
    factory.registerSubRoutePage(SubRoute::Kind::diskEntities, [&](const SubRoute& route) {
        auto* page = new QWidget;
        page->setWindowTitle(QString::fromStdString(route.identifier));
        drivePage = page;
        return page;
    });
    factory.registerSubRoutePage(SubRoute::Kind::diskBenchmark, [](const SubRoute&) { return new QWidget; });
    router.navigate(AppRoute::storage);
    ContentView content(router, factory);
    int changes = 0;
    content.onChange = [&] { ++changes; };
    EXPECT_EQ(content.title(), std::optional<std::string>("Storage"));

    router.push({SubRoute::Kind::diskEntities, "Samsung SSD 970"});
    EXPECT_EQ(content.title(), std::optional<std::string>("Samsung SSD 970"));
    // Compared with a baseline instead of a fixed number, because the push may already have
    // reported changes of its own.
    const int before = changes;
    drivePage->setWindowTitle(QStringLiteral("Samsung SSD 970 EVO"));  // a page that learns its subject late
    EXPECT_GT(changes, before);
    EXPECT_EQ(content.title(), std::optional<std::string>("Samsung SSD 970 EVO"));

    // This page sets no window title, so the title falls back to that of the route below, not to
    // that of the drive page beneath it in the stack.
    router.push({SubRoute::Kind::diskBenchmark, "x"});  // a detail page without a subject of its own
    EXPECT_EQ(content.title(), std::optional<std::string>("Storage"));
    router.pop();
    router.pop();
    EXPECT_EQ(content.title(), std::optional<std::string>("Storage"));
}

TEST(SidebarMenuTest, AnUnchangedRebuildIsAnEmptyDiffAndAChangeKeepsTheOtherRows) {
    const auto all = allRouteSections();
    const auto sections = availableSections(all, Router::availableRoutes(false));
    // Two snapshots built separately from equal input must match by content; if rows were told
    // apart by object, the diff would remove and insert all of them.
    const auto first = Snapshot::build(sidebarSections(sections, {}));
    const auto second = Snapshot::build(sidebarSections(sections, {}));
    EXPECT_TRUE(diff(*first, *second).isEmpty());
    EXPECT_TRUE(first->indexPath("storage").has_value());  // a row is its route

    const auto withBattery = Snapshot::build(sidebarSections(availableSections(all, Router::availableRoutes(true)), {}));
    const auto change = diff(*first, *withBattery);
    // The inserted position is expressed in the new snapshot, so it is looked up there; the old
    // one has no battery row to ask.
    EXPECT_EQ(change.insertedItems, std::vector<IndexPath>{*withBattery->indexPath("battery")});
    EXPECT_TRUE(change.deletedItems.empty());
    EXPECT_TRUE(change.replacedItems.empty());

    // On screen: the rows that stay keep their widgets when the battery row arrives.
    ManualBatteryCheck battery;
    Router router(battery.check());
    SidebarMenu menu(router, {});
    menu.resize(200, 700);
    menu.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.row(AppRoute::storage) != nullptr; }, 10000));
    // Kept as identities: the rows are compared by address after the change, so a row that was
    // destroyed and rebuilt with the same content would still fail.
    SidebarItemView* storage = menu.row(AppRoute::storage);
    SidebarItemView* settings = menu.row(AppRoute::settings);
    battery.deliver(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.row(AppRoute::battery) != nullptr; }, 10000));
    EXPECT_EQ(menu.row(AppRoute::storage), storage);
    EXPECT_EQ(menu.row(AppRoute::settings), settings);
}

// A right-to-left layout mirrors a row: its symbol stands at the right edge beside its title, not at the left
// edge with the title across the row from it.
TEST(SidebarMenuTest, ARowIsMirroredRightToLeft) {
    // Where the row's ink lies: the columns of its first and last dark pixels.
    auto inkColumns = [](const QImage& image) {
        // An image without dark pixels keeps these starting values, for a width of 200 the pair
        // (200, -1). First is then greater than last, which the ASSERT_LE checks below turn into a
        // failure.
        int first = image.width(), last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 200) {  // an inactive window draws its rows at half strength
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair(first, last);
    };
    const struct {
        const char* name;
        Qt::LayoutDirection direction;
        bool symbolOnTheRight;
    } cases[] = {{"left_to_right", Qt::LeftToRight, false}, {"right_to_left", Qt::RightToLeft, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Symbol and title are drawn in two separate rows, since the columns of the ink in a
        // single row could not tell which part belongs to which.
        SidebarItemView symbolOnly, titled;
        for (SidebarItemView* row : {&symbolOnly, &titled}) {
            row->setLayoutDirection(c.direction);
            row->resize(200, 40);
            // Black on a filled white background makes the darkness test independent of the
            // desktop's theme. Black at half strength on white is about gray 127, still under the
            // limit of 200.
            QPalette light = row->palette();
            light.setColor(QPalette::WindowText, Qt::black);
            light.setColor(QPalette::Window, Qt::white);
            row->setPalette(light);
            row->setAutoFillBackground(true);
        }
        symbolOnly.setup({QString(), QString("megaphone"), std::nullopt});
        titled.setup({"Storage", std::nullopt, std::nullopt});
        const auto symbol = inkColumns(symbolOnly.grab().toImage().convertToFormat(QImage::Format_RGB32));
        const auto title = inkColumns(titled.grab().toImage().convertToFormat(QImage::Format_RGB32));
        ASSERT_LE(symbol.first, symbol.second) << "the symbol was drawn";
        ASSERT_LE(title.first, title.second) << "the title was drawn";
        if (c.symbolOnTheRight) {
            // The numbers follow from the row size of 200 by 40 set above: right to left, the
            // symbol must lie in columns 160 to 199 and the title must end at column 150 or later,
            // yet before the symbol begins. Left to right, the same bounds are counted from column
            // 0.
            EXPECT_GE(symbol.first, 200 - 40) << "the symbol stands at the right edge";
            EXPECT_GE(title.second, 200 - 50) << "the title ends beside the symbol";
            EXPECT_LT(title.second, symbol.first) << "the title does not run under the symbol";
        } else {
            EXPECT_LT(symbol.second, 40) << "the symbol stands at the left edge";
            EXPECT_LT(title.first, 50) << "the title starts beside the symbol";
            EXPECT_GT(title.first, symbol.second) << "the title does not run under the symbol";
        }
    }
}

// The rows close up on a short screen so that every one shows, and keep their height where there is room.
TEST(SidebarMenuTest, RowsCloseUpOnlyWhereTheListIsShort) {
    // Twelve rows of 40 and two headers of 30 need 540, so 540 and above keep full size. At 532
    // the share is 532/540, giving 39.4 and 29.6, and whole pixels 39 and 29 are expected; they
    // take 12 * 39 + 2 * 29 = 526. At 484 the same reckoning gives 35 and 26. An empty list must
    // still yield the full sizes.
    const struct {
        const char* name;
        double height;
        int rows, headers;
        double rowHeight, headerHeight;
    } cases[] = {
        {"room_to_spare", 700, 12, 2, 40, 30},
        {"exactly_enough", 540, 12, 2, 40, 30},
        {"a_small_screen", 532, 12, 2, 39, 29},
        {"a_small_screen_with_a_panel", 484, 12, 2, 35, 26},
        {"never_below_the_least", 200, 12, 2, 32, 24},
        {"no_rows", 0, 0, 0, 40, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto spacing = SidebarSpacing::fitting(c.height, c.rows, c.headers);
        EXPECT_EQ(spacing.rowHeight, c.rowHeight);
        EXPECT_EQ(spacing.headerHeight, c.headerHeight);
        // At the least height the rows need not fit: in the case of 200, twelve rows of 32 and two
        // headers of 24 take 432, and the list has to scroll. The fit is therefore checked above
        // that height alone.
        if (c.rowHeight > SidebarSpacing::minimumRowHeight) {
            EXPECT_LE(spacing.height(c.rows, c.headers), c.height);
        }
    }
}

// The window on a 1024 x 600 screen (980 x 600): the sidebar lists every page without a scroll bar. A window too
// narrow for the sidebar beside a page of two card columns hides it by itself and a wider one brings it back,
// unless the user collapsed it; the toggle opens it in a narrow window too, until the window is wide again.
TEST(SidebarMenuTest, OnASmallScreenTheSidebarFitsWholeAndGivesWayToANarrowWindow) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time apart, and the folder is cleared
    // first so that settings left by an earlier process with the same id cannot decide whether the
    // sidebar starts open.
    const fs::path folder = fs::temp_directory_path() / ("korvel-sidebar-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto defaults = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel-test", folder);
    ManualBatteryCheck battery;
    Router router(battery.check());
    PageFactory factory;
    for (AppRoute r : Router::availableRoutes(true))
        factory.registerPage(r, {[] { return new QWidget; }, std::string(routeTitle(r))});
    auto* host = new AppNavigationView(router, factory, defaults, 200);
    {
        MainWindowController window(host, defaults);
        window.resize(980, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The battery is delivered so that the list is at its longest, twelve rows; the layout is
        // read only after the new row has arrived and pending events have run.
        battery.deliver(true);
        SidebarMenu* sidebar = host->sidebar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar->row(AppRoute::battery) && sidebar->row(AppRoute::settings); }, 10000));
        QApplication::processEvents();
        CollectionView* list = sidebar->collectionView();
        EXPECT_TRUE(host->isSidebarShown());
        EXPECT_LT(list->viewport()->height(), 548) << "the window's own toolbar takes its part of the 600";
        EXPECT_FALSE(list->verticalScrollBar()->isVisible()) << "every row shows without scrolling";
        // A hidden bar alone would not prove the fit, as rows could still run past the edge; a
        // range of zero says that there is nothing to scroll to.
        EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
        for (AppRoute r : Router::availableRoutes(true)) {
            SCOPED_TRACE(routeId(r));
            SidebarItemView* row = sidebar->row(r);
            ASSERT_TRUE(row);
            // Rows report their geometry relative to their parent, so the position is mapped into
            // the viewport before asking whether the full rectangle lies inside it.
            const QRect shown(row->mapTo(list->viewport(), QPoint(0, 0)), row->size());
            EXPECT_TRUE(list->viewport()->rect().contains(shown)) << "the whole row is in view";
            EXPECT_GE(row->height(), SidebarSpacing::minimumRowHeight);
        }

        // 200 is the sidebar width handed to the navigation view, and the constant is the page
        // width it wants beside it; 20 less puts the window just under the limit at which both
        // fit.
        const int narrow = 200 + AppNavigationView::pageWidthBesideSidebar - 20;
        // The steps build on one another and cannot be reordered. "shown" is what is on screen and
        // "chosen" is what the user wants: resizing changes the first but never the second.
        // Narrowing an open sidebar gives false and true, while a collapse by the user gives false
        // and false and so survives widening. Opening it in a narrow window lasts until the window
        // has been wide again, which the last two steps show.
        const struct Step {
            const char* what;
            std::function<void()> act;
            bool shown;
            bool chosen;
        } steps[] = {
            {"narrowed", [&] { window.resize(narrow, 600); }, false, true},
            {"widened", [&] { window.resize(980, 600); }, true, true},
            {"collapsed_by_the_user", [&] { host->toggleSidebar(); }, false, false},
            {"narrowed_after_the_collapse", [&] { window.resize(narrow, 600); }, false, false},
            {"widened_after_the_collapse", [&] { window.resize(980, 600); }, false, false},
            {"opened_by_the_user", [&] { host->toggleSidebar(); }, true, true},
            {"narrowed_again", [&] { window.resize(narrow, 600); }, false, true},
            {"opened_in_a_narrow_window", [&] { host->toggleSidebar(); }, true, true},
            {"widened_once_more", [&] { window.resize(980, 600); }, true, true},
            {"narrowed_once_more", [&] { window.resize(narrow, 600); }, false, true},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar->isVisible() == step.shown; }, 10000));
            EXPECT_EQ(host->isSidebarShown(), step.shown);
            EXPECT_EQ(host->showSidebar(), step.chosen);
        }
    }
    fs::remove_all(folder);
}

// Counts the paints a widget receives, and gathers the parts painted.
class PaintCounter final : public QObject {
public:
    // The filter is added to the watched widget without taking ownership of it. Qt drops a filter
    // by itself when either object is destroyed, so the order in which they go does not matter.
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;
    // The union of the regions of all paint events so far, in the coordinates of the watched
    // widget.
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        ++paints;
        painted += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets the event go on to the widget, so counting does not change what is
        // painted.
        return false;
    }
};

// A page as the intros are: a view filling it that paints every pixel (the visual), and texts over it.
class CoveredPage final : public QWidget {
public:
    // The label is created after the cover and therefore stacked above it. The attribute promises
    // Qt that the cover paints all its pixels, so nothing below needs painting first; it is the
    // single difference between the two cases of the test.
    explicit CoveredPage(bool opaque) : cover(new QWidget(this)), text(new QLabel("Over the cover", this)) {
        cover->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
        // Places the label inside the 300 by 200 area that the test repaints, so that the change
        // always has text over it.
        text->move(40, 40);
    }
    QWidget* cover;
    QLabel* text;

protected:
    // There is no layout, so the cover is fitted by hand at each resize; a gap at the edges would
    // let the background show through.
    void resizeEvent(QResizeEvent*) override { cover->setGeometry(rect()); }
};

// The window's glow lies under the sidebar and the page column: a page whose view paints every pixel leaves it
// nothing to paint when that view changes (with texts over it, the change is composed from the window down),
// while under a page that lets it show through, it is painted again.
TEST(AppNavigationViewTest, AChangeOfAnOpaquePageDoesNotRepaintTheGlowBelow) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("korvel-glow-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto defaults = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel-test", folder);
    const struct Case {
        const char* name;
        bool opaque;
        bool glowPainted;
    } cases[] = {{"opaque_page", true, false}, {"translucent_page", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualBatteryCheck battery;
        Router router(battery.check());
        PageFactory factory;
        // Each page the factory makes is stored here, so this points at the latest one. It turns
        // null if that page is deleted, which the assertion after showing the window would catch.
        QPointer<CoveredPage> page;
        for (AppRoute r : Router::availableRoutes(true))
            factory.registerPage(r, {[&page, &c] { return page = new CoveredPage(c.opaque); }, std::string(routeTitle(r))});
        AppNavigationView window(router, factory, defaults, 200);
        window.resize(900, 600);
        router.navigate(AppRoute::clean);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(page);
        QApplication::processEvents();
        // The counters are attached after the window has settled, so the paints of its first
        // appearance are not counted.
        PaintCounter glow(window.background());
        PaintCounter cover(page->cover);
        const QRect changed(0, 0, 300, 200);
        // repaint() paints at once, whereas update() would merge the three requests into one; that
        // is why exactly three paints of the cover can be expected.
        for (int i = 0; i < 3; ++i) page->cover->repaint(changed);
        EXPECT_EQ(cover.paints, 3);
        // The sidebar fills its rows meanwhile: only what is painted under the change counts.
        const QRect under(window.background()->mapFrom(&window, page->cover->mapTo(&window, changed.topLeft())),
                          changed.size());
        // The changed area is mapped from the cover up to the window and down into the background,
        // because the gathered region is in the background's own coordinates.
        EXPECT_EQ(glow.painted.intersects(under), c.glowPainted) << glow.paints << " paints of the glow";
    }
    fs::remove_all(folder);
}

TEST(SidebarMenuTest, TakesTheFocusAndMovesWithTheKeysAlone) {
    ManualBatteryCheck battery;
    Router router(battery.check());
    router.navigate(AppRoute::monitor);
    SidebarMenu menu(router, {});
    menu.resize(200, 700);
    menu.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.row(AppRoute::monitor) != nullptr; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.row(AppRoute::monitor)->isSelected(); }, 10000));
    menu.activateWindow();
    // Qt gives no widget the focus while its window is inactive, so the key tests below cannot
    // start before the activation has gone through.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));

    // Activation may have given the list the focus already; start from nothing focused.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QTest::keyClick(&menu, Qt::Key_Tab);  // the sidebar's list is its only stop
    CollectionView* list = menu.collectionView();
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentIndexPath(), list->selectionIndexPaths().front());  // the keys start on the chosen row
    EXPECT_TRUE(list->isFocusRingVisible());

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(router.route.get(), AppRoute::optimizer);  // the utilities follow, past their header
    EXPECT_TRUE(menu.row(AppRoute::optimizer)->isSelected());
    // Twice up from the optimizer: first back over the header to monitor, then to the dashboard.
    // Headers are not stops, and each plain move navigates at once.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(router.route.get(), AppRoute::dashboard);
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(router.route.get(), AppRoute::settings);
    // Feedback stands just above settings. With Ctrl the current row moves there while the route
    // stays, and the Return that follows is what goes to it.
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);  // Ctrl looks without going
    EXPECT_EQ(router.route.get(), AppRoute::settings);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(router.route.get(), AppRoute::feedback);
    // "s" would fit both Settings and Storage; the second letter decides, so the typed letters
    // must be gathered into one prefix and not matched one by one.
    QTest::keyClicks(list, "st");  // type-ahead on the titles
    EXPECT_EQ(router.route.get(), AppRoute::storage);

    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(menu.row(AppRoute::storage));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->role(), QAccessible::ListItem);
    EXPECT_EQ(entry->text(QAccessible::Name), QString::fromStdString(routeTitle(AppRoute::storage)));
    EXPECT_TRUE(entry->state().selected);
    // The list widget holds the keyboard focus, yet the row must report itself as focused, because
    // that is how a screen reader learns which entry the keys have reached.
    EXPECT_TRUE(entry->state().focused);
    // The list the Tab lands on is named, not heard as a bare "list".
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->role(), QAccessible::List);
    EXPECT_EQ(pane->text(QAccessible::Name), QStringLiteral("Sidebar"));
}

}  // namespace
}  // namespace korvel
