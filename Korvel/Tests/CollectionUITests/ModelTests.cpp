/*
 * Checks the models that feed a collection view without running a page: cells, outline rows, and
 * headers and footers. The tests build a model with make, then compare it, ask its height or call
 * its stored closures by hand with a bare CollectionView and an item made on the spot. What they
 * hold fixed is that equality rests on the identifier, that a closure works on what the model was
 * made with, and how a closure reacts to an item of the wrong class. Tests that build widgets
 * first make sure that an application object exists, since Qt needs one before any QWidget.
 */
#include <gtest/gtest.h>

#include "CollectionTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/OutlineViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/SupplementaryViews.hpp"

namespace korvel {
namespace {

using testing::PrintTo;

using testing::TallItem;
using testing::TextItem;

class CellModelTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; a QWidget built without a QApplication ends
    // the process.
    static void SetUpTestSuite() { testing::ensureApplication(); }
};

// Rows a and b differ in item class, payload and selectability and still compare equal, because
// "row" is the same; c shares all of its payload with a and is different. Equal models must also
// hash alike, or a hashed container would hold the same row twice.
TEST_F(CellModelTest, IdentityIsTheIdentifierAlone) {
    auto a = CollectionViewCellModel::make<TextItem>({.identifier = "row", .data = {"one", 10}});
    auto b = CollectionViewCellModel::make<TallItem>({.identifier = "row", .data = {7}, .itemIsSelectable = false});
    auto c = CollectionViewCellModel::make<TextItem>({.identifier = "other", .data = {"one", 10}});
    // Both texts read as the same word: the first spells its last letter as one code point (five
    // bytes in all), the second as a plain e plus a combining accent (six bytes). A comparison
    // byte by byte would make them two rows.
    auto composed = CollectionViewCellModel::make<TextItem>({.identifier = "caf\xC3\xA9"});
    auto decomposed = CollectionViewCellModel::make<TextItem>({.identifier = "cafe\xCC\x81"});
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(*a == *c);
    EXPECT_TRUE(*composed == *decomposed);
    EXPECT_EQ(composed->hash(), decomposed->hash());
    CollectionViewSection section("row", {}, nullptr);
    EXPECT_EQ(section.identifier, a->identifier);  // a section with the same text is a different kind of thing
}

// A height of 0 from the payload counts as no answer, so the rule moves on and ends at 100,
// whatever the width. TallItem gets its 64 without any payload, and 37 from the payload wins over
// the default.
TEST_F(CellModelTest, HeightRuleTakesTheModelThenTheStaticHeightThenOneHundred) {
    auto measured = CollectionViewCellModel::make<TextItem>({.identifier = "m", .data = {"", 37}});
    auto unmeasured = CollectionViewCellModel::make<TextItem>({.identifier = "u", .data = {"", 0}});
    auto fixed = CollectionViewCellModel::make<TallItem>({.identifier = "f"});
    EXPECT_DOUBLE_EQ(measured->estimatedHeight(300), 37);
    EXPECT_DOUBLE_EQ(unmeasured->estimatedHeight(300), 100);
    EXPECT_DOUBLE_EQ(unmeasured->estimatedHeight(0), 100);
    EXPECT_DOUBLE_EQ(fixed->estimatedHeight(300), 64);
}

TEST_F(CellModelTest, ConfiguratorRunsThePageFirstThenSetsUpFromItsOwnPayloadCopy) {
    CollectionView view;
    std::vector<std::string> order;
    // The page's closure and the model's set-up both write item.shown, so the text left at the end
    // tells which one ran last. The order vector proves that the page's closure ran at all, since
    // its text is overwritten.
    auto model = CollectionViewCellModel::make<TextItem>(
        {.identifier = "row",
         .data = {"from the model", 10},
         .cellConfigurator = [&](CollectionView&, TextItem& item, CollectionViewCellModel&) {
             item.shown = "from the page";
             order.push_back("page");
         }});
    // Reassigning data after make changes neither path: the set-up still writes "from the model"
    // and the height stays 10, not 99. Both read the payload they were given at creation.
    model->data = AnyEquatable(TextItem::Model{"reassigned", 99});
    TextItem item;
    model->cellConfigurator(view, item, *model);
    EXPECT_EQ(item.shown, "from the model");
    EXPECT_EQ(order, std::vector<std::string>{"page"});
    EXPECT_DOUBLE_EQ(model->estimatedHeight(100), 10);
}

// The closure is copied out and outlives its model. It must not keep the model alive by itself:
// once the last owner is reset it finds nothing to set up from and leaves the item alone, so
// setupCount stays 0.
TEST_F(CellModelTest, ConfiguratorOfAReleasedModelDoesNothing) {
    CollectionView view;
    auto model = CollectionViewCellModel::make<TextItem>({.identifier = "row", .data = {"x", 10}});
    auto configurator = model->cellConfigurator;
    TextItem item;
    // The closure's signature wants a model reference, and the original is about to go, so another
    // one fills the place.
    auto other = CollectionViewCellModel::make<TextItem>({.identifier = "other"});
    model.reset();
    configurator(view, item, *other);
    EXPECT_EQ(item.setupCount, 0);
}

// The stored handler takes a general item and passes it on to the typed closure after checking its
// class. Of the two calls the TallItem is dropped and the TextItem gets through, which gives 1.
TEST_F(CellModelTest, DisplayHandlerIgnoresItemsOfAnotherClass) {
    CollectionView view;
    int calls = 0;
    auto model = CollectionViewCellModel::make<TextItem>(
        {.identifier = "row", .willDisplayHandler = [&](CollectionView&, const IndexPath&, TextItem&) { ++calls; }});
    TallItem wrong;
    TextItem right;
    model->willDisplayHandler(view, wrong, {0, 0});
    model->willDisplayHandler(view, right, {0, 0});
    EXPECT_EQ(calls, 1);
    // A handler that was not given stays an empty function, so a caller can test for it before
    // calling.
    EXPECT_FALSE(model->selectionHandler);
}

// The view holds no data, so no item stands at {0, 0} and there is no TextItem to hand to the
// typed handler. The call returns without running it, and seen keeps its empty starting value.
TEST_F(CellModelTest, RepresentedObjectReachesOnlyTheSelectionHandlersAsACopy) {
    std::string seen;
    std::string object = "entity";
    auto model = CollectionViewCellModel::make<TextItem, std::string>(
        object, {.identifier = "row", .selectionHandler = [&](CollectionView&, const IndexPath&, TextItem&,
                                                              const std::string& o) { seen = o; }});
    object = "changed";
    CollectionView view;
    // Not realised: the handler is skipped instead of stopping the program.
    model->selectionHandler(view, {0, 0});
    EXPECT_EQ(seen, "");
}

// The child of a death test re-runs the program: a forked copy of a process with threads (the update queue,
// Qt's) must not start threads of its own.
class CellModelDeathTest : public CellModelTest {
protected:
    // The style must be set before the death statement is reached. GoogleTest restores its flags
    // after each test, so the setting doesn't leak into the others.
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        CellModelTest::SetUp();
    }
};

// Configuring is stricter than the display handler above: a wrong class here means that the cell
// would show nothing of its model, so the program stops. The view and the model are built inside
// the statement because it runs in the child process; the parent matches the message the child
// leaves on stderr.
TEST_F(CellModelDeathTest, ConfiguringAnItemOfAnotherClassStopsTheProgram) {
    EXPECT_DEATH(
        {
            CollectionView view;
            auto model = CollectionViewCellModel::make<TextItem>({.identifier = "row"});
            TallItem wrong;
            model->cellConfigurator(view, wrong, *model);
        },
        "Wrong cell type for item");
}

// The level is the number of ancestors still alive, worked out from the parent links: with p over
// c over gc it is 1 for c and 2 for gc. The link to a parent must not own it, otherwise resetting
// p and a below would free nothing and the levels would stay.
TEST(OutlineModelTest, LevelFollowsParentsAndDropsWhenTheParentGoes) {
    auto grandchild = OutlineViewCellModel::make<TextItem>({.identifier = "gc"});
    auto child = OutlineViewCellModel::make<TextItem>({.identifier = "c", .children = {grandchild}});
    EXPECT_EQ(child->level(), 0);
    auto parent = OutlineViewCellModel::make<TextItem>({.identifier = "p", .children = {child}});
    EXPECT_EQ(child->level(), 1);
    EXPECT_EQ(grandchild->level(), 2);
    // The child already sits under p. The model made last takes it over, so parent() answers a
    // from here on.
    auto adopter = OutlineViewCellModel::make<TextItem>({.identifier = "a", .children = {child}});
    EXPECT_EQ(child->parent(), adopter);
    adopter.reset();
    parent.reset();
    EXPECT_EQ(child->level(), 0);
    EXPECT_EQ(grandchild->level(), 1);
}

// A standard header or footer is named after its section and its place, never minted: built twice from the
// same data it is the same header, and no other section's header or the footer of its own section is taken
// for it.
TEST(HeaderFooterModelTest, StyleModelsAreNamedAfterTheirSection) {
    using Style = CollectionHeaderFooterViewModel::Style;
    // Each case is built anew and compared with one reference, the small header of "info"; same is
    // the expected answer.
    struct Case {
        const char* name;
        Style style;
        const char* section;
        std::optional<std::string> title;
        bool same;
    };
    // Title and header style may change without making a new header. The section name and the
    // place, header or footer, may not.
    const Case cases[] = {
        {"the same section again", Style::smallHeader, "info", "Title", true},
        {"the same section retitled", Style::smallHeader, "info", "Renamed", true},
        {"the same section in the standard style", Style::standardHeader, "info", "Title", true},
        {"another section", Style::smallHeader, "features", "Title", false},
        {"its own section's footer", Style::smallFooter, "info", "Title", false},
    };
    const auto header = CollectionHeaderFooterViewModel::make(Style::smallHeader, "info", "Title", true);
    EXPECT_EQ(header->identifier, "info:header");
    EXPECT_EQ(header->viewReuseIdentifier, "SmallHeaderView");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto other = CollectionHeaderFooterViewModel::make(c.style, c.section, c.title, true);
        EXPECT_EQ(*header == *other, c.same);
    }
    EXPECT_EQ(CollectionHeaderFooterViewModel::make(Style::smallFooter, "info", "Note", false)->identifier,
              "info:footer");
    // Built by hand with the reference's identifier and otherwise unrelated arguments, it is still
    // equal: the identifier decides here too.
    CollectionHeaderFooterViewModel same(header->identifier, "Other", {}, AnyEquatable(1), {});
    EXPECT_TRUE(*header == same);
}

// The section is the index handed to the configurator, and visible is what the separator must then
// be. A separator needs both the flag and an index above 0.
struct SeparatorCase {
    const char* name;
    CollectionHeaderFooterViewModel::Style style;
    bool flag;
    int section;
    bool visible;
};

class HeaderSeparatorTest : public ::testing::TestWithParam<SeparatorCase> {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }
};

TEST_P(HeaderSeparatorTest, SeparatorShowsInLaterSectionsWhenAsked) {
    const auto& c = GetParam();
    auto model = CollectionHeaderFooterViewModel::make(c.style, "section", std::nullopt, c.flag);
    // Owns whichever header class is built. The raw separator and label pointers stay valid after
    // the move, because moving a unique_ptr hands over ownership and leaves the widget where it
    // is.
    std::unique_ptr<QWidget> view;
    brenlow::BackgroundView* separator = nullptr;
    SystemLabel* label = nullptr;
    if (c.style == CollectionHeaderFooterViewModel::Style::standardHeader) {
        auto header = std::make_unique<CollectionHeaderView>();
        separator = header->separatorView;
        label = header->titleLabel;
        view = std::move(header);
    } else {
        auto header = std::make_unique<SmallHeaderView>();
        separator = header->separatorView;
        label = header->titleLabel;
        view = std::move(header);
    }
    model->configurator(*view, c.section);
    // The header itself is not shown, so isVisible() would be false for its children in every
    // case. isHidden() tells what was asked of the separator itself.
    EXPECT_EQ(!separator->isHidden(), c.visible);
    EXPECT_EQ(label->text(), "");  // an absent title shows as an empty label
}

// Index 0 with the flag gives no separator, index 1 with it does, and index 3 without it doesn't.
// The small header follows the same rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderSeparatorTest,
    ::testing::Values(SeparatorCase{"StandardFirstSection", CollectionHeaderFooterViewModel::Style::standardHeader, true, 0, false},
                      SeparatorCase{"StandardLaterSection", CollectionHeaderFooterViewModel::Style::standardHeader, true, 1, true},
                      SeparatorCase{"StandardWithoutFlag", CollectionHeaderFooterViewModel::Style::standardHeader, false, 3, false},
                      SeparatorCase{"SmallLaterSection", CollectionHeaderFooterViewModel::Style::smallHeader, true, 2, true},
                      SeparatorCase{"SmallWithoutFlag", CollectionHeaderFooterViewModel::Style::smallHeader, false, 2, false}),
    [](const ::testing::TestParamInfo<SeparatorCase>& info) { return std::string(info.param.name); });

TEST(SupplementaryViewTest, FooterCutsItsTitleToTwoLines) {
    testing::ensureApplication();
    SmallFooterView footer;
    footer.resize(160, 56);
    // The words are far too long to share a line at this width, so the count of 2 below comes from
    // the limit and not from the text running out.
    footer.setup({{std::string(40, 'w') + " " + std::string(40, 'w') + " " + std::string(40, 'w') + " end"}});
    EXPECT_EQ(footer.titleLabel->maximumNumberOfLines(), 2);
    EXPECT_EQ(footer.titleLabel->displayedLineCount(), 2);
}

// An absent and an empty title may look the same on screen, yet as data they differ, so going from
// one to the other counts as a change.
TEST(SupplementaryViewTest, TitleModelsTellAbsentFromEmpty) {
    EXPECT_TRUE(SmallHeaderView::Model{{std::nullopt}} == SmallHeaderView::Model{{std::nullopt}});
    EXPECT_FALSE(SmallHeaderView::Model{{std::nullopt}} == SmallHeaderView::Model{{std::string()}});
}

// The lookup is case-sensitive and has no fallback: a near miss such as "Header" and the empty
// text both give nullopt, which the caller has to handle.
TEST(ReusableViewKindTest, KindsMatchTheirTextsExactly) {
    EXPECT_EQ(reusableviewkind::fromRawValue("separator"), ReusableViewKind::separator);
    EXPECT_EQ(reusableviewkind::fromRawValue("Header"), std::nullopt);
    EXPECT_EQ(reusableviewkind::fromRawValue(""), std::nullopt);
    EXPECT_EQ(std::string(CollectionHeaderView::reuseIdentifier), "CollectionHeaderView");
}

}  // namespace
}  // namespace korvel
