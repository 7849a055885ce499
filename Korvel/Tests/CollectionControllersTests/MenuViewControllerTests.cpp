#include <gtest/gtest.h>

#include <QPainter>

#include "ControllerTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/SupplementaryViews.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/MenuSearchItems.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/MenuViewController.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace korvel {
namespace {

using State = MenuViewController::State;

QImage squareIcon(QColor colour) {
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(4, 4, 12, 12), colour);
    return image;
}

MenuSection section(const QString& title, std::vector<MenuItem> items, bool header = true) {
    return MenuSection({.title = title, .menuItems = std::move(items), .showsHeader = header});
}

std::vector<MenuItem> rows(int count) {
    std::vector<MenuItem> items;
    for (int i = 0; i < count; ++i) items.emplace_back(MenuItem::Arguments{.title = QString("Row %1").arg(i)});
    return items;
}

class MenuViewControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }

    void SetUp() override {
        menu.resize(240, 600);
        menu.callbacks.stateDidChange = [this](const State& s) {
            ++stateChanges;
            lastState = s;
        };
        menu.callbacks.dataSourceDidUpdate = [this] { ++updates; };
        menu.show();
    }

    /// Writes a state and waits until the list was rebuilt from it.
    void setAndWait(State state) {
        const int before = updates;
        menu.setState(std::move(state));
        ASSERT_TRUE(testing::eventually([&] { return updates > before; }));
    }
    items::MenuViewItem* item(const IndexPath& path) {
        menu.collectionView()->layoutNow();
        return dynamic_cast<items::MenuViewItem*>(menu.collectionView()->item(path));
    }
    std::vector<IndexPath> selection() const { return menu.collectionView()->selectionIndexPaths(); }

    MenuViewController menu;
    int stateChanges = 0;
    int updates = 0;
    std::optional<State> lastState;
};

TEST_F(MenuViewControllerTest, EqualStatesDoNothingAndASelectionAloneRebuildsNothing) {
    setAndWait({.menuSections = {section("Hardware", rows(3))}});
    EXPECT_EQ(stateChanges, 1);
    menu.setState({.menuSections = {section("Hardware", rows(3))}});
    testing::settle();
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(updates, 1);

    menu.updateState([](State& s) { s.selectedMenuItem = s.menuSections[0].menuItems[1]; });
    testing::settle();
    EXPECT_EQ(stateChanges, 2);
    EXPECT_EQ(updates, 1);  // no rebuild
    ASSERT_TRUE(lastState && lastState->selectedMenuItem);
    EXPECT_EQ(lastState->selectedMenuItem->identifier, "Row 1");
    // The owner's selection does not move the visible one.
    EXPECT_TRUE(selection().empty());
}

TEST_F(MenuViewControllerTest, EnablementOrIconAloneRebuildsTheRows) {
    auto disabled = rows(2);
    disabled[1].isEnabled = false;
    setAndWait({.menuSections = {section("Hardware", disabled)}});
    ASSERT_NE(item({0, 1}), nullptr);
    EXPECT_DOUBLE_EQ(item({0, 1})->titleOpacity(), 0.5);
    ASSERT_TRUE(testing::clickItem(*menu.collectionView(), {0, 1}));
    EXPECT_TRUE(selection().empty());  // a disabled row is never selected

    // Only the enablement changes: the rows are equal by their identity, yet the list is rebuilt.
    auto enabled = disabled;
    enabled[1].isEnabled = true;
    ASSERT_TRUE(enabled[1] == disabled[1]);
    const int changes = stateChanges;
    setAndWait({.menuSections = {section("Hardware", enabled)}});
    EXPECT_EQ(stateChanges, changes + 1);
    EXPECT_DOUBLE_EQ(item({0, 1})->titleOpacity(), 1.0);
    ASSERT_TRUE(testing::clickItem(*menu.collectionView(), {0, 1}));
    EXPECT_EQ(selection(), (std::vector<IndexPath>{{0, 1}}));
    ASSERT_TRUE(menu.state().selectedMenuItem);
    EXPECT_EQ(menu.state().selectedMenuItem->identifier, "Row 1");

    // Only the icon changes: the row shows the new one.
    auto withIcon = enabled;
    withIcon[0].icon = squareIcon(Qt::red);
    setAndWait({.menuSections = {section("Hardware", withIcon)}, .selectedMenuItem = menu.state().selectedMenuItem});
    ASSERT_NE(item({0, 0}), nullptr);
    EXPECT_FALSE(item({0, 0})->imageView()->pixmap().isNull());
    auto otherIcon = withIcon;
    otherIcon[0].icon = squareIcon(Qt::blue);
    const int before = updates;
    setAndWait({.menuSections = {section("Hardware", otherIcon)}, .selectedMenuItem = menu.state().selectedMenuItem});
    EXPECT_EQ(updates, before + 1);
}

struct RestoreCase {
    const char* name;
    int rowsAfter;
    std::vector<IndexPath> selected;
};

class MenuSelectionRestoreTest : public MenuViewControllerTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(MenuSelectionRestoreTest, SelectedPlaceSurvivesARebuildThatStillHasIt) {
    const auto& c = GetParam();
    setAndWait({.menuSections = {section("Hardware", rows(5))}});
    ASSERT_TRUE(testing::clickItem(*menu.collectionView(), {0, 3}));
    ASSERT_EQ(selection(), (std::vector<IndexPath>{{0, 3}}));
    auto renamed = rows(c.rowsAfter);
    for (auto& r : renamed) r.title += " (new)";
    setAndWait({.menuSections = {section("Hardware", renamed)}, .selectedMenuItem = menu.state().selectedMenuItem});
    // The selection is restored on a later turn than the update report.
    if (c.selected.empty()) {
        testing::settle();
        EXPECT_TRUE(selection().empty());
    } else {
        EXPECT_TRUE(testing::eventually([&] { return selection() == c.selected; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Rebuilds, MenuSelectionRestoreTest,
                         ::testing::Values(RestoreCase{"FourRowsKeepIndexThree", 4, {{0, 3}}},
                                           RestoreCase{"ThreeRowsSelectNothing", 3, {}}),
                         [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

TEST_F(MenuViewControllerTest, RefusingHandlerKeepsTheSelectedItemAndHandlersSeeTheCurrentOne) {
    std::vector<std::string> asked;
    auto items = rows(3);
    items[2].selectionHandler = [&](const std::optional<MenuItem>& current, const MenuItem& item) {
        asked.push_back((current ? current->identifier : std::string("none")) + " -> " + item.identifier);
        return false;
    };
    setAndWait({.menuSections = {section("Hardware", items)}});
    ASSERT_TRUE(testing::clickItem(*menu.collectionView(), {0, 0}));
    ASSERT_TRUE(menu.state().selectedMenuItem);
    EXPECT_EQ(menu.state().selectedMenuItem->identifier, "Row 0");
    ASSERT_TRUE(testing::clickItem(*menu.collectionView(), {0, 2}));
    EXPECT_EQ(asked, std::vector<std::string>{"Row 0 -> Row 2"});
    EXPECT_EQ(menu.state().selectedMenuItem->identifier, "Row 0");
}

TEST_F(MenuViewControllerTest, HeadersOnlyWhereAskedAndBottomSectionsFollowTheTopOnes) {
    State state{.menuSections = {section("Hardware", rows(2)), section("Hidden", rows(1), false)},
                .bottomSections = {section("Settings", rows(2))}};
    setAndWait(state);
    auto* header = dynamic_cast<SidebarMenuHeaderView*>(menu.collectionView()->supplementaryView("header", 0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel->text(), "Hardware");
    EXPECT_EQ(menu.collectionView()->supplementaryView("header", 1), nullptr);
    auto lastOfFirst = menu.collectionView()->frameForItem({0, 1});
    auto firstOfSecond = menu.collectionView()->frameForItem({1, 0});
    ASSERT_TRUE(lastOfFirst && firstOfSecond);
    EXPECT_DOUBLE_EQ(firstOfSecond->top(), lastOfFirst->bottom());  // no band for the missing header
    EXPECT_EQ(menu.collectionView()->supplementaryView("header", 2), nullptr);
    const auto& snapshot = menu.dataSource().currentSnapshot();
    ASSERT_EQ(snapshot->numberOfSections(), 3);
    // The bottom section sits at the bottom of the visible area, its rows together.
    auto bottom = menu.collectionView()->frameForItem({2, 0});
    auto last = menu.collectionView()->frameForItem({2, 1});
    ASSERT_TRUE(bottom && last);
    EXPECT_GT(bottom->top(), menu.collectionView()->viewport()->height() / 2);
    EXPECT_DOUBLE_EQ(last->top(), bottom->bottom());
    EXPECT_LE(last->bottom(), menu.collectionView()->viewport()->height());

    menu.selectItem(1);
    EXPECT_EQ(selection(), (std::vector<IndexPath>{{0, 1}}));
    EXPECT_FALSE(menu.state().selectedMenuItem);  // selecting this way runs no handler
}

TEST_F(MenuViewControllerTest, TheChosenPlaceNotTheChosenRowIsWhatARebuildKeeps) {
    setAndWait({.menuSections = {section("Hardware", rows(5))}});
    ASSERT_TRUE(testing::clickItem(*menu.collectionView(), {0, 3}));
    // A row comes in at the top: "Row 3" keeps its identity one place lower, yet the chosen place stays.
    auto shifted = rows(5);
    shifted.insert(shifted.begin(), MenuItem({.title = "New"}));
    setAndWait({.menuSections = {section("Hardware", shifted)}, .selectedMenuItem = menu.state().selectedMenuItem});
    testing::settle();
    EXPECT_EQ(selection(), (std::vector<IndexPath>{{0, 3}}));
}

TEST_F(MenuViewControllerTest, RowsAreKnownByTheirDataSoAnUnchangedRebuildKeepsEveryRowWidget) {
    setAndWait({.menuSections = {section("Hardware", rows(3)), section("Storage", rows(2))}});
    // Rows of the same name in two sections are two rows, and headers are named after their sections.
    const auto& snapshot = menu.dataSource().currentSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->numberOfItems(), 5);
    ASSERT_NE(menu.collectionView()->supplementaryView("header", 1), nullptr);
    const auto& sections = menu.dataSource().sections();
    ASSERT_EQ(sections.size(), 2u);
    ASSERT_TRUE(sections[1]->header);
    EXPECT_EQ(sections[1]->header->identifier, "Storage");
    QWidget* first = item({0, 0});
    ASSERT_NE(first, nullptr);
    const int before = updates;
    menu.reloadSections(true);
    ASSERT_TRUE(testing::eventually([&] { return updates > before; }));
    EXPECT_EQ(item({0, 0}), first);

    // A row that keeps its identifier and changes its title is set up again in its own widget.
    auto renamed = rows(3);
    renamed[0] = MenuItem({.identifier = "Row 0", .title = "Processor"});
    setAndWait({.menuSections = {section("Hardware", renamed), section("Storage", rows(2))}});
    EXPECT_EQ(item({0, 0}), first);
    EXPECT_EQ(item({0, 0})->textField()->text(), "Processor");
}

TEST_F(MenuViewControllerTest, TheFirstBuildIsNotAnimatedAndLaterOnesAre) {
    auto clock = std::make_shared<platform::TestAnimationClock>();  // time moves only when told
    platform::AnimationClock::setShared(clock);
    platform::ScopedMotionPreference motion(true);
    setAndWait({.menuSections = {section("Hardware", rows(2))}});  // done without the clock moving
    QWidget* first = item({0, 0});
    ASSERT_NE(first, nullptr);
    const int shownTop = first->geometry().top();

    auto more = rows(2);
    more.insert(more.begin(), MenuItem({.title = "New"}));
    const int before = updates;
    menu.setState({.menuSections = {section("Hardware", more)}});
    ASSERT_TRUE(testing::eventually([&] {
        const auto& snapshot = menu.dataSource().currentSnapshot();
        return snapshot && snapshot->numberOfItems() == 3;
    }));
    testing::settle();
    // The kept row starts from where it was shown, and the update is reported once it got there.
    EXPECT_EQ(first->geometry().top(), shownTop);
    EXPECT_EQ(updates, before);
    clock->advance(0.3);
    EXPECT_TRUE(testing::eventually([&] { return updates > before; }));
    EXPECT_GT(first->geometry().top(), shownTop);
    platform::AnimationClock::setShared(nullptr);
}

TEST_F(MenuViewControllerTest, KeysChooseRowsAndTheListIsNamed) {
    setAndWait({.menuSections = {section("Hardware", rows(3))}});
    EXPECT_EQ(menu.collectionView()->accessibleName(), "Menu");
    menu.activateWindow();
    menu.collectionView()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(menu.collectionView(), Qt::Key_Down);
    QTest::keyClick(menu.collectionView(), Qt::Key_Return);
    ASSERT_TRUE(menu.state().selectedMenuItem);
    EXPECT_EQ(menu.state().selectedMenuItem->identifier, "Row 1");
}

TEST(MenuModelTest, ItemsAreEqualByIdentifierTitleAndStateAlone) {
    MenuItem plain({.title = "Storage"});
    MenuItem explicitly({.identifier = "Storage", .title = "Storage", .icon = squareIcon(Qt::red), .isEnabled = false,
                         .selectionHandler = [](const std::optional<MenuItem>&, const MenuItem&) { return false; }});
    MenuItem loading({.title = "Storage", .state = MenuItem::State::loading});
    MenuItem other({.identifier = "disk", .title = "Storage"});
    EXPECT_EQ(plain.identifier, "Storage");
    EXPECT_TRUE(plain == explicitly);
    EXPECT_EQ(plain.hash(), explicitly.hash());
    EXPECT_FALSE(plain.looksLike(explicitly));
    EXPECT_FALSE(plain == loading);
    EXPECT_FALSE(plain == other);
    MenuSection a({.title = "Devices", .menuItems = {plain}});
    MenuSection b({.identifier = "Devices", .title = "Devices", .menuItems = {explicitly}});
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(menuSectionsLookAlike({a}, {b}));
    EXPECT_TRUE(menuSectionsLookAlike({a}, {a}));
}

TEST(MenuLoadTest, StateGivenBeforeTheViewLoadsShowsWhenItLoads) {
    testing::ensureApplication();
    MenuViewController menu;
    int changes = 0;
    menu.callbacks.stateDidChange = [&](const State&) { ++changes; };
    menu.setState({.menuSections = {section("Hardware", rows(2))}});
    EXPECT_EQ(changes, 0);
    menu.resize(240, 400);
    menu.show();
    ASSERT_TRUE(testing::eventually([&] {
        const auto& snapshot = menu.dataSource().currentSnapshot();
        return snapshot && snapshot->numberOfItems() == 2;
    }));
}

}  // namespace
}  // namespace korvel
