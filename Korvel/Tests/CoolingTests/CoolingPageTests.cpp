/*
 * Checks the cooling page from the provider's models up to the drawn cards. Many tests put a
 * snapshot, built by hand or folded from a recording, straight into a CoolingEntitiesProvider and
 * read the sections and models it makes; the drawing tests lay such models out at set widths and
 * compare where the labels and charts end up. The last two tests take the live way instead, where
 * the page or provider starts the cache and batches arrive through the callback it handed over.
 * The temperature unit is shared by the whole process, so the fixture points it at a temporary
 * settings folder for each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include "CoolingTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/DashboardLayout.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/Views/FanView.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Cooling/CoolingEntitiesProvider.hpp"
#include "KorvelFoundation/Formatters/TemperatureFormatter.hpp"
#include "KorvelUI/Presentation/WidgetDataFormat.hpp"
#include "MachineRecording.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/UI/Views/PlainText.hpp"

namespace korvel {
namespace {

namespace L = LocalizedString;

using items::FanViewItem;
using items::ModularBlockChartViewItem;

void ensureApplication() {
    if (QApplication::instance()) return;
    // QApplication keeps references to argc and argv for as long as it lives, so neither may be a
    // plain local.
    static int argc = 1;
    static char name[] = "CoolingTests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // kept to the end: widgets may outlive a test
}

// Temperatures in Celsius, from a settings folder of the test's own.
class CoolingPage : public testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        folder_ = std::filesystem::temp_directory_path() / ("korvel-cooling-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left, before the settings
        // are opened on the folder.
        std::filesystem::remove_all(folder_);
        // The defaults are exchanged before the unit is set, so that the write goes to the test's
        // folder. Setting Celsius each time also undoes a test that changed the unit.
        TemperatureUnitSetting::useDefaults(std::make_shared<platform::UserDefaults>("org.brenlow.Korvel", folder_));
        TemperatureUnitSetting::set(TemperatureUnitFormat::celsius);
    }
    void TearDown() override {
        // The setting lets go of the folder before the folder is deleted.
        TemperatureUnitSetting::useDefaults(nullptr);
        std::filesystem::remove_all(folder_);
    }

    // A page over its own cache, which never subscribes.
    static std::shared_ptr<CoolingEntitiesProvider> page(CoolingStatsSnapshot stats = {}) {
        // The subscriber throws instead of delivering anything, so the readings can come only from
        // the snapshot set below.
        auto cache = CoolingStatsCache::make(
            [](LiveStatisticsRequest, LiveStatistics::Receive) -> platform::AnyCancellable { throw std::runtime_error("unused"); });
        auto provider = std::make_shared<CoolingEntitiesProvider>(cache);
        provider->setCoolingStats(std::move(stats));
        return provider;
    }
    // Expected texts come from the formatter itself, so these tests do not depend on how it writes
    // a degree.
    static std::string celsius(double value) { return TemperatureFormatter::string(value, TemperatureUnitFormat::celsius); }

    std::filesystem::path folder_;
};

// currentRPM stays unset: the cards take their speed from the history, which withFan() fills.
StatsFanSnapshot fan(std::int64_t index, std::string identifier, std::optional<double> minimum,
                     std::optional<double> maximum) {
    StatsFanSnapshot snapshot;
    snapshot.index = index;
    snapshot.identifier = std::move(identifier);
    snapshot.name = "Fan " + std::to_string(index);
    snapshot.minimumRPM = minimum;
    snapshot.maximumRPM = maximum;
    return snapshot;
}

// One fan with its history as the cache would hold it.
CoolingStatsSnapshot withFan(StatsFanSnapshot snapshot, std::vector<std::int64_t> speeds, std::vector<float> fractions) {
    CoolingStatsSnapshot stats;
    // The subscript creates the history entry even when both lists are empty. A fan with an empty
    // history is thus different from one that has no entry.
    auto& history = stats.fanReadings[snapshot.identifier];
    for (auto speed : speeds) history.current.append(speed);
    for (auto fraction : fractions) history.fraction.append(fraction);
    // std::move is only a cast, so the identifier is still whole when it is read as the key; the
    // move happens in the assignment that follows.
    stats.latestFans[snapshot.identifier] = std::move(snapshot);
    return stats;
}

StatsTemperatureSnapshot sensor(WidgetStatistic statistic, std::int64_t index, std::string identifier, std::string name,
                                double celsius) {
    return {.statistic = statistic, .index = index, .identifier = std::move(identifier), .name = std::move(name),
            .celsius = celsius};
}

void addSensor(CoolingStatsSnapshot& stats, const StatsTemperatureSnapshot& snapshot, std::vector<double> history) {
    stats.latestTemperatures[snapshot.identifier] = snapshot;
    // try_emplace leaves an existing series as it is, so a second call for the same sensor appends
    // to its history. Only a new series is built with the limit.
    auto& readings = stats.temperatureReadings.try_emplace(snapshot.identifier, coolingHistoryLimit).first->second;
    for (double value : history) readings.append(value);
}

// The payload pointer is dereferenced unchecked, here and in the two helpers below, so the caller
// must know which item class the cell holds. The reference lives no longer than the cell's data.
const FanViewItem::Model& fanModel(const CellModelPtr& cell) { return *cell->data->get<FanViewItem::Model>(); }
const ModularBlockChartViewItem::Model& groupModel(const CellModelPtr& cell) {
    return *cell->data->get<ModularBlockChartViewItem::Model>();
}
const BlockChartWidgetView::Model& rowModel(const items::ViewModelPtr& row) {
    return *row->data->get<BlockChartWidgetView::Model>();
}

TEST_F(CoolingPage, AFanCardShowsItsShareOfTheMaximumSpeedAndItsLimits) {
    auto provider = page(withFan(fan(0, "F0", 1199.5, 5999.5), {2400, 2500}, {0.456f, 0.999f, 1.0f}));
    const auto model = provider->fanItemModel(provider->coolingStats().latestFans.at("F0"));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->title, "Fan 0");
    // The speed is the last reading of the history, not a mean of 2400 and 2500.
    EXPECT_EQ(model->currentRpm, 2500);
    // Limits are rounded to whole numbers: 5999.5 becomes 6000 and 1199.5 becomes 1200.
    EXPECT_EQ(model->chartModel.title, "Max 6000");
    EXPECT_EQ(model->chartModel.detail, "Min 1200");
    EXPECT_EQ(model->chartModel.value, "2500 RPM");
    // Fractions become percentages cut down and not rounded: 0.456 gives 45 and 0.999 gives 99, so
    // a fan just short of its maximum does not chart as 100.
    EXPECT_EQ(model->chartModel.chartModel.values, (std::vector<int>{45, 99, 100}));
    EXPECT_EQ(model->chartModel.chartModel.color, platform::systemcolor::resolve(platform::SystemColor::controlAccent));
    EXPECT_EQ(model->fanView, provider->fanView("F0"));
}

TEST_F(CoolingPage, AFanWithoutLimitsOrSpeedSaysUnknown) {
    // The history exists but is empty, so the fan still gets a model, only without a speed.
    auto provider = page(withFan(fan(0, "F0", std::nullopt, std::nullopt), {}, {}));
    const auto model = provider->fanItemModel(provider->coolingStats().latestFans.at("F0"));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->chartModel.title, "Max Unknown");
    EXPECT_EQ(model->chartModel.detail, "Min Unknown");
    EXPECT_EQ(model->chartModel.value, "Unknown RPM");
    EXPECT_FALSE(model->currentRpm);
    EXPECT_TRUE(model->chartModel.chartModel.values.empty());
}

TEST_F(CoolingPage, FansRunByIndexAndAFanWithoutHistoryHasNoCard) {
    CoolingStatsSnapshot stats = withFan(fan(2, "a", 0, 4000), {1000}, {});
    // The indexes run against the identifiers: a has 2, b has 1 and c has 0. An order by map key
    // would give the reverse of what is expected.
    for (auto [index, id] : {std::pair{0, "c"}, std::pair{1, "b"}}) {
        auto more = withFan(fan(index, id, 0, 4000), {1000}, {});
        // merge() moves over the entries whose keys are not there yet; the identifiers differ, so
        // each fan and its history arrive.
        stats.latestFans.merge(more.latestFans);
        stats.fanReadings.merge(more.fanReadings);
    }
    stats.latestFans["unread"] = fan(3, "unread", 0, 4000);  // known, but no history yet
    auto provider = page(std::move(stats));
    const auto section = provider->fanSection();
    // An optional section: the fan without history is left out of it and does not make the whole
    // section fail.
    ASSERT_TRUE(section);
    EXPECT_EQ(section->identifier, "fans");
    std::vector<std::string> identifiers;
    for (const auto& cell : section->items) identifiers.push_back(cell->identifier);
    EXPECT_EQ(identifiers, (std::vector<std::string>{"fan:c", "fan:b", "fan:a"}));
    EXPECT_EQ(section->items[0]->estimatedHeight(300), 164);
}

TEST_F(CoolingPage, OnANarrowCardTheFanLeavesTheSpeedWhole) {
    auto provider = page(withFan(fan(0, "F0", 1200, 6000), {3405}, {0.5f}));
    const auto model = provider->fanItemModel(provider->coolingStats().latestFans.at("F0"));
    ASSERT_TRUE(model);
    items::FanViewItem card;  // it holds the page's fan view while shown
    card.setup(*model);
    card.show();
    for (int width : {240, 300, 420, 600}) {
        SCOPED_TRACE(width);
        // 164 is the height a fan cell estimates for itself.
        card.resize(width, 164);
        // The resize is laid out while events are processed; measured earlier, the labels could
        // still have the last width's geometry.
        QCoreApplication::processEvents();
        const QWidget* fan = model->fanView.data();
        ASSERT_NE(fan, nullptr);
        // The speed is whole; the fan, where it is shown, lies beside it.
        EXPECT_GE(card.speedLabel()->width(), card.speedLabel()->sizeHint().width()) << "the speed is cut";
        // A narrow card may hide its fan, and then only the speed's own width matters. From 420 on
        // the fan has to be there.
        if (card.fanViewContainer()->isVisible()) {
            // The fan and the label may have different parents, so both edges are mapped to the
            // card before they are compared. The label's right edge is its left one plus its
            // width.
            const int fanLeft = fan->mapTo(&card, QPoint(0, 0)).x();
            const int speedRight = card.speedLabel()->mapTo(&card, QPoint(card.speedLabel()->width(), 0)).x();
            EXPECT_LE(speedRight, fanLeft) << "the fan lies over the speed";
            EXPECT_GE(card.fanViewContainer()->width(), fan->width());
        }
        if (width >= 420) {
            EXPECT_TRUE(card.fanViewContainer()->isVisible()) << "a wide card shows its fan";
        }
    }
}

TEST_F(CoolingPage, EachFanKeepsItsTurningFanAcrossRebuilds) {
    auto provider = page(withFan(fan(0, "F0", 0, 4000), {1000}, {}));
    const auto first = provider->fanSection();
    const auto second = provider->fanSection();
    // The sections are built separately and yet carry the same widget, so a rebuild does not
    // replace the fan on screen.
    EXPECT_EQ(fanModel(first->items[0]).fanView, fanModel(second->items[0]).fanView);
    EXPECT_NE(provider->fanView("F1"), provider->fanView("F0"));
}

TEST_F(CoolingPage, ATemperatureRowChartsWholeDegreesAndShowsTheRoundedReading) {
    const auto row = CoolingEntitiesProvider::temperatureItem("Core 0", {39.5, 40.9});
    EXPECT_EQ(row.title, "Core 0");
    // The text rounds the last reading, 40.9 to 41, while the chart cuts the same reading down to
    // 40 and 39.5 to 39.
    EXPECT_EQ(row.value.toStdString(), celsius(41));
    EXPECT_EQ(row.chartModel.values, (std::vector<int>{39, 40}));
    // The colour goes by the last reading: 40.9 lies in the band that begins at 40, although 39.5
    // came before it.
    EXPECT_EQ(row.chartModel.color, platform::palettecolor::resolve(platform::PaletteColor::temperatureCoolTop));
    EXPECT_FALSE(row.detail);

    const auto empty = CoolingEntitiesProvider::temperatureItem("Core 1", {});
    EXPECT_EQ(empty.value, "Unknown");
    EXPECT_TRUE(empty.chartModel.values.empty());
    // Without a reading the colour is that of the coolest band.
    EXPECT_EQ(empty.chartModel.color, platform::palettecolor::resolve(platform::PaletteColor::temperatureCoolBottom));

    // A broken sensor's readings stay out of the chart; the text still says what it read last.
    const auto broken = CoolingEntitiesProvider::temperatureItem("Core 2", {2e9, 45, -300, 200.5, -273, 200});
    // The chart takes -273 to 200 with both ends included: 200.5 and -300 are dropped, -273 and
    // 200 stay.
    EXPECT_EQ(broken.chartModel.values, (std::vector<int>{45, -273, 200}));
    // For fans a negative fraction and an absurdly large one are dropped. A fraction above 1 is
    // kept, so 9.0 charts as 900 and is not capped at 100.
    const auto fans = page(withFan(fan(0, "F0", 0, 4000), {1000}, {-0.5f, 0.5f, 2e7f, 9.0f}));
    EXPECT_EQ(fans->fanItemModel(fans->coolingStats().latestFans.at("F0"))->chartModel.chartModel.values,
              (std::vector<int>{50, 900}));

    // The chart stays in Celsius whatever unit the texts are in.
    TemperatureUnitSetting::set(TemperatureUnitFormat::fahrenheit);
    // 40.9 degrees Celsius is about 105.6 Fahrenheit, but the charted value remains 40.
    const auto fahrenheit = CoolingEntitiesProvider::temperatureItem("Core 0", {40.9});
    EXPECT_EQ(fahrenheit.chartModel.values, std::vector<int>{40});
    EXPECT_EQ(fahrenheit.value.toStdString(), TemperatureFormatter::string(40.9, TemperatureUnitFormat::fahrenheit));
}

TEST_F(CoolingPage, TemperatureColoursChangeAtTheirThresholds) {
    using platform::DynamicColor;
    using platform::SystemColor;
    const auto resolve = [](DynamicColor color) { return color.resolve(); };
    const QColor coolBottom = platform::palettecolor::resolve(platform::PaletteColor::temperatureCoolBottom);
    const QColor coolTop = platform::palettecolor::resolve(platform::PaletteColor::temperatureCoolTop);
    const QColor green = resolve(SystemColor::systemGreen);
    // Yellow, orange and hot are blends of neighbouring system colours, so they are put together
    // here before being compared.
    const QColor yellow = resolve(DynamicColor(SystemColor::systemYellow).blended(0.1, SystemColor::systemGreen));
    const QColor orange = resolve(DynamicColor(SystemColor::systemOrange).blended(0.25, SystemColor::systemYellow));
    const QColor hot = resolve(DynamicColor(SystemColor::systemRed).blended(0.5, SystemColor::systemOrange));
    const QColor red = resolve(SystemColor::systemRed);
    // A band begins at its threshold: 39.9 is still in the lowest one and 40 is in the next, and
    // likewise at 48, 60 and 90. Readings below zero stay in the lowest band. NaN compares false
    // with every number, and it is expected to take the hottest colour, not the coolest.
    const std::pair<double, QColor> cases[] = {
        {-5, coolBottom}, {39.9, coolBottom}, {40, coolTop}, {47.9, coolTop}, {48, green}, {59.9, green},
        {60, yellow}, {70, orange}, {80, hot}, {89.9, hot}, {90, red}, {150, red}, {NAN, red},
    };
    for (const auto& [celsius, colour] : cases) {
        SCOPED_TRACE(celsius);
        EXPECT_EQ(CoolingEntitiesProvider::temperatureColor(celsius), colour);
    }
    // The bands are told apart on screen.
    EXPECT_NE(yellow, orange);
    EXPECT_NE(orange, hot);
}

TEST_F(CoolingPage, AGroupShowsItsGroupReadingElseTheMeanOfItsSensors) {
    CoolingStatsSnapshot stats;
    const auto a = sensor(WidgetStatistic::cpuTemperatureSensor, 0, "a", "Core 0", 40);
    const auto b = sensor(WidgetStatistic::cpuTemperatureSensor, 1, "b", "Core 1", 50);
    addSensor(stats, a, {40});
    addSensor(stats, b, {50});
    auto provider = page(stats);
    // No group reading is there yet, so the text is the mean of the two sensors: (40 + 50) / 2 =
    // 45.
    EXPECT_EQ(provider->groupTemperatureText(CoolingSensorGroup::cpu, {a, b}), celsius(45));
    // An empty list has no mean, so the text says so instead of dividing by zero.
    EXPECT_EQ(provider->groupTemperatureText(CoolingSensorGroup::cpu, {}), "Unknown");

    // The last group reading counts, 61.6, shown as 62. Neither the earlier 70 nor the sensors'
    // mean of 45 has a say once a group reading exists.
    stats.groupTemperatureReadings.try_emplace(WidgetStatistic::cpuGroupTemperatureSensor, coolingHistoryLimit)
        .first->second.append(std::vector<double>{70, 61.6});
    // page() took a copy of stats, so the added readings reach the provider only when they are set
    // again.
    provider->setCoolingStats(stats);
    EXPECT_EQ(provider->groupTemperatureText(CoolingSensorGroup::cpu, {a, b}), celsius(62));
}

TEST_F(CoolingPage, SensorsRunByStatisticIndexAndNameWithNumbersByValue) {
    // The list starts out of order in every key. "Die" leads by its statistic despite its index of
    // 5, and "Core 0" precedes "Package" by index, 1 before 3. The last two tie on both, and there
    // a plain text comparison would put "Sensor 10" before "Sensor 2".
    std::vector<StatsTemperatureSnapshot> sensors{
        sensor(WidgetStatistic::otherTemperatureSensor, 0, "x", "Sensor 10", 30),
        sensor(WidgetStatistic::otherTemperatureSensor, 0, "y", "Sensor 2", 30),
        sensor(WidgetStatistic::cpuTemperatureSensor, 3, "z", "Package", 30),
        sensor(WidgetStatistic::socTemperatureSensor, 5, "w", "Die", 30),
        sensor(WidgetStatistic::cpuTemperatureSensor, 1, "v", "Core 0", 30),
    };
    // Sorts the vector in place.
    CoolingEntitiesProvider::sensorOrder(sensors);
    std::vector<std::string> names;
    for (const auto& s : sensors) names.push_back(s.name);
    // socTemperatureSensor comes first among the statistics.
    EXPECT_EQ(names, (std::vector<std::string>{"Die", "Core 0", "Package", "Sensor 2", "Sensor 10"}));
}

TEST_F(CoolingPage, WithoutFansOrSensorsThePageIsEmpty) {
    // With nothing to show there is no list of sections at all, as opposed to an empty list.
    EXPECT_FALSE(page()->sections());
    // The empty state says what is missing and why.
    std::unique_ptr<QWidget> empty(page()->emptyView());
    QStringList texts;
    for (auto* label : empty->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QString::fromStdString(L::coolingEmptyTitle())));
    EXPECT_TRUE(texts.contains(QString::fromStdString(L::coolingEmptyDescription())));
    // Group readings alone make no card.
    CoolingStatsSnapshot stats;
    // The reading sits among the temperatures like a sensor's, but its statistic marks it as a
    // group's, so it does not count as a row.
    stats.latestTemperatures["cpuGroupTemperatureSensor"] =
        sensor(WidgetStatistic::cpuGroupTemperatureSensor, 0, "cpuGroupTemperatureSensor", "CPU", 50);
    EXPECT_FALSE(page(stats)->sections());
}

// The recorded laptop, folded as the cache folds the daemon's batches.
CoolingStatsSnapshot laptop(std::size_t batches) {
    const auto recording = fixtures::MachineRecording::load(KORVEL_LAPTOP_RECORDING);
    CoolingStatsSnapshot stats;
    for (std::size_t i = 0; i < batches; ++i) {
        // The frames start over when more batches are wanted than were recorded. The recording
        // must hold at least one frame, since the index is taken modulo their number.
        const auto& frame = recording.frames[i % recording.frames.size()];
        StatsUpdateBatch batch;
        batch.fans = frame.fans;
        batch.temperatures = frame.temperatures;
        // Each batch is folded into the same snapshot, so the histories grow from pass to pass.
        CoolingStatsCache::apply(stats, batch);
    }
    return stats;
}

TEST_F(CoolingPage, TheLaptopShowsTwoFansAndItsSensorsInGroupOrder) {
    // Three batches, hence three values in a sensor's chart below.
    auto provider = page(laptop(3));
    const auto sections = provider->sections();
    ASSERT_TRUE(sections);
    ASSERT_EQ(sections->size(), 2u);
    EXPECT_EQ((*sections)[0]->items.size(), 2u);
    EXPECT_EQ(fanModel((*sections)[0]->items[0]).title, "CPU Fan");
    EXPECT_EQ(fanModel((*sections)[0]->items[1]).title, "GPU Fan");

    const auto& cards = (*sections)[1]->items;
    std::vector<std::string> groups;
    std::size_t rows = 0;
    for (const auto& card : cards) {
        groups.push_back(card->identifier);
        rows += groupModel(card).chartModels.size();
    }
    // The groups run alphabetically by identifier, except that "other" comes last. This order puts
    // the CPU card at index 3, which the checks below rely on.
    EXPECT_EQ(groups, (std::vector<std::string>{"airport", "ambient", "battery", "cpu", "enclosure", "gpu",
                                                "logicBoard", "memory", "palmRest", "psu", "screen", "storage",
                                                "thunderbolt", "other"}));
    EXPECT_EQ(rows, 30u);  // every sensor once; the group readings head their cards instead

    const auto& cpu = groupModel(cards[3]);
    EXPECT_EQ(cpu.title, "CPU");
    ASSERT_EQ(cpu.chartModels.size(), 7u);
    EXPECT_EQ(rowModel(cpu.chartModels[0]).title, "coretemp Package id 0");
    EXPECT_EQ(rowModel(cpu.chartModels[0]).chartModel.values.size(), 3u);
    // The card's heading must be the group's own last reading, which need not equal the mean of
    // the seven rows.
    const double groupReading = provider->coolingStats().groupTemperatureReadings.at(
        WidgetStatistic::cpuGroupTemperatureSensor).last().value();
    EXPECT_EQ(cpu.average->toStdString(), celsius(groupReading));
    // Two rows a line: four lines of block charts.
    EXPECT_EQ(cards[3]->estimatedHeight(330), ModularBlockChartViewItem::heightFor(cpu, 330));
}

// A sensor's name is shown whole wherever its row has the room: a chart alone on its line fills the line, as a
// pair shares it, so the recorded laptop's "pch_cometlake temp1" (third on the Logic Board card) is not cut at half
// the card with the other half empty. A name longer than its room still loses its middle, with the whole name as
// its tooltip. Drawn offscreen at the card's widths in the window's least size, at 980 points and wider, set up
// before and after the card has its width.
TEST_F(CoolingPage, ASensorsNameIsShownWholeWhereItsRowHasTheRoom) {
    auto provider = page(laptop(3));
    const auto sections = provider->sections();
    ASSERT_TRUE(sections && sections->size() == 2u);
    // Copied out of the cell, so that the second case can be derived from it without touching the
    // page's model.
    std::optional<ModularBlockChartViewItem::Model> board;
    for (const auto& card : (*sections)[1]->items)
        if (card->identifier == "logicBoard") board = groupModel(card);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->chartModels.size(), 3u);
    ASSERT_EQ(rowModel(board->chartModels[2]).title, "pch_cometlake temp1");
    auto longNamed = *board;
    // With two charts both share one line, so the long name gets about half a card and cannot fit
    // at the widths tried. Left alone on a line, it would have twice the room.
    longNamed.chartModels = {board->chartModels[0],
                             DataSetupableViewModel::make<BlockChartWidgetView>(
                                 "long", CoolingEntitiesProvider::temperatureItem(
                                             "ucsi_source_psy the sensor with a very long name beside the case fan 3", {40}))};
    struct Case {
        const char* name;
        const ModularBlockChartViewItem::Model* model;
        bool setUpFirst;
    };
    for (const Case& c : {Case{"three sensors, set up then laid", &*board, true}, Case{"three sensors, laid then set up", &*board, false},
                          Case{"a name too long for a pair", &longNamed, true}}) {
        for (const int width : {322, 351, 460}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
            ModularBlockChartViewItem card;
            if (c.setUpFirst) card.setup(*c.model);
            // The height comes from the same model and width the card is laid out with, so no line
            // of charts is squeezed vertically.
            card.resize(width, int(*ModularBlockChartViewItem::heightFor(*c.model, width)));
            card.show();
            QCoreApplication::processEvents();
            if (!c.setUpFirst) card.setup(*c.model);
            // When the model arrives after the card has its size, the layout needs another round
            // of events before the labels have their final width.
            QCoreApplication::processEvents();
            const auto charts = card.chartViews();
            ASSERT_EQ(charts.size(), c.model->chartModels.size());
            for (std::size_t i = 0; i < charts.size(); ++i) {
                const BlockChartWidgetView& chart = *charts[i];
                const QString name = rowModel(c.model->chartModels[i]).title;
                const QLabel& label = *chart.titleLabel();
                const int room = label.width();
                ASSERT_GT(room, 0);
                // Whether a name fits is measured with the label's own font, so the expectation
                // adapts to the fonts of the machine the test runs on.
                if (label.fontMetrics().horizontalAdvance(name) <= room) {
                    EXPECT_EQ(label.text().toStdString(), name.toStdString()) << "cut with room for it";
                    EXPECT_TRUE(label.toolTip().isEmpty());
                } else {
                    // The character is the ellipsis that stands for the part left out.
                    EXPECT_TRUE(label.text().contains(QChar(0x2026))) << label.text().toStdString();
                    // The shortened text has to fit as well; an ellipsis alone would not prove
                    // that.
                    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), room);
                    // The expected tooltip goes through plainToolTip() as well, so it is compared
                    // in the form the label is given.
                    EXPECT_EQ(label.toolTip().toStdString(), platform::plainToolTip(name).toStdString());
                }
                // The name never runs into its value.
                EXPECT_LE(label.mapTo(&card, QPoint(room, 0)).x(), chart.valueLabel()->mapTo(&card, QPoint(0, 0)).x());
            }
            if (c.model == &*board) {
                // Two to a line share it; the third alone fills its line, and its name is whole.
                EXPECT_EQ(charts[2]->width(), charts[1]->mapTo(&card, QPoint(charts[1]->width(), 0)).x() -
                                                  charts[0]->mapTo(&card, QPoint(0, 0)).x());
                EXPECT_EQ(charts[2]->titleLabel()->text().toStdString(), "pch_cometlake temp1");
            } else {
                EXPECT_TRUE(charts[1]->titleLabel()->text().contains(QChar(0x2026))) << "a long name is elided";
            }
        }
    }
}

// The cards' columns are never narrower than a sensor card whose two block charts of a line keep their chart's
// natural width: on a 1024 x 600 screen (a page of 812 points beside the sidebar and the scroll bar) two columns,
// not three of 244 points. One column takes the page's whole width.
TEST_F(CoolingPage, TheCardColumnsLeaveTheSensorChartsTheirWidth) {
    const DashboardLayout layout = CoolingEntitiesProvider::cardLayout();
    // Collected rather than checked one by one, so that a failure lists all the widths concerned
    // at once.
    std::vector<double> narrow;  // the page widths whose columns are narrower
    for (double width = 480; width <= 2600; width += 4) {
        const int columns = layout.columnCount(width);
        if (columns == 1) continue;
        // Beyond maxWidth the columns stop growing with the page, so the wider widths are worked
        // out from the maximum.
        const double working = std::min(width, layout.maxWidth);
        // The insets come off first, then one gap fewer than there are columns, and the rest is
        // divided evenly. Three columns, for example, have two gaps between them.
        const double column = (working - layout.contentInsets.leading - layout.contentInsets.trailing -
                               (columns - 1) * layout.interItemspacing) / columns;
        if (column < ModularBlockChartViewItem::minimumCardWidth) narrow.push_back(width);
    }
    EXPECT_EQ(narrow, std::vector<double>{});
    EXPECT_EQ(layout.columnCount(812), 2);   // beside the sidebar on a 1024 x 600 screen
    EXPECT_EQ(layout.columnCount(768), 2);   // the window's first size, 980 x 612
    EXPECT_EQ(layout.columnCount(1068), 3);  // a 1280-point window
    // The number is pinned because the column counts above depend on it; a change here calls for
    // looking at them again.
    EXPECT_EQ(ModularBlockChartViewItem::minimumCardWidth, 298);
}

// The page as it is drawn over the recorded laptop, offscreen, at the widths of its page beside the sidebar: on a
// 1024 x 600 screen, in the window's first size (980 x 612), in a 1280-point window and in its least size
// (720 x 520). Every block chart keeps its chart's natural width with its value whole and its name clear of it,
// every card's title and reading are whole, and the fans stand in the sensors' columns.
TEST_F(CoolingPage, OnEveryPageWidthTheCardsKeepTheWidthTheirChartsNeed) {
    // Kept in a variable so that it lasts for the whole test, as work for the main queue goes
    // through it.
    const auto executor = platform::QtMainExecutor::install();
    // Declared before the cache, whose subscriber stores the callback here by reference. Calling
    // it later plays the part of the daemon sending a batch.
    LiveStatistics::Receive live;
    auto cache = CoolingStatsCache::make([&live](LiveStatisticsRequest, LiveStatistics::Receive receive) {
        live = std::move(receive);
        // An empty token: there is no real subscription to cancel.
        return platform::AnyCancellable();
    });
    // One provider serves all four widths while each width gets a new controller, so the later
    // pages have to fill from readings that are already there.
    auto provider = std::make_shared<CoolingEntitiesProvider>(cache);
    const auto recording = fixtures::MachineRecording::load(KORVEL_LAPTOP_RECORDING);
    for (const int width : {812, 768, 1068, 508}) {
        SCOPED_TRACE(width);
        CollectionEntitiesViewController controller;
        controller.resize(width, 4000);  // every card in view, and no scroll bar
        controller.setEntitiesProvider(provider);
        controller.show();
        if (width == 812) {  // the first: the page starts the cache, which keeps its readings for the others
            // The subscription may be made only once the event loop turns; sending a batch before
            // that would call an empty function.
            ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(live); }, 20000)) << "the page starts the cache";
            for (std::size_t i = 0; i < 3; ++i) {
                // The first three frames are taken by index, so the recording must have at least
                // that many.
                StatsUpdateBatch batch;
                batch.fans = recording.frames[i].fans;
                batch.temperatures = recording.frames[i].temperatures;
                live(batch);
            }
        }
        CollectionView* list = controller.collectionView();
        std::vector<ModularBlockChartViewItem*> cards;
        std::vector<FanViewItem*> fans;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            // Both lists are rebuilt at each poll, because the visible items can change between
            // polls. After the wait they hold the pointers of the poll that succeeded.
            cards.clear();
            fans.clear();
            for (QWidget* item : list->visibleItems()) {
                if (auto* card = dynamic_cast<ModularBlockChartViewItem*>(item)) cards.push_back(card);
                if (auto* fan = dynamic_cast<FanViewItem*>(item)) fans.push_back(fan);
            }
            // Fourteen groups and two fans are what the recording yields, as the test of the
            // laptop's sections lists them.
            return cards.size() == 14 && fans.size() == 2;
        }, 20000)) << cards.size() << " sensor cards and " << fans.size() << " fans shown";
        // One more round of events, so that the items just found are laid out before they are
        // measured.
        QCoreApplication::processEvents();

        std::set<int> sensorColumns;
        for (ModularBlockChartViewItem* card : cards) {
            // The left edges in use by sensor cards; a fan card has to start at one of them.
            sensorColumns.insert(card->x());
            const QString group = card->titleLabel()->text();
            SCOPED_TRACE(group.toStdString());
            EXPECT_GE(card->titleLabel()->width(), card->titleLabel()->sizeHint().width()) << "the group's name is cut";
            EXPECT_GE(card->rightTitleLabel()->width(), card->rightTitleLabel()->sizeHint().width());
            for (BlockChartWidgetView* chart : card->chartViews()) {
                SCOPED_TRACE(chart->titleLabel()->text().toStdString());
                // Reaching the natural width is the point of the minimum card width: two charts
                // share a line and neither may be squeezed.
                EXPECT_GE(chart->chartView()->width(), NSBlockChartView::naturalWidth) << "the chart is squeezed";
                EXPECT_GE(chart->valueLabel()->width(), chart->valueLabel()->sizeHint().width()) << "the value is cut";
                const QLabel& name = *chart->titleLabel();
                // The name may have been shortened, but what is shown has to fit its label.
                EXPECT_LE(name.fontMetrics().horizontalAdvance(name.text()), name.width());
                EXPECT_LE(name.mapTo(card, QPoint(name.width(), 0)).x(), chart->valueLabel()->mapTo(card, QPoint(0, 0)).x());
            }
        }
        for (FanViewItem* fan : fans) {
            // One sensor card stands for the rest here, as the fans are expected to take the same
            // column width.
            EXPECT_EQ(fan->width(), cards.front()->width()) << "a fan card is not as wide as a sensor card";
            EXPECT_TRUE(sensorColumns.count(fan->x())) << "a fan card stands outside the sensors' columns";
            EXPECT_GE(fan->speedLabel()->width(), fan->speedLabel()->sizeHint().width()) << "the speed is cut";
        }
    }
}

TEST_F(CoolingPage, ShowingThePageObservesTheCacheAndHidingItStops) {
    // Collects the work meant for the main queue, so that the test decides when each piece runs
    // and no event loop is needed.
    coolingtests::PostedWork posted;
    coolingtests::Subscriptions subscriptions;
    // The far end of the subscription the cache will make; what it yields arrives at the cache as
    // a batch.
    auto continuation = subscriptions.add();
    auto cache = CoolingStatsCache::make(subscriptions.attach(posted));
    auto provider = std::make_shared<CoolingEntitiesProvider>(cache);
    // Unlike in the hand-built snapshots, currentRPM is set here, because the cache makes the
    // history out of it.
    const auto batch = [](double rpm) {
        StatsUpdateBatch b;
        b.fans = {fan(0, "F0", 0, 4000)};
        b.fans[0].currentRPM = rpm;
        return b;
    };

    provider->startUpdating();
    EXPECT_TRUE(provider->isObserving());
    continuation.yield(batch(1500));
    // Nothing has reached the provider until the posted delivery is run.
    ASSERT_TRUE(posted.runNext());
    EXPECT_EQ(provider->coolingStats().fanReadings.at("F0").current.last(), 1500);

    provider->stopUpdating();
    EXPECT_FALSE(provider->isObserving());
    continuation.yield(batch(1600));
    // There is still work to run although the provider has stopped observing: the cache keeps its
    // own subscription.
    ASSERT_TRUE(posted.runNext());
    // The cache goes on; the hidden page keeps what it showed.
    EXPECT_EQ(cache->snapshot().fanReadings.at("F0").current.last(), 1600);
    EXPECT_EQ(provider->coolingStats().fanReadings.at("F0").current.last(), 1500);

    // Shown again: no second subscription, and the cache's readings at once.
    provider->startUpdating();
    EXPECT_EQ(subscriptions.count, 1);
    // Both readings are there, 1500 and the 1600 that arrived while the page was hidden, without a
    // new batch being sent.
    EXPECT_EQ(provider->coolingStats().fanReadings.at("F0").current.count(), 2u);
    provider->stopUpdating();
    continuation.finish();
}

}  // namespace
}  // namespace korvel
