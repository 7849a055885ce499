/*
 * Runs real card, spacer, search and outline items through a data source into a collection view
 * and checks what the resulting items show. Each test builds typed cell models, hands them to the
 * fixture, which applies them as one section and waits for completion, then fetches the live items
 * by row to read their state. The view and data source are shared by the steps within a test, so a
 * second apply updates what the first one left.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "ControllerTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/CardItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/OutlineViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/MenuSearchItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ResultRowItems.hpp"

namespace korvel {
namespace {

// The typed road of a real item through a data source: registration, the page's configurator before the
// item's set-up, the typed handlers, and the per-class set-up exceptions.
class TypedConfigurationTest : public ::testing::Test {
protected:
    // The view is a fixture member and is constructed before SetUp runs, so the application has to
    // exist by then; creating it in SetUp would be too late for a widget.
    static void SetUpTestSuite() { testing::ensureApplication(); }
    void SetUp() override {
        view.resize(600, 800);
        dataSource.setup(view);
        dataSource.momentarySelection = false;
    }
    // The completion sets the flag while the wait polls it, so false means the apply did not
    // complete in time. The section is "s" on each call, which makes a repeated apply an update of
    // the same section.
    bool applyAndWait(std::vector<CellModelPtr> cells) {
        bool done = false;
        dataSource.apply({testing::rowsSection("s", std::move(cells))}, false, [&] { done = true; });
        return testing::eventually([&] { return done; });
    }
    // Lays out first so that pending changes have reached the items. The result is null both for a
    // row without an item and for an item of another class, so test it before use.
    template <class C>
    C* itemAt(int index) {
        view.layoutNow();
        return dynamic_cast<C*>(view.item({0, index}));
    }

    // Declared before the data source that is set up on it, so it is destroyed after it.
    CollectionView view;
    CollectionViewDataSource dataSource;
};

TEST_F(TypedConfigurationTest, SetupHasTheLastWordOverThePageConfigurator) {
    std::vector<std::string> order;
    auto card = CollectionViewCellModel::make<items::CardViewItem>(
        {.identifier = "card",
         .data = {QString("From the model"), std::nullopt, std::nullopt, std::nullopt},
         .cellConfigurator = [&](CollectionView&, items::CardViewItem& item, CollectionViewCellModel&) {
             item.titleLabel()->setText("From the page");
             item.subtitleLabel()->setText("Page only");
             order.push_back("page");
         },
         .selectionHandler = [&](CollectionView&, const IndexPath& path, items::CardViewItem& item) {
             order.push_back("selected " + std::to_string(path.item) + " " + item.titleLabel()->text().toStdString());
         }});
    // Registration happens as part of applying the model; the test never registers the class
    // itself.
    EXPECT_FALSE(view.isItemRegistered("CardViewItem"));
    ASSERT_TRUE(applyAndWait({card}));
    EXPECT_TRUE(view.isItemRegistered("CardViewItem"));
    auto* item = itemAt<items::CardViewItem>(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->titleLabel()->text(), "From the model");
    ASSERT_TRUE(testing::clickItem(view, {0, 0}));
    // The single "page" entry shows that the configurator ran once and that the click did not run
    // it again. The handler reads the label after set-up, hence the model's title.
    EXPECT_EQ(order, (std::vector<std::string>{"page", "selected 0 From the model"}));
}

TEST_F(TypedConfigurationTest, SpacerAndSearchRowsTakeOnlyTheirFlags) {
    auto spacer = CollectionViewCellModel::make<items::SpacerViewItem>({.identifier = "spacer", .data = {12, false}});
    auto search = CollectionViewCellModel::make<items::SearchViewItem>({.identifier = "search", .data = {true}});
    ASSERT_TRUE(applyAndWait({spacer, search}));
    auto* shownSpacer = itemAt<items::SpacerViewItem>(0);
    auto* shownSearch = itemAt<items::SearchViewItem>(1);
    ASSERT_TRUE(shownSpacer && shownSearch);
    // isHidden reads the item's own flag, so the check does not need the window on screen as
    // isVisible would.
    EXPECT_TRUE(shownSpacer->separatorView()->isHidden());
    EXPECT_TRUE(shownSearch->isEnabled);
    // Configured again under the same identities with the other flags, in place.
    ASSERT_TRUE(applyAndWait({CollectionViewCellModel::make<items::SpacerViewItem>({.identifier = "spacer", .data = {12, true}}),
                              CollectionViewCellModel::make<items::SearchViewItem>({.identifier = "search", .data = {false}})}));
    // The same pointer proves the item was reused, not rebuilt.
    EXPECT_EQ(itemAt<items::SpacerViewItem>(0), shownSpacer);
    EXPECT_FALSE(shownSpacer->separatorView()->isHidden());
    EXPECT_FALSE(shownSearch->isEnabled);
    // A spacer is never selected.
    ASSERT_TRUE(testing::clickItem(view, {0, 0}));
    EXPECT_TRUE(view.selectionIndexPaths().empty());
}

TEST_F(TypedConfigurationTest, OutlineRowsOfResultItemsAreIndentedByDepthAndShowWhetherTheyExpand) {
    auto file = OutlineViewCellModel::make<items::ApplicationFileViewItem>(
        {.identifier = "file", .data = {"Preferences.json", "4 KB"}});
    auto group = OutlineViewCellModel::make<items::ApplicationResourceGroupViewItem>(
        {.identifier = "group", .children = {file}, .isExpanded = true, .data = {"Settings", "4 KB"}});
    auto lone = OutlineViewCellModel::make<items::ApplicationResourceGroupViewItem>(
        {.identifier = "lone", .data = {"Caches", "0 KB"}});
    // Two roots flatten to three rows: group at 0, its file at 1, lone at 2.
    ASSERT_TRUE(applyAndWait({group, lone}));
    auto* shownGroup = itemAt<items::ApplicationResourceGroupViewItem>(0);
    auto* shownFile = itemAt<items::ApplicationFileViewItem>(1);
    auto* shownLone = itemAt<items::ApplicationResourceGroupViewItem>(2);
    ASSERT_TRUE(shownGroup && shownFile && shownLone) << "the expanded group's child follows it";
    EXPECT_EQ(shownGroup->indentConstant(), 0);
    // One level deep gives one inset; the root above has none.
    EXPECT_EQ(shownFile->indentConstant(), shownFile->indentationInset());
    EXPECT_TRUE(shownGroup->hasChildren());
    EXPECT_FALSE(shownLone->hasChildren());
}

}  // namespace
}  // namespace korvel
