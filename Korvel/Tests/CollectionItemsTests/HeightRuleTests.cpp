/*
 * Checks the height that a collection page reserves for each kind of item and the naming of the
 * gallery's fixtures. heightCases() pairs an item class and model with an expected height,
 * cellHeight asks a CollectionViewCellModel for it, and HeightRuleTest repeats the question at
 * three widths. Cases cover computed heights, static ones and the fallback of 100. The expected
 * numbers of the device tiles depend on how many rows and entries the fixtures have, so a change
 * there moves them.
 */
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Tests/CollectionItemsTests/ItemFixtures.hpp"
#include "Korvel/Tests/CollectionItemsTests/TestApp.hpp"

namespace korvel {
namespace {

using namespace korvel::items;

/// The height a page's cell model gives for an item class and model: computed, else static, else 100.
template <class C>
double cellHeight(typename C::Model model, double width) {
    // The question goes through the cell model, the way a page asks it, so the fallback to 100 is
    // tested together with the item's own rule.
    CollectionViewCellModel::Arguments<C> arguments;
    arguments.identifier = "cell";
    arguments.data = std::move(model);
    return CollectionViewCellModel::make<C>(std::move(arguments))->estimatedHeight(width);
}

// The function hides the item class and its model, so cases of different classes fit in one list;
// the width stays open until the test runs.
struct HeightCase {
    std::string name;
    std::function<double(double)> height;
    double expected;
};

// GoogleTest calls this while it registers the tests. The models are therefore built inside the
// lambdas, when a test asks for the height, and the list itself holds just names, functions and
// numbers.
std::vector<HeightCase> heightCases() {
    using namespace fixtures;
    using Style = PlaceholderDeviceOverviewViewItem::Model::PlaceholderStyle;
    // A storage card with n equal drives. The expected heights grow by 81 for each drive from a
    // base of 18: 18, 99, 180, 261.
    const auto storage = [](int n) {
        StorageOverviewViewItem::Model m;
        for (int i = 0; i < n; ++i) m.entries.push_back({"Drive", std::nullopt, 1, 2});
        return m;
    };
    // A card with n charts, which stand two in a row. Each started row adds 75 to a base of 54:
    // one or two charts give 129, three give 204 and six give 279.
    const auto blocks = [](int n) {
        ModularBlockChartViewItem::Model m;
        for (int i = 0; i < n; ++i) m.chartModels.push_back(blockChart(QString::number(i), 50));
        return m;
    };
    return {
        // Static heights.
        {"Action", [](double w) { return cellHeight<ActionViewItem>({}, w); }, 32},
        {"ApplicationFile", [](double w) { return cellHeight<ApplicationFileViewItem>({}, w); }, 26},
        {"ApplicationResourceGroup", [](double w) { return cellHeight<ApplicationResourceGroupViewItem>({}, w); }, 26},
        {"AppSetting", [](double w) { return cellHeight<AppSettingViewItem>({}, w); }, 72},
        {"BatteryOverview", [](double w) { return cellHeight<BatteryOverviewViewItem>({}, w); }, 109},
        {"DiskBenchmarkResult", [](double w) { return cellHeight<DiskBenchmarkResultViewItem>({}, w); }, 58},
        {"DiskChild", [](double w) { return cellHeight<DiskChildViewItem>({}, w); }, 58},
        {"Fan", [](double w) { return cellHeight<FanViewItem>({}, w); }, 164},
        {"GroupResult", [](double w) { return cellHeight<GroupResultViewItem>({}, w); }, 64},
        {"LargeLineChart", [](double w) { return cellHeight<LargeLineChartViewItem>({}, w); }, 160},
        {"Menu", [](double w) { return cellHeight<MenuViewItem>({}, w); }, 46},
        {"PlaceholderStorage", [](double w) { return cellHeight<PlaceholderStorageOverviewViewItem>({}, w); }, 100},
        {"SettingCard", [](double w) { return cellHeight<SettingCardViewItem>({}, w); }, 70},
        {"Setting", [](double w) { return cellHeight<SettingViewItem>({}, w); }, 46},
        {"SmartValue", [](double w) { return cellHeight<SmartValueViewItem>({}, w); }, 52},
        // Neither a computed nor a static height: 100 whatever the model.
        {"BadgeCard", [](double w) { return cellHeight<BadgeCardViewItem>({"t", "d", {}}, w); }, 100},
        {"Card", [](double w) { return cellHeight<CardViewItem>({"A", "B", std::nullopt, "x"}, w); }, 100},
        {"CollectionEntity", [](double w) { return cellHeight<CollectionEntityViewItem>({"A", "B"}, w); }, 100},
        {"Hero", [](double w) { return cellHeight<HeroViewItem>({}, w); }, 100},
        {"LargeThumbnail", [](double w) { return cellHeight<LargeThumbnailViewItem>({}, w); }, 100},
        // Computed heights.
        // The picture (84) with the header's margins (2 × 8): a title alone is lower than the picture.
        {"LargeEntityHeader", [](double w) { return cellHeight<LargeEntityHeaderViewItem>({"Title"}, w); }, 100},
        {"ArticleLongText", [](double w) { return cellHeight<ArticleViewItem>({"T", QString(5000, 'x')}, w); }, 200},
        {"ArticleEmpty", [](double w) { return cellHeight<ArticleViewItem>({}, w); }, 200},
        {"SpacerModelHeight", [](double w) { return cellHeight<SpacerViewItem>({37.5, true}, w); }, 37.5},
        {"SearchEnabled", [](double w) { return cellHeight<SearchViewItem>({true}, w); }, 32},
        {"SearchDisabled", [](double w) { return cellHeight<SearchViewItem>({false}, w); }, 2},
        {"PlaceholderLarge", [](double w) { return cellHeight<PlaceholderDeviceOverviewViewItem>({Style::large}, w); }, 284},
        {"PlaceholderStandard", [](double w) { return cellHeight<PlaceholderDeviceOverviewViewItem>({Style::standard}, w); }, 200},
        {"StorageNoEntry", [storage](double w) { return cellHeight<StorageOverviewViewItem>(storage(0), w); }, 18},
        {"StorageOneEntry", [storage](double w) { return cellHeight<StorageOverviewViewItem>(storage(1), w); }, 99},
        {"StorageTwoEntries", [storage](double w) { return cellHeight<StorageOverviewViewItem>(storage(2), w); }, 180},
        {"StorageThreeEntries", [storage](double w) { return cellHeight<StorageOverviewViewItem>(storage(3), w); }, 261},
        {"BlockCardNoChart", [blocks](double w) { return cellHeight<ModularBlockChartViewItem>(blocks(0), w); }, 54},
        {"BlockCardOneChart", [blocks](double w) { return cellHeight<ModularBlockChartViewItem>(blocks(1), w); }, 129},
        {"BlockCardTwoCharts", [blocks](double w) { return cellHeight<ModularBlockChartViewItem>(blocks(2), w); }, 129},
        {"BlockCardThreeCharts", [blocks](double w) { return cellHeight<ModularBlockChartViewItem>(blocks(3), w); }, 204},
        {"BlockCardSixCharts", [blocks](double w) { return cellHeight<ModularBlockChartViewItem>(blocks(6), w); }, 279},
        // 63 + 41 + (16 + 16 + 2) + 8 × 2 = 154 rows; bottom 16 × 3 + 2 × 2 = 52; 154 + 16 + 16 + 52 + 22 + 36.
        {"ProcessorTile", [](double w) { return cellHeight<CPUOverviewViewItem>(fixtures::cpu(3), w); }, 296},
        // Two bars and the block chart: 41 + 41 + 63 + 16 = 161 rows; no bottom entries: -2.
        {"GraphicsTile", [](double w) { return cellHeight<GPUOverviewViewItem>(fixtures::gpu(), w); }, 161 + 16 - 2 + 22 + 36},
        // Two bars, a legend of 4 (16 × 4 + 6 = 70): 41 + 41 + 70 + 16 = 168; bottom 2 entries: 16 + 16 + 2.
        {"MemoryTile", [](double w) { return cellHeight<RAMOverviewViewItem>(fixtures::ram(), w); }, 168 + 16 + 16 + 34 + 22 + 36},
        {"EmptyDeviceCard", [](double w) { return cellHeight<DeviceOverviewViewItem>({}, w); }, 192},
        {"GenericFromViewModel",
         [](double w) {
             // The generic item has no height of its own here but passes on that of the hosted
             // view model, so the spacer's 12 comes through.
             return cellHeight<GenericViewItem>({DataSetupableViewModel::make<SpacerViewItem>("s", SpacerViewItem::Model{12, false})}, w);
         },
         12},
        {"EmbeddingFromViewModel",
         [](double w) {
             // The view is null and the height is still the menu's 46, so it is taken from the
             // view model and needs no widget.
             return cellHeight<ViewEmbeddingViewItem>({nullptr, DataSetupableViewModel::make<MenuViewItem>("m", MenuViewItem::Model{})}, w);
         },
         46},
    };
}

void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.name; }

class HeightRuleTest : public ItemTest, public testing::WithParamInterface<HeightCase> {};

TEST_P(HeightRuleTest, HeightIsTheItemsRuleAtAnyWidth) {
    // One expected number for the three widths, so a rule that began to depend on the width would
    // fail. The width is added to the message to tell which one did.
    for (double width : {120.0, 360.0, 1200.0}) EXPECT_DOUBLE_EQ(GetParam().height(width), GetParam().expected) << width;
}

// The case names become test names, so two cases with the same name can't be registered.
INSTANTIATE_TEST_SUITE_P(Items, HeightRuleTest, testing::ValuesIn(heightCases()),
                         [](const testing::TestParamInfo<HeightCase>& info) { return info.param.name; });

TEST_F(ItemTest, EveryItemHasItsClassNameAsReuseIdentifier) {
    // all() creates the hosted views while it fills the list, so a QApplication has to exist by
    // now.
    const auto list = fixtures::all();
    // The number of fixtures is fixed here and again below; a new item needs both numbers raised
    // and its name added to fixtures::names().
    EXPECT_EQ(list.size(), 33u);
    std::set<std::string> names;
    for (const auto& fixture : list) {
        EXPECT_TRUE(fixture.name.ends_with("ViewItem")) << fixture.name;
        names.insert(fixture.name);
    }
    // A set drops duplicates, so the same size as the list proves that no two fixtures share a
    // name.
    EXPECT_EQ(names.size(), 33u);
}

}  // namespace
}  // namespace korvel
