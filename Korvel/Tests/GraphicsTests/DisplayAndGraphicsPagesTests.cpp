/*
 * Tests the display and graphics pages from the text helpers up to a click in a live collection
 * view. Fixtures feed catalogue stores, the stores feed the page providers, and the tests read the
 * sections and cell models that come out. The stores run on a scheduler that works inline, so a
 * refresh has finished when it returns and most tests need no event loop. Two tests depart from
 * that: one holds back the ends of the loads, the other waits for the view to receive its items.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Snapshot.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/CardItems.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Graphics/DisplayEntitiesProvider.hpp"
#include "Korvel/Modules/Graphics/GraphicsEntitiesProvider.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Korvel/Tests/GraphicsTests/GraphicsFixtures.hpp"
#include "Platform/Core/Publishers/CurrentValueSubject.hpp"

namespace korvel {
namespace {

using items::CardViewItem;
using items::GenericViewItem;
namespace display = displaypresentation;

// Registered while statics are initialised, so it is in place before the tests run. GoogleTest
// takes ownership of the environment, so nothing here deletes it.
const testing::Environment* const application = testing::AddGlobalTestEnvironment(new test::GraphicsApplication);

// C must be the item type the cell was made for, since the typed pointer is dereferenced without a
// check. The reference points into the cell and is valid only while the cell lives.
template <class C>
const typename C::Model& modelOf(const CellModelPtr& cell) {
    return *cell->data->template get<typename C::Model>();
}

// Keeps the order of the sections, so one comparison checks both which sections exist and how they
// are arranged.
std::vector<std::string> identifiers(const std::vector<SectionPtr>& sections) {
    std::vector<std::string> result;
    for (const auto& section : sections) result.push_back(section->identifier);
    return result;
}

// A table is wrapped twice: the cell holds a GenericViewItem model, whose view model in turn holds
// the table's. Keep the sections in a variable while using the result, because it refers into
// them.
const InfoTableView::Model& tableOf(const CellModelPtr& cell) {
    return *modelOf<GenericViewItem>(cell).viewModel->data->get<InfoTableView::Model>();
}

// The column comes before the row. at() throws for a position outside the table, so a missing
// entry fails the test instead of reading past the end.
QString entry(const InfoTableView::Model& table, std::size_t column, std::size_t row) {
    return table.columns.at(column).entries.at(row).value;
}

// Runs everything in the caller's thread. The first function ignores its delay, the second calls
// done right after the work, and the third just runs it. A store's refresh is therefore complete
// on return, with its result published.
ShellScheduler inlineScheduler() {
    return {[](double, std::function<void()> work) { work(); },
            [](std::function<void()> work, std::function<void()> done) {
                work();
                done();
            },
            [](std::function<void()> work) { work(); }};
}

// Tests rely on the fixture's order: the built-in display is at 0 and the external one at 1.
DisplayCatalogItem panel() { return test::laptopDisplays().displays[0]; }
DisplayCatalogItem monitor() { return test::laptopDisplays().displays[1]; }

/// The stores a page reads, filled from the fixtures at their first load.
struct Stores {
    // The loaders return these fixtures as they are at the time of a load, so a test can edit one
    // and refresh to simulate a changed machine. The loaders capture this, so a Stores object must
    // stay where it was made.
    HardwareCatalogSnapshot hardwareFixture = test::laptopHardware();
    DisplayCatalogSnapshot displayFixture = test::laptopDisplays();
    SystemInventorySnapshot inventoryFixture = SystemInventorySnapshot::empty();
    // Counts the runs of the display loader, which tells a real load from one that was skipped.
    int displayLoads = 0;
    HardwareCatalogStore hardware{[this](std::stop_token) { return hardwareFixture; }, inlineScheduler(), "test"};
    DisplayCatalogStore displays{[this](std::stop_token) {
                                     ++displayLoads;
                                     return displayFixture;
                                 },
                                 inlineScheduler(), "test"};
    SystemInventoryStore inventory{[this](std::stop_token) { return inventoryFixture; }, inlineScheduler(), "test"};

    // The page gets plain pointers to the stores, so it must not be used after this object is
    // gone. The tests declare the page after the stores, which destroys it first.
    std::shared_ptr<DisplayEntitiesProvider> displayPage(DisplayCatalogItem item) {
        return std::make_shared<DisplayEntitiesProvider>(std::move(item),
                                                         DisplayEntitiesProvider::Dependencies{&displays, &inventory});
    }
};

// ---------------------------------------------------------------------------------------------------------------
// What describes a display

TEST(DisplayPresentation, AnUnnamedDisplayIsCalledByItsPlace) {
    auto item = panel();
    EXPECT_EQ(display::title(item), "Built-in Display");
    // Without a name the title can only come from the display's place, which the next change then
    // switches to external.
    item.name = "";
    EXPECT_EQ(display::title(item), "Built-in Display");
    item.isInternal = false;
    EXPECT_EQ(display::title(item), "External");
    EXPECT_EQ(display::title(monitor()), "DELL U2720Q");
}

// Sides are in millimetres. An empty text means that no size can be stated.
struct SizeCase {
    const char* name;
    double width, height;
    std::optional<std::string> text;
};

class DisplaySize : public testing::TestWithParam<SizeCase> {};

TEST_P(DisplaySize, IsTheDiagonalInWholeInches) {
    auto item = monitor();
    item.widthMillimeters = GetParam().width;
    item.heightMillimeters = GetParam().height;
    EXPECT_EQ(display::sizeDescription(item), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DisplaySize,
                         testing::Values(SizeCase{"TwentySeven", 596.7, 335.7, "27-inch"},
                                         SizeCase{"ExactlyHalfRoundsUp", 26.5 * 25.4, 0, "27-inch"},
                                         SizeCase{"JustBelowHalf", 26.49 * 25.4, 0, "26-inch"},
                                         SizeCase{"NoSize", 0, 0, std::nullopt},
                                         SizeCase{"NegativeSides", -300, -200, std::nullopt},
                                         SizeCase{"OneNegativeSide", 596.7, -335.7, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayPresentation, TheSubtitleNamesThePlaceAndTheSize) {
    EXPECT_EQ(display::subtitle(panel()), "Internal 14-inch Display");
    EXPECT_EQ(display::subtitle(monitor()), "External 27-inch Display");
    auto sizeless = panel();
    // With no size the word "Display" goes too, leaving the place alone.
    sizeless.widthMillimeters = sizeless.heightMillimeters = 0;
    EXPECT_EQ(display::subtitle(sizeless), "Internal");
    sizeless.isInternal = false;
    EXPECT_EQ(display::subtitle(sizeless), "External");
}

// The candidates are compared in order, as the places to look for the picture one after the other.
struct IconPathCase {
    const char* name;
    std::optional<std::string> path;
    std::vector<std::string> candidates;
};

class DisplayIconPaths : public testing::TestWithParam<IconPathCase> {};

TEST_P(DisplayIconPaths, StayInThePictureFolderUnlessAbsolute) {
    auto item = monitor();
    item.previewIconPath = GetParam().path;
    EXPECT_EQ(display::iconPaths(item), GetParam().candidates);
}

// A relative path is placed under /usr/share/pixmaps, with a second candidate ending in .icns if
// it lacks that ending. A ".." between slashes rules the path out even where it would stay inside,
// as in "a/../b", while the dots in "a..b" are part of a name and are kept. An absolute path is
// used unchanged.
INSTANTIATE_TEST_SUITE_P(
    Paths, DisplayIconPaths,
    testing::Values(IconPathCase{"None", std::nullopt, {}}, IconPathCase{"Empty", "", {}},
                    IconPathCase{"Absolute", "/opt/icons/monitor.png", {"/opt/icons/monitor.png"}},
                    IconPathCase{"RelativeWithoutEnding", "monitor", {"/usr/share/pixmaps/monitor", "/usr/share/pixmaps/monitor.icns"}},
                    IconPathCase{"RelativeWithEnding", "vendor/monitor.icns", {"/usr/share/pixmaps/vendor/monitor.icns"}},
                    IconPathCase{"ClimbingOut", "../../home/user/x", {}}, IconPathCase{"ClimbingInside", "a/../b", {}},
                    IconPathCase{"DotsInAName", "a..b", {"/usr/share/pixmaps/a..b", "/usr/share/pixmaps/a..b.icns"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A recorded serial number of "0" is shown as it is; only an absent one leads to a fallback. An
// external display then gets "-" even though the computer's number is known, since that number
// would be wrong for it.
TEST(DisplayPresentation, SerialNumbersFallBackToTheComputersOnlyForTheBuiltInDisplay) {
    EXPECT_EQ(display::serialNumberDescription(monitor(), "C02XYZ"), "0");
    auto external = monitor();
    external.serialNumber.reset();
    EXPECT_EQ(display::serialNumberDescription(external, "C02XYZ"), "-");
    EXPECT_EQ(display::serialNumberDescription(panel(), "C02XYZ"), "C02XYZ");
    EXPECT_EQ(display::serialNumberDescription(panel(), std::nullopt), "-");
}

// A whole number gains ".0", while 59.94 and 143.856 keep their digits and are not rounded.
TEST(DisplayPresentation, RefreshRatesKeepOneDecimalForWholeNumbers) {
    EXPECT_EQ(display::refreshRateText(60), "60.0 Hz");
    EXPECT_EQ(display::refreshRateText(59.94), "59.94 Hz");
    EXPECT_EQ(display::refreshRateText(143.856), "143.856 Hz");
}

TEST(DisplayPresentation, EveryDisplayHasAPicture) {
    auto external = monitor();
    // The path names no picture, so a result that is not null shows that icon falls back to
    // another one.
    external.previewIconPath = "/nonexistent/picture.png";
    EXPECT_FALSE(display::icon(external, 64).isNull());
    EXPECT_FALSE(display::icon(panel(), 64).isNull());
}

// ---------------------------------------------------------------------------------------------------------------
// The display page

TEST(DisplayPage, ShowsTheFactsAndTheCurrentMode) {
    // No store is refreshed here, so the facts come from the item handed to the page and not from
    // a catalogue.
    Stores stores;
    auto page = stores.displayPage(monitor());
    EXPECT_EQ(*page->title, "DELL U2720Q");
    EXPECT_EQ(*page->identifier, "card1-DP-2");
    // The copy keeps the cells alive for the table references taken below.
    const auto sections = *page->sections();
    // Asserted because the checks below index the second and third sections.
    ASSERT_EQ(identifiers(sections), (std::vector<std::string>{"header", "info", "mode"}));
    const auto header = page->headerModel();
    EXPECT_EQ(header.subtitle, QStringLiteral("External 27-inch Display"));
    EXPECT_EQ(header.sizeTitle, QStringLiteral("27-inch"));
    EXPECT_FALSE(header.detail);

    const auto& info = tableOf(sections[1]->items[0]);
    EXPECT_EQ(entry(info, 0, 0), "10AC");
    EXPECT_EQ(entry(info, 0, 2), "14 January 2020");
    EXPECT_EQ(entry(info, 0, 3), "0");
    EXPECT_EQ(entry(info, 1, 0), "External");
    EXPECT_EQ(entry(info, 1, 1), "-");  // backlight unknown
    EXPECT_EQ(entry(info, 1, 2), "2");
    EXPECT_EQ(entry(info, 1, 3), "No");

    const auto& mode = tableOf(sections[2]->items[0]);
    EXPECT_EQ(entry(mode, 0, 0), "3840 x 2160");
    EXPECT_EQ(entry(mode, 0, 1), "60.0 Hz");
    EXPECT_EQ(entry(mode, 0, 2), "163 PPI");
    EXPECT_EQ(entry(mode, 0, 4), "Yes");
    EXPECT_EQ(entry(mode, 1, 1), "-");
    EXPECT_EQ(entry(mode, 1, 2), "8-bit");
    EXPECT_EQ(entry(mode, 1, 3), "-");
}

TEST(DisplayPage, ABuiltInDisplayWithoutAModeHasTwoSections) {
    Stores stores;
    // Set before the refresh, because the store takes a copy of the fixture when it loads.
    stores.inventoryFixture.machine.serialNumber = "PF2ABCDE";
    stores.inventory.refresh();
    auto page = stores.displayPage(panel());
    const auto sections = *page->sections();
    ASSERT_EQ(identifiers(sections), (std::vector<std::string>{"header", "info"}));
    const auto& info = tableOf(sections[1]->items[0]);
    EXPECT_EQ(entry(info, 0, 2), "-");
    // The built-in display has no serial number of its own, so the computer's number from the
    // inventory store appears.
    EXPECT_EQ(entry(info, 0, 3), "PF2ABCDE");
    EXPECT_EQ(entry(info, 1, 0), "Internal");
    EXPECT_EQ(entry(info, 1, 1), "Yes");
    EXPECT_EQ(entry(info, 1, 3), "Yes");
    EXPECT_FALSE(page->headerModel().image->isNull());
}

TEST(DisplayPage, EachAppearanceRefreshesTheCatalogueAndTakesTheDisplaysNewRecord) {
    Stores stores;
    auto page = stores.displayPage(monitor());
    // Changed after the page was built from the old record, so the new name can reach the page
    // only through a catalogue load.
    stores.displayFixture.displays[1].name = "Renamed";
    page->startUpdating();
    EXPECT_EQ(stores.displayLoads, 1);
    EXPECT_EQ(*page->title, "Renamed");

    // A display that has left the catalogue keeps showing its last record.
    stores.displayFixture.displays.pop_back();
    // The monitor was last in the catalogue and is now gone. The second load still happens, but
    // with no matching record the page keeps the renamed one.
    page->startUpdating();
    EXPECT_EQ(stores.displayLoads, 2);
    EXPECT_EQ(page->display().name, "Renamed");
}

TEST(DisplayListEntry, IsACardWhoseDetailIsTheDisplayPage) {
    int selected = 0;
    const DisplayListEntry entry(monitor());
    // Two cells from one entry, one with a selection handler and one without: their identifiers
    // must match, while the handler depends on what the caller passed.
    auto first = entry.cellModel([&] { ++selected; }, {}, {});
    auto second = entry.cellModel({}, {}, {});
    EXPECT_EQ(first->identifier, "display:card1-DP-2");
    EXPECT_EQ(second->identifier, first->identifier);
    EXPECT_EQ(first->cellReuseIdentifier, "CardViewItem");
    EXPECT_EQ(modelOf<CardViewItem>(first).title, QStringLiteral("DELL U2720Q"));
    EXPECT_EQ(modelOf<CardViewItem>(first).subtitle, QStringLiteral("External 27-inch Display"));
    EXPECT_FALSE(modelOf<CardViewItem>(first).badgeText);
    EXPECT_TRUE(first->selectionHandler);
    EXPECT_FALSE(second->selectionHandler);
    auto detail = entry.detailViewController();
    // A borrowed view of the controller, which detail keeps owning. The cast also checks that the
    // detail is a collection page.
    auto* controller = dynamic_cast<CollectionEntitiesViewController*>(detail.get());
    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->entitiesProvider());
    EXPECT_EQ(*controller->entitiesProvider()->identifier, "card1-DP-2");
}

// ---------------------------------------------------------------------------------------------------------------
// The graphics page

TEST(GraphicsPage, ListsTheProcessorsThenTheDisplaysInCatalogueOrder) {
    Stores stores;
    stores.hardware.refresh();
    stores.displays.refresh();
    auto page = std::make_shared<GraphicsEntitiesProvider>(
        GraphicsEntitiesProvider::Dependencies{&stores.hardware, &stores.displays, [](SubRoute) {}});
    EXPECT_EQ(*page->title, "Graphics");
    const auto sections = *page->sections();
    ASSERT_EQ(identifiers(sections), (std::vector<std::string>{"gpu", "display"}));
    // The sizes are asserted before the items are indexed, here and for the displays.
    ASSERT_EQ(sections[0]->items.size(), 2u);
    EXPECT_EQ(modelOf<CardViewItem>(sections[0]->items[0]).title, QStringLiteral("Intel UHD Graphics 630"));
    EXPECT_EQ(modelOf<CardViewItem>(sections[0]->items[0]).subtitle, QStringLiteral("Low-Power Internal GPU"));
    EXPECT_EQ(modelOf<CardViewItem>(sections[0]->items[1]).title, QStringLiteral("AMD Radeon Pro 5500M"));
    EXPECT_EQ(modelOf<CardViewItem>(sections[0]->items[1]).subtitle, QStringLiteral("Internal GPU"));
    ASSERT_EQ(sections[1]->items.size(), 2u);
    EXPECT_EQ(modelOf<CardViewItem>(sections[1]->items[0]).title, QStringLiteral("Built-in Display"));
    EXPECT_EQ(modelOf<CardViewItem>(sections[1]->items[1]).title, QStringLiteral("DELL U2720Q"));
}

// Every identity comes from the data: a rebuild over the same catalogues, by the same page or another, is no change.
TEST(GraphicsPage, ARebuildOfEachPageOverTheSameCataloguesIsAnEmptyDiff) {
    Stores stores;
    stores.hardware.refresh();
    stores.displays.refresh();
    // Holds functions that make the pages rather than the pages themselves, because each case
    // needs a second, independent instance to compare with.
    const std::vector<std::pair<std::string, std::function<std::shared_ptr<CollectionEntitiesProvider>()>>> pages{
        {"graphics",
         [&] {
             return std::make_shared<GraphicsEntitiesProvider>(
                 GraphicsEntitiesProvider::Dependencies{&stores.hardware, &stores.displays, [](SubRoute) {}});
         }},
        {"built-in display", [&] { return stores.displayPage(panel()); }},
        {"external display", [&] { return stores.displayPage(monitor()); }},
    };
    for (const auto& [name, make] : pages) {
        SCOPED_TRACE(name);
        auto page = make();
        const auto first = Snapshot::build(*page->sections());
        // Two empty snapshots would also give an empty diff, so the page must have items for the
        // comparisons to mean anything.
        EXPECT_GT(first->numberOfItems(), 0);
        // First the same page builds its sections again, then a new page does. An identifier taken
        // from an address or a counter would differ in at least one of them and show up as a
        // change.
        EXPECT_TRUE(diff(*first, *Snapshot::build(*page->sections())).isEmpty());
        EXPECT_TRUE(diff(*first, *Snapshot::build(*make()->sections())).isEmpty());
    }
    auto page = std::make_shared<GraphicsEntitiesProvider>(
        GraphicsEntitiesProvider::Dependencies{&stores.hardware, &stores.displays, [](SubRoute) {}});
    EXPECT_EQ(*page->identifier, "graphics");
    const auto sections = *page->sections();
    // The prefix tells a processor's identifier from a display's, so equal raw identifiers in the
    // two sections cannot clash.
    EXPECT_EQ(sections[0]->items[1]->identifier, "gpu:" + test::laptopGPUs()[1].identifier);
    EXPECT_EQ(sections[1]->items[1]->identifier, "display:card1-DP-2");
}

TEST(GraphicsPage, ShowsWhatTheCataloguesHave) {
    Stores stores;
    // Emptied before the first load, so the page is built over a catalogue without processors and
    // must leave out that section altogether.
    stores.hardwareFixture.gpus.clear();
    stores.hardware.refresh();
    stores.displays.refresh();
    auto page = std::make_shared<GraphicsEntitiesProvider>(
        GraphicsEntitiesProvider::Dependencies{&stores.hardware, &stores.displays, [](SubRoute) {}});
    EXPECT_EQ(identifiers(*page->sections()), (std::vector<std::string>{"display"}));
    // The same page sees the change after a refresh. With both catalogues empty, sections is
    // absent rather than an empty list, which is what calls for the empty view.
    stores.displayFixture.displays.clear();
    stores.displays.refresh();
    EXPECT_FALSE(page->sections());  // nothing at all: the page's empty view
}

TEST(GraphicsPage, LoadsTheCataloguesWhenShownAndFollowsTheirChanges) {
    Stores stores;
    auto page = std::make_shared<GraphicsEntitiesProvider>(
        GraphicsEntitiesProvider::Dependencies{&stores.hardware, &stores.displays, [](SubRoute) {}});
    // Building the page loads nothing: before startUpdating both stores are still empty.
    EXPECT_FALSE(page->sections());
    page->startUpdating();
    EXPECT_EQ(stores.displayLoads, 1);
    EXPECT_EQ(identifiers(*page->sections()), (std::vector<std::string>{"gpu", "display"}));
    // A second start must not load again, unlike the display page, which refreshes at each
    // appearance.
    page->startUpdating();
    EXPECT_EQ(stores.displayLoads, 1);  // loaded once
    page->stopUpdating();
}

// Without processors and displays the page says so once none can come: after both loads have ended, or at once
// while the daemon is known not to answer (the loads would wait for it); while they may still come it shows nothing.
TEST(GraphicsPage, WithoutProcessorsOrDisplaysTheEmptyStateShowsOnceNoneCanCome) {
    // Each case combines a daemon status with the number of loads, out of two, that have ended,
    // and says whether the empty state must be up by then.
    const struct Case {
        const char* name;
        DaemonStatus daemon;
        int loadsEnded;
        bool emptyState;
    } cases[] = {
        {"first_check_running", DaemonStatus::loading, 0, false},
        {"connected_catalogues_on_their_way", DaemonStatus::connected, 0, false},
        {"connected_one_catalogue_still_on_its_way", DaemonStatus::connected, 1, false},
        {"no_daemon_set_up", DaemonStatus::notRegistered, 0, true},
        {"daemon_not_found", DaemonStatus::notFound, 0, true},
        {"daemon_not_answering", DaemonStatus::unavailable, 0, true},
        {"both_loaded_with_nothing", DaemonStatus::connected, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the stores and the page because the scheduler below captures it by
        // reference.
        std::vector<std::function<void()>> held;  // the loads' ends, held until the case lets them go
        ShellScheduler scheduler = inlineScheduler();
        // The work runs at once but its completion is kept back, so a load stays under way until
        // the test calls the stored function.
        scheduler.background = [&](std::function<void()> work, std::function<void()> done) {
            work();
            held.push_back(std::move(done));
        };
        HardwareCatalogStore hardware([](std::stop_token) { return HardwareCatalogSnapshot::empty(); }, scheduler, "test");
        DisplayCatalogStore displays([](std::stop_token) { return DisplayCatalogSnapshot::empty(); }, scheduler, "test");
        // Starts as loading, so that the case's status reaches the page as a change after it has
        // started.
        platform::CurrentValueSubject<DaemonStatus> daemon{DaemonStatus::loading};
        auto page = std::make_shared<GraphicsEntitiesProvider>(
            GraphicsEntitiesProvider::Dependencies{&hardware, &displays, [](SubRoute) {}, daemon.publisher()});
        page->startUpdating();
        daemon.send(c.daemon);
        // One held completion for each catalogue. This also protects the indexing in the next
        // line.
        ASSERT_EQ(held.size(), 2u);
        for (int i = 0; i < c.loadsEnded; ++i) held[static_cast<std::size_t>(i)]();
        // Lets updates that were queued on the event loop arrive before the page is examined.
        QCoreApplication::processEvents();
        EXPECT_FALSE(page->sections());
        // The caller owns the returned view, so the unique_ptr deletes it at the end of the case.
        std::unique_ptr<QWidget> empty(page->emptyView());
        ASSERT_NE(empty, nullptr);
        QStringList texts;
        for (auto* label : empty->findChildren<QLabel*>()) texts << label->text();
        // The type and the title are checked separately: while a catalogue may still come, the
        // page must show neither the empty state view nor its text.
        EXPECT_EQ(dynamic_cast<EmptyStateView*>(empty.get()) != nullptr, c.emptyState);
        EXPECT_EQ(texts.contains(QString::fromStdString(LocalizedString::graphicsEmptyTitle())), c.emptyState)
            << texts.join('|').toStdString();
        page->stopUpdating();
    }
}

TEST(GraphicsPage, SelectingACardOpensItsPage) {
    Stores stores;
    stores.hardware.refresh();
    stores.displays.refresh();
    // Collects the routes instead of navigating, so the test can compare what was opened and in
    // which order.
    std::vector<SubRoute> pushed;
    auto page = std::make_shared<GraphicsEntitiesProvider>(GraphicsEntitiesProvider::Dependencies{
        &stores.hardware, &stores.displays, [&](SubRoute route) { pushed.push_back(route); }});
    CollectionEntitiesViewController controller;
    controller.resize(900, 1400);
    controller.setEntitiesProvider(page);
    controller.show();

    // The sections reach the list through the data source's own queue: wait for them, however busy the machine.
    auto* view = controller.collectionView();
    // Positions are section then item, so these are the second processor and the second display.
    // The wait ends as soon as both exist, and 20000 milliseconds is only its upper limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->item({0, 1}) && view->item({1, 1}); }, 20000));
    // The way a click goes: the data source hands the selection to the cell's handler.
    controller.collectionViewDataSource().didSelectItems(*view, {{0, 1}});
    // One item is selected per call, so each card must report its own route.
    controller.collectionViewDataSource().didSelectItems(*view, {{1, 1}});
    QCoreApplication::processEvents();
    // The routes carry the identifiers from the catalogues without the "gpu:" or "display:" prefix
    // of the cells.
    EXPECT_EQ(pushed, (std::vector<SubRoute>{{SubRoute::Kind::gpuEntities, "256"},
                                             {SubRoute::Kind::displayEntities, "card1-DP-2"}}));
}

}  // namespace
}  // namespace korvel
