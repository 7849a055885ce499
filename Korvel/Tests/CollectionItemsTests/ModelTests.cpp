/*
 * Checks how the item models compare and hash, both directly and inside a type-erased payload, and
 * how two of them parse raw values. A table of model pairs feeds one parameterised test; its rows
 * hold closures in place of the models, so pairs of unrelated model types fit into one vector.
 * GoogleTest builds that table while it registers tests, before any fixture is set up, so building
 * a row must not count on per-test set-up.
 */
#include <functional>
#include <string>
#include <vector>

#include "Korvel/Tests/CollectionItemsTests/ItemFixtures.hpp"
#include "Korvel/Tests/CollectionItemsTests/TestApp.hpp"

namespace korvel {
namespace {

using namespace korvel::items;

/// Two models of one item class, whether they should be equal, and whether their hashes must agree.
struct EqualityCase {
    // Ends up in the test's name, so it must be unique in the table and made of letters, digits
    // and underscores.
    std::string name;
    std::function<bool()> equal;
    // An implication, not a comparison: it is also true for unequal models, whose hashes may
    // differ or collide.
    std::function<bool()> hashesAgree;
    // What equal() has to return; hashesAgree() has to be true whatever stands here.
    bool expected;
};

// Callers that pass braced lists name M themselves, since it cannot be deduced from braces;
// callers that pass finished models let it be deduced.
template <class M>
EqualityCase pair(std::string name, M a, M b, bool expected) {
    // Both closures capture the models by value, so a row stays valid after the locals it was
    // built from are gone.
    return {std::move(name), [a, b] { return a == b; }, [a, b] { return !(a == b) || a.hashValue() == b.hashValue(); },
            expected};
}

std::vector<EqualityCase> equalityCases() {
    using Action = ActionViewItem::Model::Action;
    using Setting = SettingViewItem::Model;
    Setting plain;
    plain.title = "Row";
    // Both switch rows start from the same plain row and carry a closure, so only the closures
    // themselves tell them apart.
    Setting withSwitch = plain;
    withSwitch.switchAction = [](bool) {};
    Setting otherSwitch = plain;
    otherSwitch.switchAction = [](bool on) { (void)on; };
    // Here the closure is present on one side and absent on the other, which does count: a row
    // with a remove action is unequal to one without.
    Setting withRemove = plain;
    withRemove.removeAction = [] {};
    LargeLineChartViewItem::Model chart;
    chart.values = {1, 2, 3};
    LargeLineChartViewItem::Model otherFormatter = chart;
    otherFormatter.formatter = {[](double) { return std::string("x"); }};
    LargeBadgeView::Model badge{fixtures::glyph(false), Qt::red, Qt::blue};
    LargeBadgeView::Model otherBottom = badge;
    otherBottom.bottomColor = Qt::green;
    // A and B differ only in the identifier, A and C only in the value (10 against 11). The two
    // hosted rows below thus show that the data decides and the identifier does not.
    auto viewModelA = DataSetupableViewModel::make<SpacerViewItem>("a", SpacerViewItem::Model{10, true});
    auto viewModelB = DataSetupableViewModel::make<SpacerViewItem>("b", SpacerViewItem::Model{10, true});
    auto viewModelC = DataSetupableViewModel::make<SpacerViewItem>("a", SpacerViewItem::Model{11, true});
    return {
        pair<CardViewItem::Model>("AbsentTextIsNotEmptyText", {std::nullopt}, {QString()}, false),
        pair<CardViewItem::Model>("SameFieldsAreEqual", {"A", "B", fixtures::glyph(true), "x"}, {"A", "B", fixtures::glyph(true), "x"}, true),
        pair<CardViewItem::Model>("OtherImageIsUnequal", {"A", "B", fixtures::glyph(true)}, {"A", "B", fixtures::glyph(false)}, false),
        pair<ActionViewItem::Model>("ActionsDifferingInStyleAreEqual", {{Action{"Go", KorvelButtonView::Style::primary, {}}}},
                                    {{Action{"Go", KorvelButtonView::Style::destructive, [] {}}}}, true),
        pair<ActionViewItem::Model>("ActionsDifferingInTitleAreUnequal", {{Action{"Go", {}, {}}}}, {{Action{"Stop", {}, {}}}}, false),
        pair<ActionViewItem::Model>("FewerActionsAreUnequal", {{Action{"Go", {}, {}}}}, {}, false),
        pair("SettingRowsDifferingInSwitchClosureAreEqual", withSwitch, otherSwitch, true),
        pair("SettingRowsDifferingInRemovePresenceAreUnequal", plain, withRemove, false),
        pair("ChartModelsDifferingInFormatterAreEqual", chart, otherFormatter, true),
        pair<BadgeCardViewItem::Model>("BadgeModelsDifferingInBottomColourAreUnequal", {"T", "D", badge}, {"T", "D", otherBottom}, false),
        pair<DiskBenchmarkResultViewItem::Model>("BenchmarksDifferingInRankAreUnequal",
                                                 {"Drive", std::nullopt, std::nullopt, 1, 2, DiskBenchmarkResultViewItem::Model::Rank::first},
                                                 {"Drive", std::nullopt, std::nullopt, 1, 2, std::nullopt}, false),
        pair<GenericViewItem::Model>("HostedViewModelsWithOtherIdentifierButEqualDataAreEqual", {viewModelA}, {viewModelB}, true),
        pair<GenericViewItem::Model>("HostedViewModelsWithOtherDataAreUnequal", {viewModelA}, {viewModelC}, false),
        pair<SmartValueViewItem::Model>("SmartRowsDifferingInStyleAreUnequal",
                                        {"T", "S", "V", {}, {}, Qt::red, false, SmartValueViewItem::Model::Style::top},
                                        {"T", "S", "V", {}, {}, Qt::red, false, SmartValueViewItem::Model::Style::bottom}, false),
        pair<GroupResultViewItem::Model>("GroupRowsDifferingInImageAreUnequal", {"G", std::nullopt, std::nullopt, fixtures::glyph(true)},
                                         {"G", std::nullopt, std::nullopt, fixtures::glyph(false)}, false),
        pair<StorageOverviewViewItem::Model>("StorageDifferingInUsedBytesIsUnequal", {{{"D", std::nullopt, 1, 9}}},
                                             {{{"D", std::nullopt, 2, 9}}}, false),
        pair("DeviceCardsConvertedTwiceAreEqual", fixtures::cpu().deviceModel(), fixtures::cpu().deviceModel(), true),
    };
}

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing row instead
// of its raw bytes.
void PrintTo(const EqualityCase& c, std::ostream* os) { *os << c.name; }

class ModelEqualityTest : public ItemTest, public testing::WithParamInterface<EqualityCase> {};

TEST_P(ModelEqualityTest, ComparesFieldsButNoClosures) {
    EXPECT_EQ(GetParam().equal(), GetParam().expected);
    // Unequal pairs pass here without their hashes being looked at; a failure means two equal
    // models with different hashes.
    EXPECT_TRUE(GetParam().hashesAgree()) << "equal models must hash alike";
}

INSTANTIATE_TEST_SUITE_P(Items, ModelEqualityTest, testing::ValuesIn(equalityCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(ItemTest, ModelsTravelAsPayloadsAndCompareThroughThem) {
    const AnyEquatable a(CardViewItem::Model{"A"});
    const AnyEquatable same(CardViewItem::Model{"A"});
    const AnyEquatable other(CardViewItem::Model{"B"});
    // Holds the same text "A" in another model type, so the payload has to compare the type as
    // well as the fields.
    const AnyEquatable otherType(CollectionEntityViewItem::Model{"A"});
    EXPECT_TRUE(a.isEqual(same));
    EXPECT_EQ(a.hashValue(), same.hashValue());
    EXPECT_FALSE(a.isEqual(other));
    EXPECT_FALSE(a.isEqual(otherType));
}

TEST_F(ItemTest, PlaceholderStyleComesOnlyFromItsTwoRawTexts) {
    using M = PlaceholderDeviceOverviewViewItem::Model;
    EXPECT_EQ(M::styleFromRawValue("standard"), M::PlaceholderStyle::standard);
    EXPECT_EQ(M::styleFromRawValue("large"), M::PlaceholderStyle::large);
    // Near misses: the match is exact, so a capital letter, a trailing blank or an empty text
    // gives no style instead of a default one.
    for (const char* raw : {"", "Large", "small", "standard "}) EXPECT_FALSE(M::styleFromRawValue(raw)) << raw;
    using Bench = DiskBenchmarkResultViewItem::Model;
    // Raw ranks count from zero: 2 is the third place, while 3 and -1 lie outside the range and
    // give no rank.
    EXPECT_EQ(Bench::rankFromRawValue(2), Bench::Rank::third);
    EXPECT_FALSE(Bench::rankFromRawValue(3));
    EXPECT_FALSE(Bench::rankFromRawValue(-1));
}

}  // namespace
}  // namespace korvel
