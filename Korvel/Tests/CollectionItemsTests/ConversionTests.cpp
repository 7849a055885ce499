/*
 * Checks how device models turn into overview cards, and how the large line chart turns its model
 * into a drawn series and axis labels. The card tests take a fixture model, call deviceModel() and
 * read the rows back through dataOf, so the expected numbers follow from the constants in
 * ItemFixtures.hpp and change with them. The chart tests set up a LargeLineChartViewItem and read
 * the data, axes and scales of its chart view. References from dataOf point into a card's view
 * models, so each test keeps the card in a local while it reads its rows.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Korvel/Tests/CollectionItemsTests/ItemFixtures.hpp"
#include "Korvel/Tests/CollectionItemsTests/TestApp.hpp"

namespace korvel {
namespace {

using namespace korvel::items;

// Reads a row's type-erased data as the model of view V; V has to be the view the row was made
// for. EXPECT_NE is used because the fatal ASSERT_ macros work only in functions returning void.
template <class V>
const typename V::Model& dataOf(const items::ViewModelPtr& model) {
    const auto* data = model->data->get<typename V::Model>();
    EXPECT_NE(data, nullptr);
    return *data;
}

// The space is U+2008, not an ordinary one, and matches the one in the fixture texts; a plain
// space would make the comparisons fail.
const QString percentSign = QStringLiteral("\u2008%");

TEST_F(ItemTest, ProcessorTileBuildsLoadTemperatureAndLegendRowsAndOneEntryPerProcess) {
    const DeviceOverviewView::Model card = fixtures::cpu(3).deviceModel();
    EXPECT_EQ(card.circularBarData.title, "CPU");
    // The fixture's last usage is 37 and its two chart entries, 24 and 13, add up to the same
    // number, so changing one of them alone makes the ring and its text disagree.
    EXPECT_EQ(card.circularBarData.value, "37" + percentSign);
    ASSERT_EQ(card.circularBarData.entries.size(), 2u);
    // Percent becomes a fraction of the full ring: the "User" entry of 24 gives 0.24.
    EXPECT_DOUBLE_EQ(card.circularBarData.entries[0].fraction, 0.24);
    ASSERT_EQ(card.widgetViewModels.size(), 3u);
    EXPECT_EQ(card.widgetViewModels[0]->identifier, "usage");
    EXPECT_EQ(card.widgetViewModels[1]->identifier, "temperature");
    const auto& load = dataOf<BlockChartWidgetView>(card.widgetViewModels[0]);
    EXPECT_EQ(load.title, "Load");
    // A second call of cpu() can stand in for the first because history() is a fixed formula
    // without randomness.
    EXPECT_EQ(load.chartModel.values, fixtures::cpu().usageHistory);
    const auto& temperature = dataOf<DeviceBarWidgetView>(card.widgetViewModels[1]);
    EXPECT_DOUBLE_EQ(temperature.fraction, 0.55);
    EXPECT_EQ(temperature.value, "55 °C");
    const auto& legend = dataOf<ChartEntriesWidgetView>(card.widgetViewModels[2]);
    ASSERT_EQ(legend.entries.size(), 2u);
    EXPECT_EQ(dataOf<ChartEntriesEntryView>(legend.entries[1]).value, "13" + percentSign);
    EXPECT_EQ(card.bottomWidgetModels.size(), 3u);
}

TEST_F(ItemTest, ProcessorTileWithoutTemperatureShowsUnknownAndAnEmptyBar) {
    auto model = fixtures::cpu();
    // The number and its text are separate optionals, so both are cleared; otherwise the row would
    // still have one of them to show.
    model.temperature.reset();
    model.formattedTemperature.reset();
    const auto device = model.deviceModel();  // the row's data lives in the device model
    // The row keeps its place at index 1 without a reading, so the legend stays at index 2.
    const auto& row = dataOf<DeviceBarWidgetView>(device.widgetViewModels[1]);
    EXPECT_EQ(row.value, "Unknown");
    EXPECT_DOUBLE_EQ(row.fraction, 0);
}

// Every row of a card, the legend's and the bottom entries' included, is named by what it shows: two
// conversions of one model name their rows alike.
TEST_F(ItemTest, TwoConversionsOfOneModelGiveEqualRowsWithTheSameIdentifiers) {
    // Flattens a card into its identifiers in display order: each row, directly followed by its
    // legend entries if it holds a legend, then the bottom entries. For a row with another model
    // type get gives null and the row adds just its own name.
    const auto identifiers = [](const DeviceOverviewView::Model& card) {
        std::vector<std::string> names;
        for (const auto& row : card.widgetViewModels) {
            names.push_back(row->identifier);
            if (const auto* legend = row->data->get<ChartEntriesWidgetView::Model>())
                for (const auto& entry : legend->entries) names.push_back(entry->identifier);
        }
        for (const auto& entry : card.bottomWidgetModels) names.push_back(entry->identifier);
        return names;
    };
    // Functions instead of finished cards: each call builds the fixture and converts it anew, so
    // equality can't come from two cards sharing one model.
    const std::vector<std::pair<const char*, std::function<DeviceOverviewView::Model()>>> cards = {
        {"processor", [] { return fixtures::cpu().deviceModel(); }},
        {"memory", [] { return fixtures::ram().deviceModel(); }},
        {"graphics", [] { return fixtures::gpu().deviceModel(); }},
    };
    for (const auto& [name, convert] : cards) {
        SCOPED_TRACE(name);
        const auto a = convert();
        const auto b = convert();
        EXPECT_TRUE(a == b);
        EXPECT_EQ(identifiers(a), identifiers(b));
    }
    const auto cpu = fixtures::cpu().deviceModel();
    EXPECT_EQ(cpu.widgetViewModels[2]->identifier, "legend");
    // The name is made from the entry's title, "Compiler", and not from its position, so an
    // application keeps its identifier when the order changes.
    EXPECT_EQ(cpu.bottomWidgetModels[0]->identifier, "app:Compiler");
}

// count values go into the history and shown of them are expected in the chart, which is the
// smaller of count and 100: 250 gives 100, 40 gives 40.
struct HistoryCase {
    std::string name;
    int count;
    std::size_t shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to the existing ItemTest fixture; TestWithParam would
// bring in a second testing::Test base.
class GraphicsHistoryTest : public ItemTest, public testing::WithParamInterface<HistoryCase> {};

TEST_P(GraphicsHistoryTest, ChartShowsTheLastHundredValues) {
    auto model = fixtures::gpu();
    // The fixture comes with 140 values of its own; they are removed so that the case's count
    // alone decides the length.
    model.usageHistory.clear();
    // Each value equals its index, so the last one drawn tells which end was kept: of 250 values
    // the newest hundred end in 249, the oldest hundred would end in 99.
    for (int i = 0; i < GetParam().count; ++i) model.usageHistory.push_back(i);
    const auto card = model.deviceModel();
    const auto& chart = dataOf<BlockChartWidgetView>(card.widgetViewModels[2]);
    ASSERT_EQ(chart.chartModel.values.size(), GetParam().shown);
    // back() on an empty vector is undefined, and the "None" case draws no values.
    if (GetParam().shown > 0) {
        EXPECT_EQ(chart.chartModel.values.back(), GetParam().count - 1);
    }
    EXPECT_EQ(card.circularBarData.entries.size(), 1u);
    // The ring takes its share from the load stat's 37 and not from the history, so it is the same
    // for each count, an empty history included.
    EXPECT_DOUBLE_EQ(card.circularBarData.entries[0].fraction, 0.37);
    EXPECT_EQ(card.circularBarData.title, "Load");
    EXPECT_EQ(card.circularBarData.value, model.usageStat.formattedValue);
    EXPECT_TRUE(card.bottomWidgetModels.empty());
}

// The lambda's result becomes part of the test name, so case names must be unique and consist of
// letters, digits or underscores. "Exactly100" stands on the boundary where nothing is dropped
// yet.
INSTANTIATE_TEST_SUITE_P(Items, GraphicsHistoryTest,
                         testing::Values(HistoryCase{"TwoHundredFifty", 250, 100}, HistoryCase{"Forty", 40, 40},
                                         HistoryCase{"Exactly100", 100, 100}, HistoryCase{"None", 0, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ItemTest, MemoryTileSumsUsageInTheRingAndListsTheFreeEntryLast) {
    const auto model = fixtures::ram();
    const auto card = model.deviceModel();
    EXPECT_EQ(card.title, "RAM");
    // App 30, Wired 20 and Compressed 10 make 60. The "Used" bar has 62 in the fixture, so the
    // test would notice if the ring read that entry instead.
    EXPECT_EQ(card.circularBarData.value, "60" + percentSign);
    ASSERT_EQ(card.circularBarData.entries.size(), 3u);
    // The third and last ring entry is "Compressed" with 0.1; the free memory gets no entry of its
    // own in the ring.
    EXPECT_DOUBLE_EQ(card.circularBarData.entries[2].fraction, 0.1);
    ASSERT_EQ(card.widgetViewModels.size(), 3u);
    EXPECT_EQ(card.widgetViewModels[0]->identifier, "Used");
    EXPECT_EQ(card.widgetViewModels[1]->identifier, "Swap");
    const auto& legend = dataOf<ChartEntriesWidgetView>(card.widgetViewModels[2]);
    // Three usage entries plus the free one, which follows them at index 3.
    ASSERT_EQ(legend.entries.size(), 4u);
    EXPECT_EQ(dataOf<ChartEntriesEntryView>(legend.entries[3]).title, "Free");
}

// One input of the series rule and the values expected on screen. maxCount keeps the newest
// values, and drawEmptySpace fills the missing places with zeros at the front: {7} with a count of
// 4 becomes {0, 0, 0, 7}, so the newest value stays at the right edge.
struct SeriesCase {
    std::string name;
    std::vector<double> values;
    std::optional<int> maxCount;
    bool drawEmptySpace;
    std::vector<double> drawn;
};

void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }

class SeriesRuleTest : public ItemTest, public testing::WithParamInterface<SeriesCase> {};

TEST_P(SeriesRuleTest, DrawsTheNewestValuesPaddedAtTheFront) {
    LargeLineChartViewItem::Model model;
    model.values = GetParam().values;
    model.maxCount = GetParam().maxCount;
    model.drawEmptySpace = GetParam().drawEmptySpace;
    // The rule is checked first as a static function and then through the item's chart, so an item
    // that bypassed the rule would fail below.
    EXPECT_EQ(LargeLineChartViewItem::series(model), GetParam().drawn);
    LargeLineChartViewItem item;
    item.setup(model);
    // The data set must exist even when nothing is drawn: the zero and negative counts read it too
    // and expect no entries.
    const auto& entries = item.chartView()->data().at(0).entries;
    ASSERT_EQ(entries.size(), GetParam().drawn.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // x counts places in the drawn series, not in the model's values: for "LastThree" the
        // values 3, 4 and 5 stand at 0, 1 and 2.
        EXPECT_DOUBLE_EQ(entries[i].x, double(i));
        EXPECT_DOUBLE_EQ(entries[i].y, GetParam().drawn[i]);
    }
}

// A count of zero or less draws nothing and isn't padded either, while a missing count means no
// limit and leaves no length to pad to.
INSTANTIATE_TEST_SUITE_P(
    Items, SeriesRuleTest,
    testing::Values(SeriesCase{"LastThree", {1, 2, 3, 4, 5}, 3, false, {3, 4, 5}},
                    SeriesCase{"PaddedToFour", {7}, 4, true, {0, 0, 0, 7}},
                    SeriesCase{"NotPadded", {7}, 4, false, {7}},
                    SeriesCase{"ZeroCountDrawsNothing", {1, 2}, 0, true, {}},
                    SeriesCase{"NegativeCountDrawsNothing", {1, 2}, -3, true, {}},
                    SeriesCase{"NoCountNoPadding", {1, 2}, std::nullopt, true, {1, 2}}),
    [](const auto& info) { return info.param.name; });

struct FormatterCase {
    std::string name;
    double value;
    std::string text;
};

void PrintTo(const FormatterCase& c, std::ostream* os) { *os << c.name; }

class AxisFormatterTest : public ItemTest, public testing::WithParamInterface<FormatterCase> {};

// Converting NaN, an infinity or a number beyond the integer's range is undefined in C++, so the
// formatter has to sort these out before it converts. A default model is enough, because it
// carries the whole-number formatter.
TEST_P(AxisFormatterTest, WholeNumberFormatterIsSafeForAnyDouble) {
    const LargeLineChartViewItem::Model model;
    EXPECT_EQ(model.formatter.text(GetParam().value), GetParam().text);
}

// Fractions are cut towards zero, so -3.7 gives "-3" where rounding down would give "-4". Values
// that aren't finite become a dash, and 1e30 and -1e30 stop at the limits of a signed 64-bit
// integer.
INSTANTIATE_TEST_SUITE_P(
    Items, AxisFormatterTest,
    testing::Values(FormatterCase{"Positive", 1234.7, "1234"}, FormatterCase{"Negative", -3.7, "-3"},
                    FormatterCase{"Zero", 0.0, "0"}, FormatterCase{"NaN", std::nan(""), "–"},
                    FormatterCase{"PlusInfinity", std::numeric_limits<double>::infinity(), "–"},
                    FormatterCase{"MinusInfinity", -std::numeric_limits<double>::infinity(), "–"},
                    FormatterCase{"BeyondRange", 1e30, "9223372036854775807"},
                    FormatterCase{"BelowRange", -1e30, "-9223372036854775808"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ItemTest, ChartItemInstallsThePagesFormatterOnTheLeftAxisAndEmptyTextWithoutOne) {
    LargeLineChartViewItem item;
    LargeLineChartViewItem::Model model;
    model.values = {1, 2};
    model.formatter = {[](double v) { return std::to_string(int(v)) + " MB/s"; }};
    item.setup(model);
    EXPECT_EQ(item.chartView()->leftAxis().valueFormatter(3), "3 MB/s");
    // This leaves a formatter without a function, which differs from a new model that has the
    // default one. Setting up the same item again must replace the "MB/s" formatter, and the axis
    // must return an empty text instead of calling an empty function.
    model.formatter = {};
    item.setup(model);
    EXPECT_EQ(item.chartView()->leftAxis().valueFormatter(3), "");
    EXPECT_FALSE(item.chartView()->rightAxis().drawLabels);
    EXPECT_FALSE(item.chartView()->legendEnabled);
    EXPECT_FALSE(item.chartView()->data().at(0).drawCircles);
    EXPECT_TRUE(item.chartView()->data().at(0).drawFilled);
}

struct AxisLabelCase {
    std::string name;
    std::vector<double> values;
};

void PrintTo(const AxisLabelCase& c, std::ostream* os) { *os << c.name; }

class WholeNumberAxisTest : public ItemTest, public testing::WithParamInterface<AxisLabelCase> {};

// The default formatter writes whole numbers, so the axis steps by whole numbers and no label repeats.
TEST_P(WholeNumberAxisTest, LabelsOfTheDefaultFormatterNeverRepeat) {
    LargeLineChartViewItem item;
    LargeLineChartViewItem::Model model;
    model.values = GetParam().values;
    item.setup(model);
    const auto scale = item.chartView()->yScale();
    // With fewer than two labels the comparison of neighbours below would pass without comparing
    // anything.
    ASSERT_GE(scale.labels.size(), 2u);
    std::vector<std::string> texts;
    for (const double value : scale.labels) texts.push_back(item.chartView()->leftAxis().valueFormatter(value));
    // Cutting to whole numbers keeps the order, so among ascending labels equal texts can only be
    // neighbours. A step of 0.5 from 40 would write 40, 40, 41, 41.
    for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_NE(texts[i], texts[i - 1]) << "at label " << i;
    EXPECT_GE(scale.step, 1);
    // Distinct texts don't prove a whole step: 1.5 would give 0, 1, 3, 4, with no repeat but
    // uneven distances.
    EXPECT_EQ(scale.step, std::floor(scale.step));
}

// The first two cases span 1.5 and 0.8, where fine steps would suggest themselves, and "FlatValue"
// spans nothing, yet needs two labels as well.
INSTANTIATE_TEST_SUITE_P(
    Items, WholeNumberAxisTest,
    testing::Values(AxisLabelCase{"TwoDegreesOfTemperature", {40.2, 41.0, 41.7}},
                    AxisLabelCase{"OneToTwoPercent", {1.1, 1.9, 1.4}},
                    AxisLabelCase{"FlatValue", {3, 3, 3}},
                    AxisLabelCase{"TwelveWatts", {0, 12}}),
    [](const auto& info) { return info.param.name; });

// The x axis counts the samples (0, 1, 2, ...): its labels stand at whole places at any count, the first samples of a
// live page included, never at "0.0 0.2 ... 1.0".
TEST_F(ItemTest, TheChartsXAxisLabelsWholeSamplePlaces) {
    struct Case {
        std::size_t samples;
        std::vector<double> labels;
    };
    for (const Case& c : {Case{2, {0, 1}}, Case{3, {0, 1, 2}}, Case{4, {0, 1, 2, 3}}, Case{6, {0, 1, 2, 3, 4, 5}}}) {
        SCOPED_TRACE(c.samples);
        LargeLineChartViewItem item;
        LargeLineChartViewItem::Model model;
        // Equal values throughout, so the x labels can depend on nothing but the number of
        // samples.
        model.values.assign(c.samples, 5.0);
        model.formatter = {[](double v) { return std::to_string(v); }};  // a page's own, for the left axis only
        item.setup(model);
        const auto scale = item.chartView()->xScale();
        EXPECT_EQ(scale.labels, c.labels);
        EXPECT_GE(scale.step, 1);
        EXPECT_EQ(scale.step, std::floor(scale.step));
    }
}

TEST_F(ItemTest, APagesOwnFormatterKeepsFineSteps) {
    LargeLineChartViewItem item;
    LargeLineChartViewItem::Model model;
    model.values = {0.2, 0.9};
    model.formatter = {[](double v) { return std::to_string(v); }};
    item.setup(model);
    // The values span 0.7, so a whole step would leave hardly a label between them. std::to_string
    // writes six decimals, which keeps finer labels distinct.
    EXPECT_LT(item.chartView()->yScale().step, 1);
}

}  // namespace
}  // namespace korvel
