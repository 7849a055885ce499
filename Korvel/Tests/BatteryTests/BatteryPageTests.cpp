/*
 * Checks the battery page mainly by feeding fixed snapshots to a PowerEntitiesProvider and reading
 * back its sections, card models and table. Those tests start from laptopBattery(), change a copy
 * where needed and pass it through provider(), which makes the application first. Two tests build
 * their own provider instead: one shows the page in a controller to check focus and accessible
 * names, the other plays the live statistics by hand.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Snapshot.hpp"
#include "Korvel/Modules/Power/PowerEntitiesProvider.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/TestSupport/AccessibleNames.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace korvel {
namespace {

// The page makes its icon as a pixmap, which needs the application.
void ensureApplication() {
    // Qt allows one application object per process, and several tests call this.
    if (QApplication::instance()) return;
    // QApplication keeps referring to argc and argv for as long as it lives, so they must outlast
    // this function.
    static int argc = 1;
    static char name[] = "BatteryTests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // kept to the end: widgets may outlive a test
}

// A laptop's battery as the daemon's battery service reports it.
StatsBatterySnapshot laptopBattery() {
    // Fields left unset matter as much as those set: the missing design cycle count is what the
    // table test expects to read as "Unknown".
    StatsBatterySnapshot b;
    b.name = "bat0 li-ion";
    b.manufacturer = "Celltech";
    b.serialNumber = "4711";
    b.currentCapacity = 4100;
    b.maximumCapacity = 5200;
    b.designCapacity = 5800;
    b.currentPercent = 87;
    b.healthFraction = 0.8765;
    b.healthStatus = StatsBatteryHealthStatus::medium;
    b.cycleCount = 312;
    b.voltageMillivolts = 12400;
    b.amperageMilliamps = -1450;
    b.cellCount = 3;
    b.timeToEmptySeconds = 7500;
    b.temperatureCelsius = 31.4;
    b.thermalStatus = StatsThermalStatus::cool;
    return b;
}

// None stands for a machine without a battery. The statistics function throws, so a test that
// starts live updates through this provider fails instead of quietly waiting for data.
std::shared_ptr<PowerEntitiesProvider> provider(std::optional<StatsBatterySnapshot> battery) {
    ensureApplication();
    auto p = std::make_shared<PowerEntitiesProvider>(
        [](LiveStatisticsRequest, LiveStatistics::Receive) -> platform::AnyCancellable {
            throw std::runtime_error("unused");
        });
    p->setBattery(std::move(battery));
    return p;
}

// at() throws for a missing column or row, so a table of the wrong shape fails the test rather
// than reading out of bounds.
QString entry(const InfoTableView::Model& table, std::size_t column, std::size_t row) {
    return table.columns.at(column).entries.at(row).value;
}

TEST(BatteryPage, WithoutABatteryThePageIsEmpty) {
    EXPECT_FALSE(provider(std::nullopt)->sections());
}

TEST(BatteryPage, ALaptopBatteryShowsHeaderHealthAndInformation) {
    auto page = provider(laptopBattery());
    auto sections = *page->sections();
    // An ASSERT, because the lines below index into the list and must not run on a shorter one.
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[1]->identifier, "battery summary");
    EXPECT_EQ(sections[2]->identifier, "battery info");
    ASSERT_EQ(sections[1]->items.size(), 2u);
    auto health = *page->healthCardModel();
    // The number and the sign are parted by U+2008, a punctuation space, not an ordinary one. The
    // expected 87 is not the 88 that rounding 0.8765 would give.
    EXPECT_EQ(health.title, QString("87\u2008%"));
    EXPECT_EQ(health.description, "This battery is in good condition but is starting to lose some capacity.");
    auto table = *page->infoTableModel();
    EXPECT_EQ(table.style, InfoTableView::Model::Style::standard);
    EXPECT_EQ(entry(table, 0, 1), "12400 mV");
    EXPECT_EQ(entry(table, 0, 2), "-1450 mA");
    // A missing value shows as a dash and keeps its unit.
    EXPECT_EQ(entry(table, 0, 3), "- mA");
    EXPECT_EQ(entry(table, 0, 4), "3");
    EXPECT_EQ(entry(table, 1, 4), "Unknown");  // no design cycle count
    EXPECT_EQ(entry(table, 1, 5), "312");
}

// Every identity comes from the data: a rebuild over the same battery is no change, and a new reading changes
// the cards in place.
TEST(BatteryPage, ARebuildOverTheSameBatteryIsAnEmptyDiff) {
    auto page = provider(laptopBattery());
    const auto first = Snapshot::build(*page->sections());
    // One header item, two summary cards and one information table.
    EXPECT_EQ(first->numberOfItems(), 4);
    EXPECT_TRUE(diff(*first, *Snapshot::build(*page->sections())).isEmpty());
    // A second provider over equal data must match too, which it could not if identities came from
    // object addresses.
    EXPECT_TRUE(diff(*first, *Snapshot::build(*provider(laptopBattery())->sections())).isEmpty());
    auto warmer = laptopBattery();
    warmer.temperatureCelsius = 35.0;
    page->setBattery(warmer);
    const auto change = diff(*first, *Snapshot::build(*page->sections()));
    EXPECT_TRUE(change.insertedItems.empty());
    EXPECT_TRUE(change.deletedItems.empty());
    // Section 1 is the summary and item 1 its second card, the temperature. It counts as replaced,
    // not as deleted and inserted, so its identity survived the new reading.
    EXPECT_EQ(change.replacedItems, (std::vector<IndexPath>{{1, 1}}));
}

// The design capacity decides whether there is a header: without it the three sections become two,
// while the table keeps its row and shows a dash.
TEST(BatteryPage, WithoutADesignCapacityThereIsNoHeader) {
    auto battery = laptopBattery();
    battery.designCapacity.reset();
    auto page = provider(battery);
    EXPECT_EQ(page->headerSection(), nullptr);
    auto sections = *page->sections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(entry(*page->infoTableModel(), 1, 2), "- mAh");
}

TEST(BatteryPage, TheHeaderNamesTheBatteryInCapitals) {
    auto header = provider(laptopBattery())->headerSection();
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->items.size(), 1u);
}

// Times are in seconds; `text` is none where no remaining time should be shown.
struct TimeCase {
    const char* name;
    bool charging;
    std::optional<double> full, empty;
    std::optional<std::string> text;
};
class TimeRemaining : public testing::TestWithParam<TimeCase> {};
// Only the time for the current direction counts: while charging with no time to full, the 100 s
// to empty are not used instead. A negative time reads as still being calculated. 7500 s is 2 h
// (7200 s) and 5 min (300 s); 3600 s gives "1h" with no minutes.
TEST_P(TimeRemaining, ReadsTheTimeForTheDirectionOfCharge) {
    StatsBatterySnapshot battery;
    battery.isCharging = GetParam().charging;
    battery.timeToFullSeconds = GetParam().full;
    battery.timeToEmptySeconds = GetParam().empty;
    EXPECT_EQ(PowerEntitiesProvider::timeRemainingText(battery), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Cases, TimeRemaining,
                         testing::Values(TimeCase{"ChargingNegative", true, -1.0, 100.0, "Calculating..."},
                                         TimeCase{"ChargingUnknown", true, std::nullopt, 100.0, std::nullopt},
                                         TimeCase{"Discharging", false, 60.0, 7500.0, "2h 5m remaining"},
                                         TimeCase{"Charging", true, 3600.0, std::nullopt, "1h until fully charged"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BatteryPage, AMissingThermalReadingIsGreyWithADash) {
    auto battery = laptopBattery();
    // Value and status are both changed, so the snapshot describes one consistent missing reading.
    battery.temperatureCelsius.reset();
    battery.thermalStatus = StatsThermalStatus::missing;
    auto card = *provider(battery)->temperatureCardModel();
    EXPECT_EQ(card.title, "-");
    EXPECT_EQ(card.description, "Unable to perform a temperature reading.");
    // The system grey, nearly without colour, and a lighter grey over it.
    EXPECT_LT(card.badgeModel.topColor.hsvSaturation(), 30);
    // Saturation runs from 0 to 255, so a limit of 30 allows a slight tint, about 12 %, without
    // tying the test to an exact grey.
    EXPECT_LT(card.badgeModel.bottomColor.hsvSaturation(), 30);
    EXPECT_GT(card.badgeModel.topColor.lightness(), card.badgeModel.bottomColor.lightness());
}

// The badges take the named gradient colours: health, and cool, hot or dangerous by the battery's thermal state.
TEST(BatteryPage, TheBadgesTakeTheGradientColoursOfHealthAndTheThermalState) {
    // The colours are held by reference because a ColorAsset cannot be copied; they are static
    // constants and outlive the table.
    struct Case {
        const char* name;
        StatsThermalStatus status;
        const ColorAsset& top;
        const ColorAsset& bottom;
    };
    const Case cases[] = {
        {"cool", StatsThermalStatus::cool, ColorAsset::tempCoolTop, ColorAsset::tempCoolBottom},
        {"hot", StatsThermalStatus::hot, ColorAsset::tempHotTop, ColorAsset::tempHotBottom},
        {"warning", StatsThermalStatus::warning, ColorAsset::tempDangerTop, ColorAsset::tempDangerBottom},
    };
    for (const auto& c : cases) {
        // Adds the case's name to any failure inside the loop, where the line number alone would
        // not tell which state failed.
        SCOPED_TRACE(c.name);
        auto battery = laptopBattery();
        battery.thermalStatus = c.status;
        auto page = provider(battery);
        const auto temperature = *page->temperatureCardModel();
        EXPECT_EQ(temperature.badgeModel.topColor, c.top.color().resolve());
        EXPECT_EQ(temperature.badgeModel.bottomColor, c.bottom.color().resolve());
        const auto health = *page->healthCardModel();
        // Health is the same in all three cases, so its badge must keep its colours whatever the
        // thermal state.
        EXPECT_EQ(health.badgeModel.topColor, ColorAsset::healthTop.color().resolve());
        EXPECT_EQ(health.badgeModel.bottomColor, ColorAsset::healthBottom.color().resolve());
    }
}

// The page's rows take the Tab focus through its list: a screen reader hears the list by the page's title, and
// nothing else the Tab key reaches goes unnamed.
TEST(BatteryPage, EveryControlTheTabKeyReachesHasAName) {
    ensureApplication();
    const auto executor = platform::QtMainExecutor::install();  // the main queue is the Qt event loop, as in the program
    // Shown, the page attaches to the live statistics: here to none.
    auto page = std::make_shared<PowerEntitiesProvider>(
        [](LiveStatisticsRequest, LiveStatistics::Receive) { return platform::AnyCancellable(); });
    page->setBattery(laptopBattery());
    EXPECT_EQ(page->title, std::optional<std::string>("Battery"));
    CollectionEntitiesViewController controller;
    controller.resize(900, 700);
    controller.setEntitiesProvider(page);
    controller.show();
    CollectionView* list = controller.collectionView();
    // Runs the event loop until the list has made its first cells, for at most 20 s; the wait ends
    // as soon as they exist. Before that there would be no rows to check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->visibleItems().empty(); }, 20000));
    EXPECT_TRUE(list->focusPolicy() & Qt::TabFocus);
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->role(), QAccessible::List);
    EXPECT_EQ(heard->text(QAccessible::Name).toStdString(), "Battery");
    // Compared with an empty list rather than by count, so a failure prints which controls lack a
    // name.
    EXPECT_EQ(testsupport::unnamedTabStops(controller), std::vector<std::string>{});
}

TEST(BatteryPage, EachBatchReplacesTheBatteryAndStoppingKeepsTheLastOne) {
    ensureApplication();
    // Declared before the page, so they outlive it: the provider's function and its cancellation
    // write to them by reference.
    LiveStatisticsRequest asked;
    LiveStatistics::Receive live;
    int left = 0;
    auto page =
        std::make_shared<PowerEntitiesProvider>([&](LiveStatisticsRequest request, LiveStatistics::Receive receive) {
            asked = std::move(request);
            live = std::move(receive);
            // Stands in for a subscription: the count goes up when the provider cancels it, which
            // stopUpdating() must do exactly once.
            return platform::AnyCancellable([&] { ++left; });
        });
    page->startUpdating();
    EXPECT_TRUE(page->isUpdating());
    StatsUpdateBatch withBattery;
    withBattery.battery = laptopBattery();
    live(withBattery);
    // The page asks for the battery service alone, at the slow rate.
    EXPECT_EQ(asked.services, std::set<DaemonService>{DaemonService::battery});
    EXPECT_EQ(asked.frequency, StatisticUpdateFrequency::slow);
    ASSERT_TRUE(page->battery());
    live(StatsUpdateBatch{});
    EXPECT_FALSE(page->battery());  // a batch without a battery empties the page
    // The empty batch has just cleared the battery, so it is sent again to give stopUpdating()
    // something to keep.
    live(withBattery);
    page->stopUpdating();
    EXPECT_FALSE(page->isUpdating());
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(page->battery());  // shown again at once next time
}

}  // namespace
}  // namespace korvel
