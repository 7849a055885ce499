/*
 * Tests a list page from the inside out: the coordinator that lays a view over the collection for
 * a state, the provider that gives sections and turns entities into cells, and the controller that
 * joins the two with selection, detail pages, keys and a bottom sheet. A provider's content goes
 * to the data source, and a click travels back from the cell through the provider's callback to
 * the detail presenter. Much of this happens in steps: snapshots arrive later, and overlay and
 * sheet changes are queued. The tests therefore wait or process events first, then advance the
 * hand-driven clock, and check after that.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include <stdexcept>

#include "CollectionTestSupport.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionDataSourceCoordinator.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/FramingControllers.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace korvel {
namespace {

using testing::section;
using testing::TextItem;
using testing::textCell;
using Coordinator = CollectionDataSourceCoordinator;

class CoordinatorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }
    // Each test builds its coordinator on this view as a local, so the coordinator is gone before
    // the view.
    CollectionView view;
};

// From Loading, the first Normal is a change and the second is not. The first failure is the
// second change; the failure that follows carries another exception but counts as the same state,
// so the totals are two changes and one failure view.
TEST_F(CoordinatorTest, StateChangesAreToldOnceAndTwoFailuresCountAsOne) {
    Coordinator coordinator(view, Coordinator::Loading{});
    int changes = 0, failedViews = 0;
    coordinator.callbacks.stateDidChange = [&](const Coordinator::State&) { ++changes; };
    coordinator.callbacks.failedView = [&](std::exception_ptr) {
        ++failedViews;
        return new QWidget;
    };
    coordinator.setState(Coordinator::Normal{});
    coordinator.setState(Coordinator::Normal{});
    EXPECT_EQ(changes, 1);
    coordinator.setState(Coordinator::Failed{std::make_exception_ptr(std::runtime_error("A"))});
    // Kept so that the second failure can be seen to leave this very widget in place.
    QWidget* shown = overlayView(&view);
    ASSERT_NE(shown, nullptr);
    coordinator.setState(Coordinator::Failed{std::make_exception_ptr(std::runtime_error("B"))});
    EXPECT_EQ(overlayView(&view), shown);
    EXPECT_EQ(failedViews, 1);
    EXPECT_EQ(changes, 2);
}

TEST_F(CoordinatorTest, OverlayFollowsTheState) {
    // Starts in a state that would want an overlay, before there is a callback to supply one.
    Coordinator coordinator(view, Coordinator::Empty{});
    EXPECT_EQ(overlayView(&view), nullptr);  // no callbacks yet
    QWidget* empty = nullptr;
    // Makes the widget on the first call and hands out the same one afterwards, so the test can
    // recognise it.
    coordinator.callbacks.emptyView = [&] { return empty ? empty : (empty = new QWidget); };
    EXPECT_EQ(overlayView(&view), nullptr);  // setting callbacks refreshes nothing
    // The detour is needed: the state is already Empty, and setting an equal state changes
    // nothing, so the new callback would not be asked.
    coordinator.setState(Coordinator::Loading{});
    coordinator.setState(Coordinator::Empty{});
    EXPECT_EQ(overlayView(&view), empty);
    coordinator.updateViews();  // the same view again: unchanged
    EXPECT_EQ(overlayView(&view), empty);
    view.show();
    view.resize(300, 200);
    // The overlay follows the view's size and covers all of it.
    EXPECT_TRUE(empty->geometry() == QRect(0, 0, 300, 200));
    coordinator.setState(Coordinator::Loading{});
    EXPECT_EQ(overlayView(&view), nullptr);
    // Cleared before the state returns to Empty, so that state has no view to show and the old
    // widget isn't handed out again.
    coordinator.callbacks.emptyView = nullptr;
    coordinator.setState(Coordinator::Empty{});
    EXPECT_EQ(overlayView(&view), nullptr);
}

// A listed entity with a detail page.
struct Display final : CollectionListable, DetailViewable {
    std::string name;
    explicit Display(std::string n) : name(std::move(n)) {}
    // Copies the whole entity, so whoever keeps the clone is untouched by later changes to the
    // original.
    std::shared_ptr<const CollectionListable> clone() const override { return std::make_shared<Display>(*this); }
    // Of the three actions only the first is used. It may be empty, so it is tested before the
    // call.
    CellModelPtr cellModel(std::function<void()> select, std::function<void()>, std::function<void()>) const override {
        return CollectionViewCellModel::make<TextItem>(
            {.identifier = name, .data = {name, 40},
             .selectionHandler = [select](CollectionView&, const IndexPath&, TextItem&) { if (select) select(); }});
    }
    // The page carries the entity's name as its object name, which lets a test tell whose detail
    // was opened.
    std::unique_ptr<QWidget> detailViewController() const override {
        auto page = std::make_unique<QWidget>();
        page->setObjectName(QString::fromStdString(name));
        return page;
    }
};

// Listable but without a detail page, the counterpart to Display.
struct Plain final : CollectionListable {
    std::shared_ptr<const CollectionListable> clone() const override { return std::make_shared<Plain>(*this); }
    CellModelPtr cellModel(std::function<void()>, std::function<void()>, std::function<void()>) const override {
        return textCell("plain");
    }
};

// Counts the calls the controller makes. Absent content and an empty list are different answers:
// with absent content nothing is applied to the data source, while an empty list is applied as a
// snapshot without sections.
class TestPage : public CollectionEntitiesProvider {
public:
    std::optional<std::vector<SectionPtr>> content;
    int starts = 0, stops = 0, emptyViews = 0, builds = 0;
    std::optional<std::vector<SectionPtr>> sections() override {
        ++builds;
        return content;
    }
    void startUpdating() override { ++starts; }
    void stopUpdating() override { ++stops; }
    QWidget* emptyView() override {
        ++emptyViews;
        return new QWidget;
    }
};

TEST(ProviderTest, BaseDefaultsEqualityAndDetail) {
    testing::ensureApplication();
    CollectionEntitiesProvider page;
    EXPECT_FALSE(page.title);
    EXPECT_EQ(page.navigationBarStyle, CollectionEntitiesProvider::NavigationBarStyle::none);
    EXPECT_EQ(page.selectionStyle, CollectionEntitiesProvider::SelectionStyle::momentary);
    EXPECT_FALSE(page.sections());
    // Each call makes a new widget without an owner, so the test holds both in unique_ptr and
    // compares the addresses.
    std::unique_ptr<QWidget> a(page.emptyView()), b(page.emptyView());
    EXPECT_NE(a, b);
    CollectionEntitiesProvider other;
    // Two pages fresh from the constructor are equal and hash alike; changing the identifier of
    // one is enough to part them.
    EXPECT_TRUE(page == other);
    EXPECT_EQ(page.hash(), other.hash());
    other.identifier = "x";
    EXPECT_FALSE(page == other);
    // Whether an entity has a detail page depends on its type: Plain gives null, so the caller
    // must be ready for no page at all.
    EXPECT_EQ(page.showDetail(Plain{}), nullptr);
    EXPECT_NE(page.showDetail(Display{"d"}), nullptr);
}

// The cell has to carry a copy of the entity but no ownership of the page. The first click must
// answer with the name from before the change, and the second, after the page has gone, must do
// nothing, although the cell is still in the list.
TEST(ProviderTest, CellsSelectAnEntityCopyAndNothingOnceThePageIsGone) {
    testing::ensureApplication();
    auto page = std::make_shared<CollectionEntitiesProvider>();
    std::string selected;
    // The cast to a reference throws if something other than a Display arrives.
    page->callbacks.didSelectEntity = [&](const CollectionListable& e) { selected = dynamic_cast<const Display&>(e).name; };
    Display entity("screen");
    auto cell = page->cellModel(entity);
    entity.name = "changed";
    CollectionView view;
    CollectionViewDataSource dataSource;
    dataSource.setup(view);
    // A click needs an item that is really laid out, so the view gets a size and is shown before
    // the snapshot is applied.
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(testing::applyAndWait(dataSource, {section("s", {cell})}));
    view.clickItem({0, 0});
    EXPECT_EQ(selected, "screen");
    // Emptied so that a second selection of the same name couldn't pass unnoticed.
    selected.clear();
    page.reset();
    view.clickItem({0, 0});
    EXPECT_EQ(selected, "");
}

class PageControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }
    void SetUp() override {
        platform::AnimationClock::setShared(clock);
        page = std::make_shared<TestPage>();
        page->title = "Displays";
        // The sheet tests work with this height: a sheet of height h must end up with its top at
        // 400 - h.
        controller.resize(500, 400);
    }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }
    // Redraws and waits until the data source shows what the page gave, then lets the queued overlay step run.
    void update() {
        // Kept for comparison: the data source publishes a new snapshot object, so a different
        // pointer means that the update has arrived.
        const SnapshotPtr before = controller.collectionViewDataSource().currentSnapshot();
        controller.updateViewsForCurrentState(false);
        // With absent content no snapshot will come, and waiting for one would use up the full 20
        // seconds.
        if (page->content) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return controller.collectionViewDataSource().currentSnapshot() != before; }, 20000));
        }
        QCoreApplication::processEvents();
    }
    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    std::shared_ptr<TestPage> page;
    // Declared after the page, so it is destroyed first, while the fixture still holds the
    // provider.
    CollectionEntitiesViewController controller;
};

// The page asks for an empty view once for absent content and once for the empty list, which makes
// 2. While the overlay is up the list can't be scrolled; the first real section takes the overlay
// away and gives scrolling back.
TEST_F(PageControllerTest, EmptyContentIsCoveredAndStopsScrollingUntilContentComes) {
    controller.setEntitiesProvider(page);  // sections absent: nothing applied
    EXPECT_EQ(controller.windowTitle(), "Displays");
    EXPECT_EQ(page->collectionViewController, &controller);
    // The overlay is put up in a queued step, so it isn't there to be found before the events have
    // run.
    QCoreApplication::processEvents();
    EXPECT_NE(overlayView(&controller), nullptr);
    EXPECT_FALSE(controller.collectionView()->scrollEnabled());
    page->content = std::vector<SectionPtr>{};
    update();
    EXPECT_EQ(page->emptyViews, 2);  // each update replaces the overlay with the page's new view
    page->content = std::vector<SectionPtr>{section("s", {textCell("a")})};
    update();
    EXPECT_EQ(overlayView(&controller), nullptr);
    EXPECT_TRUE(controller.collectionView()->scrollEnabled());
}

// The binding goes both ways: the controller holds the provider, and the provider points back to
// its controller.
TEST_F(PageControllerTest, TheListSceneMakesAPageBoundToItsProvider) {
    auto made = StoryboardScene::instantiate<StoryboardScene::CollectionEntities>(page);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->entitiesProvider(), page);
    EXPECT_EQ(page->collectionViewController, made.get());
    EXPECT_EQ(made->windowTitle(), "Displays");
}

TEST_F(PageControllerTest, EveryPageBuildsItsSectionsAgainWhenTheAppearanceTurns) {
    // A page follows the appearance without asking for it, however it was made.
    std::unique_ptr<CollectionEntitiesViewController> made(pages::pageController(page));
    EXPECT_EQ(made->entitiesProvider(), page);
    // Gone before the fixture's controller takes the same provider, so the builds counted below
    // come from one controller.
    made.reset();
    controller.setEntitiesProvider(page);
    page->content = std::vector<SectionPtr>{section("s", {textCell("a")})};
    update();
    // The program's appearance turns light to dark and back, as the desktop or the theme setting turns it.
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    // The service takes ownership of the source; this pointer remains for turning the scheme and
    // is valid until the service is removed at the end.
    auto* desktop = source.get();
    // Starts from light, so the first turn to dark is a real change. The service is installed
    // after the page was bound, so the page has to follow one that comes later too.
    desktop->set(platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    for (const auto scheme : {platform::ColorSchemePreference::dark, platform::ColorSchemePreference::light}) {
        // Only growth is checked, since the builds add up over the test and one turn may cause
        // more than one.
        const int before = page->builds;
        desktop->set(scheme);
        QCoreApplication::processEvents();
        EXPECT_GT(page->builds, before) << (scheme == platform::ColorSchemePreference::dark ? "to dark" : "to light");
    }
    // The service is shared by the whole process; removing it keeps the scheme out of the tests
    // that follow.
    platform::AppearanceService::setShared(nullptr);
}

// Binding the provider starts nothing by itself. Show, hide, show gives start, stop, start.
TEST_F(PageControllerTest, ShowingAndHidingStartsAndStopsThePageInTurn) {
    controller.setEntitiesProvider(page);
    controller.show();
    controller.hide();
    controller.show();
    EXPECT_EQ(page->starts, 2);
    EXPECT_EQ(page->stops, 1);
}

// One row per style, with the three switches it must set on the list and its data source.
struct SelectionStyleCase {
    const char* name;
    CollectionEntitiesProvider::SelectionStyle style;
    bool selectable, multiple, momentary;
};
// The fixture already derives from ::testing::Test, so the parameter comes in through the
// interface alone; TestWithParam would add a second Test base.
class SelectionStyleTest : public PageControllerTest, public ::testing::WithParamInterface<SelectionStyleCase> {};
TEST_P(SelectionStyleTest, AppliesTheStyleToTheEngine) {
    const auto& c = GetParam();
    // Set before the binding, which is when the controller passes the style on.
    page->selectionStyle = c.style;
    controller.setEntitiesProvider(page);
    EXPECT_EQ(controller.collectionView()->isSelectable(), c.selectable);
    EXPECT_EQ(controller.collectionView()->allowsMultipleSelection(), c.multiple);
    EXPECT_EQ(controller.collectionViewDataSource().momentarySelection, c.momentary);
}
// Only Single and Multiple keep a selection, so only they turn the momentary flag off. None can't
// be selected at all and leaves the flag on.
INSTANTIATE_TEST_SUITE_P(Styles, SelectionStyleTest,
                         ::testing::Values(SelectionStyleCase{"Momentary", CollectionEntitiesProvider::SelectionStyle::momentary, true, false, true},
                                           SelectionStyleCase{"Single", CollectionEntitiesProvider::SelectionStyle::single, true, false, false},
                                           SelectionStyleCase{"Multiple", CollectionEntitiesProvider::SelectionStyle::multiple, true, true, false},
                                           SelectionStyleCase{"None", CollectionEntitiesProvider::SelectionStyle::none, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// When its view loads, the controller puts its own callback in place of the one set here, and that
// callback asks the provider for the detail page and hands it to the presenter. A callback set
// afterwards stays, so a page that wants its own must set it after loading.
TEST_F(PageControllerTest, SelectingAListedDisplayOpensItsDetailPage) {
    page->callbacks.didSelectEntity = [](const CollectionListable&) { FAIL() << "replaced when the view loads"; };
    std::unique_ptr<QWidget> presented;
    // The presenter receives ownership of the page; dropping the pointer would delete it.
    controller.setDetailPresenter([&](std::unique_ptr<QWidget> detail) { presented = std::move(detail); });
    page->content = std::vector<SectionPtr>{section("s", {page->cellModel(Display{"Studio Display"})})};
    controller.setEntitiesProvider(page);
    controller.show();
    update();
    controller.collectionView()->clickItem({0, 0});
    ASSERT_NE(presented, nullptr);
    EXPECT_EQ(presented->objectName(), "Studio Display");
    // Set after the view loaded: kept.
    bool own = false;
    page->callbacks.didSelectEntity = [&](const CollectionListable&) { own = true; };
    controller.collectionView()->clickItem({0, 0});
    EXPECT_TRUE(own);
}

TEST_F(PageControllerTest, APageIsDrivenByKeysAlone) {
    std::vector<QString> opened;
    controller.setDetailPresenter([&](std::unique_ptr<QWidget> detail) { opened.push_back(detail->objectName()); });
    page->content = std::vector<SectionPtr>{section(
        "s", {page->cellModel(Display{"One"}), page->cellModel(Display{"Two"}), page->cellModel(Display{"Three"})})};
    controller.setEntitiesProvider(page);
    controller.show();
    update();
    controller.activateWindow();
    // Keyboard focus goes to a widget of the active window, so Tab would lead nowhere before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&controller));
    // Clears whatever took the focus on showing, so that Tab starts from nowhere and has to reach
    // the list itself.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QTest::keyClick(&controller, Qt::Key_Tab);
    CollectionView* list = controller.collectionView();
    ASSERT_TRUE(list->hasFocus());
    // Arriving by Tab puts the current position on the first row.
    EXPECT_EQ(list->currentIndexPath(), (IndexPath{0, 0}));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(opened.empty());  // moving opens nothing
    // Down has moved to the second row, so Return opens "Two"; End then goes to the last row and
    // Space opens "Three".
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(opened, (std::vector<QString>{"Two", "Three"}));
}

TEST_F(PageControllerTest, SheetSlidesInOverTheBottomAndItsInsetGoesAfterItHid) {
    controller.setEntitiesProvider(page);
    controller.show();
    auto* content = new QWidget;
    // The fixed size makes the sheet's height predictable; h comes out above 60 because the sheet
    // adds room of its own around the content.
    content->setFixedSize(200, 60);
    controller.showSheet(content);
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller.isSheetPresented());
    // The page's one sheet, at the size of what it shows.
    ASSERT_NE(controller.sheet(), nullptr);
    const int h = controller.sheet()->sizeForContent(QSize(200, 60)).height();
    EXPECT_GT(h, 60);
    // The inset is there in full before the clock has moved, so the list makes room at the start
    // of the slide, not at its end.
    EXPECT_DOUBLE_EQ(controller.collectionView()->bottomContentInset(), h);
    controller.showSheet(new QWidget);  // already shown: nothing changes
    clock->advance(0.5);
    // The sheet stands on the page's bottom edge, and at the height of the first content: the
    // second request has changed nothing.
    EXPECT_EQ(controller.sheet()->geometry().top(), 400 - h);
    EXPECT_EQ(controller.sheet()->geometry().center().x(), controller.rect().center().x());
    EXPECT_EQ(content->window(), controller.window());
    controller.hideSheet();
    QCoreApplication::processEvents();
    // A tenth of a second in, the sheet is still leaving and the inset holds. At three tenths it
    // has gone, and the inset with it.
    clock->advance(0.1);
    EXPECT_DOUBLE_EQ(controller.collectionView()->bottomContentInset(), h);
    clock->advance(0.2);
    EXPECT_DOUBLE_EQ(controller.collectionView()->bottomContentInset(), 0);
    EXPECT_FALSE(controller.sheet()->isVisible());
}

TEST_F(PageControllerTest, SheetLiftsTheEndOfTheListAboveItselfAndLetsItBackDown) {
    std::vector<CellModelPtr> cells;
    for (int i = 0; i < 20; ++i) cells.push_back(textCell("row " + std::to_string(i)));  // 800 points of rows
    page->content = std::vector<SectionPtr>{section("s", std::move(cells))};
    controller.setEntitiesProvider(page);
    controller.show();
    update();
    auto* list = controller.collectionView();
    // Twenty rows of 40 in a page 400 high end well before 1000, so the list stops at its end and
    // the real offset is read back.
    list->setScrollOffset(1000);  // the end of the list at the bottom edge
    const double end = list->scrollOffset();
    // If the list didn't scroll, there would be no end to lift and the checks below would prove
    // nothing.
    ASSERT_GT(end, 0);
    auto* content = new QWidget;
    content->setFixedSize(300, 60);
    controller.showSheet(content);
    QCoreApplication::processEvents();
    clock->advance(1);
    const double h = controller.sheet()->height();
    EXPECT_DOUBLE_EQ(list->scrollOffset(), end + h);  // the last row sits right above the sheet

    controller.hideSheet();
    QCoreApplication::processEvents();
    clock->advance(1);
    EXPECT_DOUBLE_EQ(list->bottomContentInset(), 0);
    // The offset returns with the inset; keeping the lifted one would leave the list scrolled past
    // its last row.
    EXPECT_DOUBLE_EQ(list->scrollOffset(), end);
}

// With nothing to show there must be no inset either, or the list would end in an empty strip.
TEST_F(PageControllerTest, ASheetWithoutAViewIsNeverRaised) {
    controller.setEntitiesProvider(page);
    controller.show();
    controller.showSheet(nullptr);
    QCoreApplication::processEvents();
    clock->advance(1);
    EXPECT_FALSE(controller.isSheetPresented());
    EXPECT_DOUBLE_EQ(controller.collectionView()->bottomContentInset(), 0);
}

// Two ways back from hiding. Asked for again in mid-leave, the same sheet returns, and the end of
// the interrupted slide must not take it or its inset away later. Asked for after it has gone, it
// takes a new view and drops the old.
TEST_F(PageControllerTest, SheetShownAgainWhileLeavingStaysWithItsInsetAndANewViewReplacesTheOld) {
    controller.setEntitiesProvider(page);
    controller.show();
    auto* first = new QWidget;
    first->setFixedSize(200, 60);
    controller.showSheet(first);
    QCoreApplication::processEvents();
    clock->advance(1);
    const int h = controller.sheet()->height();
    controller.hideSheet();
    QCoreApplication::processEvents();
    // Early in the slide: the sheet test above still finds the inset in place at 0.1 seconds.
    clock->advance(0.05);
    controller.showSheet(first);  // asked again before the sheet has gone
    QCoreApplication::processEvents();
    clock->advance(1);
    EXPECT_TRUE(controller.isSheetPresented());
    EXPECT_TRUE(controller.sheet()->isVisible());
    EXPECT_EQ(controller.sheet()->parentWidget(), &controller);
    EXPECT_EQ(controller.sheet()->geometry().top(), 400 - h);
    EXPECT_DOUBLE_EQ(controller.collectionView()->bottomContentInset(), h);

    // Once gone, a new view takes the old one's place and the page lets the old one go.
    controller.hideSheet();
    QCoreApplication::processEvents();
    clock->advance(1);
    // The second half needs a sheet that has really gone, because a new view is ignored while one
    // is still shown.
    ASSERT_FALSE(controller.isSheetPresented());
    // Shows the deletion of the old view without touching freed memory.
    QPointer<QWidget> old = first;
    auto* second = new QWidget;
    // Another size than the first view's, so a sheet that kept its old measure would be noticed.
    second->setFixedSize(300, 40);
    controller.showSheet(second);
    QCoreApplication::processEvents();
    // The old view is released by deferred deletion, which has to be delivered by hand here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clock->advance(1);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(controller.sheet()->size(), controller.sheet()->sizeForContent(QSize(300, 40)));
    EXPECT_DOUBLE_EQ(controller.collectionView()->bottomContentInset(), controller.sheet()->height());
}

}  // namespace
}  // namespace korvel
