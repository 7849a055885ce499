#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QPainter>
#include <QThreadPool>
#include <QLabel>
#include <QPaintEvent>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Snapshot.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/DeviceTileItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"
#include "Korvel/Modules/Dashboard/DashboardProvider.hpp"
#include "Korvel/Modules/Power/PowerEntitiesProvider.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "KorvelUI/Data/ThemeIconPictures.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"
#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {
namespace {

using items::GPUOverviewViewItem;

StatsValueSnapshot value(WidgetStatistic statistic, std::optional<double> fraction, std::optional<double> raw = std::nullopt) {
    StatsValueSnapshot snapshot;
    snapshot.statistic = statistic;
    snapshot.fraction = fraction;
    snapshot.value = raw;
    return snapshot;
}

HardwareDiskCatalogItem disk(std::string identifier, std::string name, HardwareDiskKind kind, std::int64_t index = 0,
                             std::optional<std::string> parent = std::nullopt, std::optional<std::string> mount = std::nullopt) {
    HardwareDiskCatalogItem item;
    item.index = index;
    item.identifier = std::move(identifier);
    item.name = std::move(name);
    item.kind = kind;
    item.parentIdentifier = std::move(parent);
    item.mountPoint = std::move(mount);
    item.isInternal = true;
    return item;
}

StatsStorageVolumeSnapshot volume(std::int64_t index, std::string identifier, std::string name, std::uint64_t used,
                                  std::uint64_t total) {
    StatsStorageVolumeSnapshot v;
    v.index = index;
    v.identifier = std::move(identifier);
    v.name = std::move(name);
    v.usedBytes = used;
    v.totalBytes = total;
    return v;
}

// A laptop's catalogue: one internal drive with a system and a data volume.
HardwareCatalogSnapshot laptopCatalog() {
    HardwareCatalogSnapshot catalog = HardwareCatalogSnapshot::empty();
    auto drive = disk("nvme0n1", "Laptop NVMe", HardwareDiskKind::drive, 0);
    drive.childIdentifiers = {"nvme0n1p2", "nvme0n1p3"};
    catalog.storage.disks = {drive, disk("nvme0n1p2", "System", HardwareDiskKind::volume, 1, "nvme0n1", "/"),
                             disk("nvme0n1p3", "Data", HardwareDiskKind::volume, 2, "nvme0n1", "/home")};
    HardwareGPUCatalogItem gpu;
    gpu.identifier = "0000:00:02.0";
    gpu.name = "Integrated Graphics";
    gpu.vendor = "Intel Corporation";
    catalog.gpus = {gpu};
    return catalog;
}

struct Fixture {
    std::shared_ptr<DashboardDaemonStatsStore> store =
        DashboardDaemonStatsStore::make([this](LiveStatisticsRequest, LiveStatistics::Receive receive) {
            ++subscriptions;
            live = std::move(receive);
            return platform::AnyCancellable();
        });
    HardwareCatalogSnapshot catalog = laptopCatalog();
    SystemInventorySnapshot inventory = SystemInventorySnapshot::empty();
    int subscriptions = 0;
    int observations = 0;
    std::function<void()> catalogRead = [] {};  // every build of the page reads the catalogue
    // Loads the catalogue and the inventory; at once unless a test holds the answer back.
    std::function<void(std::function<void()>)> load = [](std::function<void()> done) { done(); };
    // The start-up batch's observer, for a test to hand a batch later.
    std::function<void(const StatsUpdateBatch&)> startupReceive;
    int liveObservations = 0;
    LiveStatistics::Receive live;
    std::optional<StatsUpdateBatch> startupBatch;
    // No icon theme, read at once: our own artwork and drive symbols, as on a desktop without a theme.
    std::shared_ptr<ThemeIconPictures> themePictures = std::make_shared<ThemeIconPictures>(
        IconThemeFiles{}, ThemeIconPictures::Threads{.work = [](std::function<void()> work) { work(); },
                                                     .deliver = [](std::function<void()> work) { work(); }});
    // The process rows' icons as the program finds them (through the theme's pictures); else none.
    bool programsProcessIcons = false;

    std::shared_ptr<DashboardProvider> provider() {
        DashboardProvider::Sources sources;
        sources.store = store;
        sources.catalog = [this] {
            catalogRead();
            return catalog;
        };
        sources.inventory = [this] { return inventory; };
        sources.observeStartupBatch = [this](std::function<void(const StatsUpdateBatch&)> receive) {
            ++observations;
            ++liveObservations;
            startupReceive = receive;
            if (startupBatch) receive(*startupBatch);
            return platform::AnyCancellable([this] { --liveObservations; });
        };
        sources.loadIfNeeded = [this](std::function<void()> done) { load(std::move(done)); };
        if (!programsProcessIcons) sources.processIcon = [](const StatsProcessUsageSnapshot&) { return std::nullopt; };
        sources.themePictures = themePictures;
        return std::make_shared<DashboardProvider>(std::move(sources));
    }
};

std::vector<std::string> cellTypes(const SectionPtr& section) {
    std::vector<std::string> names;
    for (const auto& item : section->items) names.push_back(item->cellReuseIdentifier);
    return names;
}

TEST(DashboardProvider, BeforeAnyFiguresShowsTheHeaderAndThreePlaceholders) {
    Fixture f;
    auto sections = *f.provider()->sections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0]->identifier, "header");
    EXPECT_EQ(sections[1]->identifier, "dashboard");
    EXPECT_EQ(cellTypes(sections[1]), (std::vector<std::string>{"PlaceholderStorageOverviewViewItem",
                                                                "PlaceholderDeviceOverviewViewItem",
                                                                "PlaceholderDeviceOverviewViewItem"}));
}

TEST(DashboardProvider, ALaptopBatchShowsEveryCard) {
    Fixture f;
    StatsUpdateBatch batch;
    batch.services = {DaemonService::storageUsage};
    batch.values = {value(WidgetStatistic::batteryCharge, 0.81), value(WidgetStatistic::batteryHealth, 0.93),
                    value(WidgetStatistic::cpuUsage, 0.32), value(WidgetStatistic::memoryPressure, 0.4)};
    batch.storageVolumes = {volume(0, "/", "System", 100, 400)};
    batch.gpuUsages = {{.index = 0, .identifier = "0000:00:02.0", .name = "Integrated Graphics", .usageFraction = 0.2},
                       {.index = 1, .identifier = "0000:01:00.0", .name = "Discrete Graphics", .usageFraction = 0.05}};
    f.store->apply(batch);
    auto provider = f.provider();
    EXPECT_EQ(cellTypes(provider->overviewSection()),
              (std::vector<std::string>{"BatteryOverviewViewItem", "StorageOverviewViewItem", "CPUOverviewViewItem",
                                        "RAMOverviewViewItem", "GPUOverviewViewItem", "GPUOverviewViewItem"}));
    auto battery = *provider->batteryModel();
    EXPECT_EQ(battery.chargePercentage, 81);
    EXPECT_EQ(battery.healthPercentage, 93);
    EXPECT_EQ(battery.title, "Battery");
    // Each card's identity is its kind, a graphics card's its processor.
    std::vector<std::string> identities;
    const auto overview = provider->overviewSection();
    for (const auto& item : overview->items) identities.push_back(item->identifier);
    EXPECT_EQ(identities, (std::vector<std::string>{"battery", "storage", "processor", "memory", "gpu:0000:00:02.0",
                                                     "gpu:0000:01:00.0"}));
}

// A rebuild over the same figures is no change; figures that arrive keep each card where it was.
TEST(DashboardProvider, ARebuildOverTheSameFiguresIsAnEmptyDiff) {
    Fixture f;
    auto provider = f.provider();
    const auto placeholders = Snapshot::build(*provider->sections());
    EXPECT_TRUE(diff(*placeholders, *Snapshot::build(*provider->sections())).isEmpty());

    StatsUpdateBatch batch;
    batch.services = {DaemonService::storageUsage};
    batch.values = {value(WidgetStatistic::batteryCharge, 0.81), value(WidgetStatistic::cpuUsage, 0.32),
                    value(WidgetStatistic::memoryPressure, 0.4)};
    batch.storageVolumes = {volume(0, "nvme0n1p2", "System", 100, 400)};
    batch.gpuUsages = {{.index = 0, .identifier = "0000:00:02.0", .name = "Integrated Graphics", .usageFraction = 0.2}};
    f.store->apply(batch);
    const auto filled = Snapshot::build(*provider->sections());
    EXPECT_TRUE(diff(*filled, *Snapshot::build(*provider->sections())).isEmpty());
    EXPECT_TRUE(diff(*filled, *Snapshot::build(*f.provider()->sections())).isEmpty());
    // The placeholders become their cards in place: the battery and the graphics card are new, nothing goes.
    const auto change = diff(*placeholders, *filled);
    EXPECT_EQ(change.insertedItems, (std::vector<IndexPath>{{1, 0}, {1, 4}}));
    EXPECT_TRUE(change.deletedItems.empty());
    EXPECT_EQ(change.replacedItems.size(), 3u);
}

TEST(DashboardProvider, ABatteryHealthBeyondAByteShowsNoHealth) {
    Fixture f;
    StatsUpdateBatch batch;
    batch.values = {value(WidgetStatistic::batteryHealth, 2.56)};
    f.store->apply(batch);
    auto model = f.provider()->batteryModel();
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->healthPercentage);
    EXPECT_FALSE(model->chargePercentage);
}

TEST(DashboardProvider, WithoutBatteryFiguresThereIsNoBatteryCard) {
    Fixture f;
    EXPECT_FALSE(f.provider()->batteryOverviewCell());
}

TEST(DashboardProvider, VolumesOfOneDriveMakeOneLineWithTheRootVolumesFigures) {
    Fixture f;
    StatsUpdateBatch batch;
    batch.services = {DaemonService::storageUsage};
    batch.storageVolumes = {volume(0, "/", "System", 100, 400), volume(1, "/home", "Data", 50, 200),
                            volume(4, "/media/usb", "Stick", 1, 8)};
    f.store->apply(batch);
    const auto entries = f.provider()->storageOverviewEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "Laptop NVMe");
    EXPECT_EQ(entries[0].usedBytes, 100u);
    EXPECT_EQ(entries[0].totalBytes, 400u);
    EXPECT_EQ(entries[1].title, "Stick");  // unknown to the catalogue: a line of its own
    EXPECT_EQ(entries[1].totalBytes, 8u);
}

TEST(DashboardProvider, LinesWithEqualIndexSortByTheNumbersInTheirNames) {
    Fixture f;
    f.catalog = HardwareCatalogSnapshot::empty();
    StatsUpdateBatch batch;
    batch.services = {DaemonService::storageUsage};
    batch.storageVolumes = {volume(3, "v10", "disk 10", 1, 2), volume(3, "v2", "disk 2", 1, 2), volume(1, "v9", "disk 9", 1, 2)};
    f.store->apply(batch);
    std::vector<QString> titles;
    for (const auto& entry : f.provider()->storageOverviewEntries()) titles.push_back(entry.title);
    EXPECT_EQ(titles, (std::vector<QString>{"disk 9", "disk 2", "disk 10"}));
}

TEST(DashboardProvider, TheStorageCardOfThreeLinesIsEstimatedAt261) {
    Fixture f;
    f.catalog = HardwareCatalogSnapshot::empty();
    StatsUpdateBatch batch;
    batch.services = {DaemonService::storageUsage};
    batch.storageVolumes = {volume(0, "a", "a", 1, 2), volume(1, "b", "b", 1, 2), volume(2, "c", "c", 1, 2)};
    f.store->apply(batch);
    EXPECT_DOUBLE_EQ(f.provider()->storageOverviewCell()->estimatedHeight(330), 261);
}

// A process row of the processor card reads as the same process's row in the widgets (the Monitor page and
// KorvelMonitor): one figure, the daemon's share of the whole machine, in one format.
TEST(DashboardProvider, AProcessRowReadsAsTheWidgetsProcessRows) {
    Fixture f;
    StatsUpdateBatch batch;
    batch.services = {DaemonService::cpu, DaemonService::processCPUUsage};
    batch.values = {value(WidgetStatistic::cpuUsage, 0.9)};
    const double shares[] = {0.5937, 0.125, 0.0};
    for (std::size_t i = 0; i < std::size(shares); ++i) {
        StatsProcessUsageSnapshot row;
        row.statistic = WidgetStatistic::processCPUUsage;
        row.index = static_cast<std::int64_t>(i);
        row.identifier = "p" + std::to_string(i);
        row.name = row.identifier;
        row.fraction = shares[i];
        batch.processUsages.push_back(row);
    }
    f.store->apply(batch);
    WidgetDataProvider widgets([](std::function<void()> work) { work(); });
    widgets.apply(batch, {WidgetStatistic::processCPUUsage}, HardwareCatalogSnapshot{});
    const auto model = *f.provider()->cpuModel();
    ASSERT_EQ(model.appEntries.size(), std::size(shares));
    const auto& ranks = widgets.data().at(WidgetStatistic::processCPUUsage);
    for (std::size_t i = 0; i < std::size(shares); ++i) {
        SCOPED_TRACE(i);
        const auto widgetRow = std::dynamic_pointer_cast<WidgetValueData>(ranks.at(static_cast<std::int64_t>(i)));
        ASSERT_TRUE(widgetRow);
        ASSERT_TRUE(widgetRow->displayValue());
        EXPECT_EQ(model.appEntries[i].formattedValue.toStdString(), *widgetRow->displayValue());
    }
    EXPECT_EQ(model.appEntries[0].formattedValue, QString("59.4%"));  // not the whole "59 %" of before
}

TEST(DashboardProvider, AProcessorValueWithoutFractionGivesThePlaceholder) {
    Fixture f;
    StatsUpdateBatch batch;
    batch.values = {value(WidgetStatistic::cpuUsage, std::nullopt, 12)};
    f.store->apply(batch);
    EXPECT_EQ(f.provider()->cpuOverviewCell()->cellReuseIdentifier, "PlaceholderDeviceOverviewViewItem");
}

TEST(DashboardProvider, TheProcessorCardListsTheFirstFiveProcesses) {
    Fixture f;
    StatsUpdateBatch batch;
    batch.values = {value(WidgetStatistic::cpuUsage, 0.5), value(WidgetStatistic::cpuSystemUsage, 0.2)};
    for (int i = 0; i < 6; ++i) {
        StatsProcessUsageSnapshot row;
        row.statistic = WidgetStatistic::processCPUUsage;
        row.name = "p" + std::to_string(i);
        row.fraction = 0.1 * (6 - i);
        batch.processUsages.push_back(row);
    }
    batch.temperatures = {{.statistic = WidgetStatistic::socGroupTemperatureSensor, .name = "SoC", .celsius = 48}};
    f.store->apply(batch);
    auto model = *f.provider()->cpuModel();
    ASSERT_EQ(model.appEntries.size(), 5u);
    EXPECT_EQ(model.appEntries.front().title, "p0");
    EXPECT_EQ(model.appEntries.back().title, "p4");
    EXPECT_EQ(model.lastUsagePercent, 50u);
    ASSERT_EQ(model.chartEntries.size(), 2u);
    EXPECT_EQ(model.chartEntries[0].title, "System");
    EXPECT_EQ(model.chartEntries[0].percent, 20u);
    EXPECT_EQ(model.chartEntries[1].percent, 30u);  // the arcs add up to the centre
    EXPECT_EQ(model.temperature, 48.0);
}

TEST(DashboardProvider, TheProcessorRingsArcsDivideItsCentre) {
    struct Row {
        double usage;
        std::optional<double> system, user;
        unsigned centre, systemArc, userArc;
    };
    // A niced build: busy 99 %, of which the kernel 12 % and unniced programs 52 %.
    for (const Row& row : {Row{0.99, 0.12, 0.52, 99, 12, 87}, Row{0.5, 0.2, std::nullopt, 50, 20, 30},
                           Row{0.1, 0.3, 0.0, 10, 10, 0}, Row{0.4, std::nullopt, 0.4, 40, 0, 40}}) {
        SCOPED_TRACE(row.usage);
        Fixture f;
        StatsUpdateBatch batch;
        batch.values = {value(WidgetStatistic::cpuUsage, row.usage)};
        if (row.system) batch.values.push_back(value(WidgetStatistic::cpuSystemUsage, *row.system));
        if (row.user) batch.values.push_back(value(WidgetStatistic::cpuUserUsage, *row.user));
        f.store->apply(batch);
        const auto model = *f.provider()->cpuModel();
        EXPECT_EQ(model.lastUsagePercent, row.centre);
        ASSERT_EQ(model.chartEntries.size(), 2u);
        EXPECT_EQ(model.chartEntries[0].percent, row.systemArc);
        EXPECT_EQ(model.chartEntries[1].percent, row.userArc);
        EXPECT_EQ(model.chartEntries[0].percent + model.chartEntries[1].percent, model.lastUsagePercent);
    }
}

TEST(DashboardProvider, MemoryCardShowsKindsInOrderAndDashesForMissingValues) {
    Fixture f;
    StatsUpdateBatch batch;
    batch.values = {value(WidgetStatistic::memoryPressure, 0.37), value(WidgetStatistic::ramWired, 0.1, 1024.0 * 1024 * 1024),
                    value(WidgetStatistic::ramAvailable, 0.5, 8.0 * 1024 * 1024 * 1024)};
    f.store->apply(batch);
    auto model = *f.provider()->ramModel();
    ASSERT_EQ(model.usageEntries.size(), 2u) << "no compressed row without zswap or zram";
    EXPECT_EQ(model.usageEntries[0].title, "Kernel");
    EXPECT_EQ(model.usageEntries[0].percent, 10u);
    EXPECT_EQ(model.usageEntries[1].formattedValue, "-");
    EXPECT_EQ(model.freeEntry.title, "Available");
    // It says what it counts: the rest of the memory, not the kernel's estimate that free(1) calls available.
    EXPECT_TRUE(model.freeEntry.help.contains("the total less the rows above")) << model.freeEntry.help.toStdString();
    EXPECT_TRUE(model.freeEntry.help.contains("not the kernel's own estimate"));
    for (const auto& row : model.usageEntries) EXPECT_TRUE(row.help.isEmpty()) << row.title.toStdString();
    ASSERT_EQ(model.barEntries.size(), 2u);
    EXPECT_EQ(model.barEntries[0].title, "Memory Pressure");
    EXPECT_EQ(model.barEntries[0].formattedValue, QString("37\u2008%"));
    EXPECT_EQ(model.barEntries[1].formattedValue, "-");
}

// Compressed memory is a row only where zswap or zram holds pages.
TEST(DashboardProvider, MemoryCardShowsCompressedOnlyWhereMemoryIsCompressed) {
    const struct {
        const char* name;
        std::optional<double> compressed;
        std::size_t rows;
    } cases[] = {{"not_reported", std::nullopt, 2}, {"nothing_compressed", 0.0, 2}, {"zram_in_use", 512.0 * 1024 * 1024, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        StatsUpdateBatch batch;
        batch.values = {value(WidgetStatistic::memoryPressure, 0.37),
                        value(WidgetStatistic::ramWired, 0.1, 1024.0 * 1024 * 1024)};
        if (c.compressed) batch.values.push_back(value(WidgetStatistic::ramCompressed, 0.05, *c.compressed));
        f.store->apply(batch);
        const auto model = *f.provider()->ramModel();
        ASSERT_EQ(model.usageEntries.size(), c.rows);
        EXPECT_EQ(model.usageEntries.back().title, c.rows == 3 ? "Compressed" : "App Memory");
    }
}

// The card's figures agree: the ring is the share its rows add up to, cut to a whole percent once (not each row's
// cut share added), each row is named for what it counts, and memory is written in binary units named so.
TEST(DashboardProvider, MemoryCardRingIsWhatItsRowsAddUpTo) {
    const double total = 25'266'000'000.0;  // 23.53 GiB
    Fixture f;
    f.inventory.memory.totalBytes = static_cast<std::uint64_t>(total);
    StatsUpdateBatch batch;
    batch.values = {value(WidgetStatistic::memoryPressure, 0.04), value(WidgetStatistic::ramWired, 0.016, 0.016 * total),
                    value(WidgetStatistic::ramActive, 0.015, 0.015 * total),
                    value(WidgetStatistic::ramAvailable, 0.969, 0.969 * total)};
    f.store->apply(batch);
    const auto model = *f.provider()->ramModel();
    ASSERT_EQ(model.usageEntries.size(), 2u);
    EXPECT_EQ(model.usageEntries[0].title, "Kernel");
    EXPECT_EQ(model.usageEntries[1].title, "App Memory") << "the figure is what programs hold, not the kernel's Active list";
    EXPECT_EQ(model.usageEntries[1].formattedValue, "361.4 MiB");
    EXPECT_EQ(model.freeEntry.formattedValue, "22.8 GiB");
    const auto card = model.deviceModel();
    EXPECT_EQ(card.circularBarData.value, QString("3\u2008%")) << "1.6 % and 1.5 % make 3 %, not 1 % and 1 %";
    ASSERT_EQ(card.circularBarData.entries.size(), 2u);
    EXPECT_DOUBLE_EQ(card.circularBarData.entries[0].fraction, 0.016);
    EXPECT_DOUBLE_EQ(card.circularBarData.entries[1].fraction, 0.015);
    const auto table = f.provider()->infoTableModel();
    EXPECT_EQ(table.columns[1].entries[3].value, "23.53 GiB");
}

TEST(DashboardProvider, AGraphicsRowWithoutTemperatureShowsUnknownAndClocksInPercent) {
    Fixture f;
    StatsGPUUsageSnapshot row{.index = 1, .identifier = "", .name = "Discrete", .usageFraction = 0.42,
                              .coreClockUsedFraction = 0.75};
    StatsUpdateBatch batch;
    batch.gpuUsages = {row};
    f.store->apply(batch);
    auto model = f.provider()->gpuModel(row);
    EXPECT_EQ(model.temperatureStat.formattedValue, "Unknown");
    EXPECT_FALSE(model.temperatureStat.fraction);
    EXPECT_EQ(model.usageHistory, std::vector<std::int64_t>{42});
    ASSERT_EQ(model.bottomStats.size(), 2u);
    EXPECT_EQ(model.bottomStats[0].title, "Core Clock (%)");
    EXPECT_EQ(model.bottomStats[0].formattedValue, QString("75\u2008%"));
    EXPECT_EQ(model.bottomStats[1].title, "Memory Clock (%)");
    EXPECT_EQ(model.bottomStats[1].formattedValue, "-");
    EXPECT_EQ(model.memoryStat.formattedValue, "-");
}

TEST(DashboardProvider, AGraphicsRowFallsBackToTheGroupSensorTemperature) {
    Fixture f;
    StatsUpdateBatch batch;
    batch.temperatures = {{.statistic = WidgetStatistic::gpuGroupTemperatureSensor, .name = "GPU", .celsius = 54.5}};
    f.store->apply(batch);
    auto model = f.provider()->gpuModel({.index = 0, .name = "Integrated Graphics"});
    EXPECT_EQ(model.temperatureStat.value, 55);
    EXPECT_DOUBLE_EQ(*model.temperatureStat.fraction, 0.545);
}

TEST(DashboardProvider, TheInfoTableFallsBackToUnknown) {
    Fixture f;
    f.catalog = HardwareCatalogSnapshot::empty();
    auto table = f.provider()->infoTableModel();
    ASSERT_EQ(table.columns.size(), 2u);
    ASSERT_EQ(table.columns[0].entries.size(), 3u);  // no manufacture rows for a machine of no known numbering
    ASSERT_EQ(table.columns[1].entries.size(), 5u);
    EXPECT_EQ(table.style, InfoTableView::Model::Style::compact);
    EXPECT_EQ(table.columns[0].entries[0].title, "Model");
    EXPECT_EQ(table.columns[0].entries[0].value, "Unknown");
    EXPECT_EQ(table.columns[1].entries[0].value, "Unknown");
    EXPECT_EQ(table.columns[1].entries[3].title, "Memory");
    EXPECT_EQ(table.columns[1].entries[3].value, "Unknown");
    EXPECT_EQ(table.columns[1].entries[2].value, "Unknown");
}

TEST(DashboardProvider, TheHeaderNamesTheComputerAndTheRowsTakeWhatTheFirmwareSays) {
    struct Row {
        const char* what;
        std::optional<std::string> modelName, modelIdentifier, computerName, hostName;
        const char* title;
        const char* modelRow;
        const char* identifierRow;
    };
    const Row rows[] = {
        {"a virtual machine without firmware tables", {}, {}, {}, "vm", "vm", "Unknown", "Unknown"},
        {"its pretty host name", {}, {}, "Ada's Workstation", "vm", "Ada's Workstation", "Unknown", "Unknown"},
        {"a laptop", "LENOVO ThinkPad X1 Carbon 7th", "20QDCTO1WW", {}, "ada", "LENOVO ThinkPad X1 Carbon 7th",
         "LENOVO ThinkPad X1 Carbon 7th", "20QDCTO1WW"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fixture f;
        f.inventory.machine.modelName = row.modelName;
        f.inventory.machine.modelIdentifier = row.modelIdentifier;
        f.inventory.operatingSystem.computerName = row.computerName;
        f.inventory.operatingSystem.hostName = row.hostName;
        auto provider = f.provider();
        const auto header = provider->headerSection();
        ASSERT_EQ(header->items.size(), 1u);
        EXPECT_EQ(header->items[0]->data->get<items::LargeEntityHeaderViewItem::Model>()->title, row.title);
        const auto table = provider->infoTableModel();
        EXPECT_EQ(table.columns[0].entries[0].value, row.modelRow);
        EXPECT_EQ(table.columns[1].entries[0].value, row.identifierRow);
    }
}

// A PC's serial number follows its own maker's numbering: the dashboard does not decode it into a manufacture
// date and a factory by another maker's rules, it leaves both rows out.
TEST(DashboardProvider, APCsSerialNumberGivesNoManufactureDateOrOrigin) {
    Fixture f;
    f.inventory.machine.modelIdentifier = "20QDCTO1WW";
    f.inventory.machine.serialNumber = "C02D1XXXXXXX";       // would read as "27 June, 2010"
    f.inventory.machine.mlbSerialNumber = "F1x31550000000000";  // would read as a day of 2023
    const auto table = f.provider()->infoTableModel();
    ASSERT_EQ(table.columns.size(), 2u);
    std::vector<QString> titles;
    for (const auto& column : table.columns)
        for (const auto& entry : column.entries) titles.push_back(entry.title);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), QString("Manufacture date")), 0);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), QString("Origin")), 0);
    EXPECT_EQ(table.columns[0].entries.back().title, "Release date");
    EXPECT_EQ(table.columns[0].entries[1].value, "C02D1XXXXXXX");  // the serial number itself still shows
}

// The cards' columns are never narrower than a device card needs to show its rows whole beside its ring: on a
// 1024 x 600 screen (a page of 824 points beside the sidebar) two columns, not three of 248.
TEST(DashboardProvider, TheCardColumnsLeaveTheDeviceCardsRoomForTheirRows) {
    const DashboardLayout layout = DashboardProvider::overviewLayout();
    for (double page = 560; page <= 2600; page += 4) {
        SCOPED_TRACE(page);
        const int columns = layout.columnCount(page);
        if (columns == 1) continue;  // one column takes the page's whole width
        const double working = std::min(page, layout.maxWidth);
        const double column = (working - layout.contentInsets.leading - layout.contentInsets.trailing -
                               (columns - 1) * layout.interItemspacing) / columns;
        EXPECT_GE(column, DashboardProvider::deviceCardMinimumWidth);
    }
    EXPECT_EQ(layout.columnCount(824), 2);   // beside the sidebar on a 1024 x 600 screen
    EXPECT_EQ(layout.columnCount(1080), 3);  // beside the sidebar in a 1280-point window
    EXPECT_EQ(DashboardProvider::deviceCardMinimumWidth, 320);
}

TEST(DashboardProvider, TheModelIdentifierStandsInForTheModel) {
    Fixture f;
    f.inventory.machine.modelIdentifier = "ThinkPad X1";
    f.inventory.memory.totalBytes = 16ull << 30;
    auto table = f.provider()->infoTableModel();
    EXPECT_EQ(table.columns[0].entries[0].value, "ThinkPad X1");
    EXPECT_EQ(table.columns[1].entries[0].value, "ThinkPad X1");
    EXPECT_NE(table.columns[1].entries[3].value, "Unknown");
    EXPECT_EQ(table.columns[1].entries[2].value, "Integrated Graphics");
}

void ensureApplication() {
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "DashboardTests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);  // never destroyed: widgets may outlive the tests until exit
    }
}

// The recorded laptop's facts: its long processor and graphics names are the widest values of the header.
void useLaptopFacts(Fixture& f) {
    f.inventory.machine.modelIdentifier = "Lumen 15 G3";
    f.inventory.machine.serialNumber = "LX4455Q";
    f.inventory.cpu.name = "Intel(R) Core(TM) i7-10850H CPU @ 2.70GHz";
    f.inventory.memory.totalBytes = 32ull << 30;
    f.inventory.operatingSystem.versionString = "Debian GNU/Linux 12 (bookworm)";
    HardwareGPUCatalogItem discrete;
    discrete.index = 1;
    discrete.identifier = "0000:01:00.0";
    discrete.name = "GeForce GTX 1650 Ti Mobile";
    f.catalog.gpus.front().isLowPower = true;
    f.catalog.gpus.push_back(discrete);
}

TEST(DashboardHeader, TheInfoTableShowsItsValuesWholeInTheDefaultWindowAndWider) {
    ensureApplication();
    Fixture f;
    useLaptopFacts(f);
    const auto section = f.provider()->headerSection();
    ASSERT_EQ(section->items.size(), 1u);
    EXPECT_EQ(section->items[0]->title, "Lumen 15 G3") << "the header's name for screen readers";
    const auto* model = section->items[0]->data->get<items::LargeEntityHeaderViewItem::Model>();
    ASSERT_NE(model, nullptr);
    struct Case {
        const char* window;
        int headerWidth;  // the window less the sidebar (200), the scroll bar (15) and the section's insets (2 x 20)
        bool below;
    };
    for (const Case& c : {Case{"980 wide (the default)", 725, true}, Case{"1280 wide", 1025, false},
                          Case{"1600 wide", 1345, false}}) {
        SCOPED_TRACE(c.window);
        items::LargeEntityHeaderViewItem header;
        header.resize(c.headerWidth, 166);
        header.setup(*model);
        header.show();
        QApplication::processEvents();
        EXPECT_EQ(header.accessoriesBelowTexts(), c.below);
        auto* table = header.findChild<InfoTableView*>();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->width(), table->sizeHint().width()) << "the table has the width it asks for";
        // Wholly inside the header, also in height.
        const QRect area(table->mapTo(&header, QPoint(0, 0)), table->size());
        EXPECT_TRUE(header.rect().contains(area)) << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
        EXPECT_GE(header.titleLabel()->mapTo(&header, QPoint(0, 0)).y(), 0);
        for (const QString column : {"0", "1"})
            for (int row = 0; row < table->numberOfRows(); ++row) {
                if (!table->cellModel(row, column)) continue;  // past the end of the shorter column
                const auto* cell = table->cell(row, column);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->valueLabel()->text(), cell->valueText());
                EXPECT_EQ(cell->titleLabel()->text(), table->cellModel(row, column)->title.value_or(""));
            }
    }
}

// A system name longer than the room beside the picture (a narrow window, or one at scale 2 on a small screen) ends in
// an ellipsis inside the header, whole in its tooltip; where it fits it shows whole. The info table's place is
// decided by the whole texts.
// The header that measures is shown in a window of its own. Made ahead (before the program's first window), the
// first layout that measures a header makes no window: made there, its round trips to the display waited behind
// the main window's map and first frame.
TEST(DashboardHeader, MeasuringAheadLeavesTheFirstMeasureNoWindowToMake) {
    ensureApplication();
    const auto windows = [] { return QGuiApplication::allWindows().size(); };
    const auto before = windows();
    items::LargeEntityHeaderViewItem::prepareMeasuring();
    const auto prepared = windows();
    EXPECT_LE(prepared, before + 1);
    items::LargeEntityHeaderViewItem::prepareMeasuring();
    EXPECT_EQ(windows(), prepared) << "made once";
    items::LargeEntityHeaderViewItem::Model model;
    model.title = QStringLiteral("Lumen 15 G3");
    ASSERT_TRUE(items::LargeEntityHeaderViewItem::heightFor(model, 725));
    EXPECT_EQ(windows(), prepared) << "the measure made a window of its own";
}

// The header's measured height is kept for the model and width it was measured at (the page is laid out again at
// every tick): whatever came before, each answer is the height of a header showing that model at that width.
TEST(DashboardHeader, EachMeasuredHeightIsThatOfAHeaderShowingTheModelAtTheWidth) {
    ensureApplication();
    Fixture f;
    useLaptopFacts(f);
    const auto section = f.provider()->headerSection();
    ASSERT_EQ(section->items.size(), 1u);
    const auto* withTable = section->items[0]->data->get<items::LargeEntityHeaderViewItem::Model>();
    ASSERT_NE(withTable, nullptr);
    items::LargeEntityHeaderViewItem::Model withoutTable = *withTable;
    withoutTable.accessoryViews.clear();
    const auto shown = [](const items::LargeEntityHeaderViewItem::Model& model, int width) {
        items::LargeEntityHeaderViewItem header;
        header.resize(width, 166);
        header.setup(model);
        header.show();
        QApplication::processEvents();
        return header.contentHeight();
    };
    const auto& table = *withTable;
    // 725: the table goes under the texts, so the two models differ in height there; 1025: beside them.
    const std::vector<std::pair<const items::LargeEntityHeaderViewItem::Model*, int>> asked = {
        {&table, 725}, {&table, 725}, {&withoutTable, 725}, {&table, 725}, {&table, 1025}, {&table, 725}};
    ASSERT_NE(shown(table, 725), shown(withoutTable, 725)) << "the fixture tells the two models apart";
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const auto& [model, width] = asked[i];
        SCOPED_TRACE(testing::Message() << "answer " << i << " at " << width
                                        << (model == &table ? ", with the table" : ", without it"));
        const auto measured = items::LargeEntityHeaderViewItem::heightFor(*model, width);
        ASSERT_TRUE(measured);
        EXPECT_EQ(*measured, shown(*model, width));
    }
}

TEST(DashboardHeader, ALongSubtitleEndsInAnEllipsisInsideTheHeader) {
    ensureApplication();
    Fixture f;
    useLaptopFacts(f);
    const QString system = QStringLiteral("Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-28-cloud-amd64)");
    f.inventory.operatingSystem.versionString = system.toStdString();
    auto model = *f.provider()->headerSection()->items[0]->data->get<items::LargeEntityHeaderViewItem::Model>();
    model.subtitle = system;  // as the presentation gives it, whatever it adds
    struct Case {
        const char* window;
        int headerWidth;
        bool whole;
    };
    for (const Case& c : {Case{"800 wide (a 1600 x 1000 screen at scale 2)", 545, false}, Case{"narrower", 420, false},
                          Case{"980 wide (the default)", 725, true}, Case{"1280 wide", 1025, true}}) {
        SCOPED_TRACE(c.window);
        items::LargeEntityHeaderViewItem header;
        header.resize(c.headerWidth, 166);
        header.setup(model);
        header.show();
        QApplication::processEvents();
        QLabel* subtitle = header.subtitleLabel();
        const QRect area(subtitle->mapTo(&header, QPoint(0, 0)), subtitle->size());
        EXPECT_LE(area.right(), header.width() - 1) << "inside the header";
        EXPECT_LE(subtitle->fontMetrics().horizontalAdvance(subtitle->text()), subtitle->width()) << "what it shows fits";
        EXPECT_EQ(subtitle->text() == system, c.whole) << subtitle->text().toStdString();
        if (!c.whole) {
            EXPECT_TRUE(subtitle->text().endsWith(QChar(0x2026))) << subtitle->text().toStdString();
            EXPECT_TRUE(subtitle->toolTip().contains(system));
        }
        EXPECT_TRUE(header.accessoriesBelowTexts()) << "the table goes below the whole texts";
    }
}

TEST(DashboardProvider, TheCardsArtworkTakesTheLabelColourOfTheAppearance) {
    ensureApplication();
    Fixture f;
    StatsUpdateBatch batch;
    batch.values = {value(WidgetStatistic::cpuUsage, 0.3), value(WidgetStatistic::memoryPressure, 0.4)};
    f.store->apply(batch);
    const StatsGPUUsageSnapshot known{.index = 0, .identifier = "0000:00:02.0", .name = "Integrated Graphics"};
    const StatsGPUUsageSnapshot unknown{.index = 7, .identifier = "elsewhere", .name = "Unlisted"};
    for (const auto& appearance : {platform::Appearance::light(), platform::Appearance::darkAppearance()}) {
        platform::AppearanceScope scope(appearance);
        const QColor label = platform::systemcolor::resolve(platform::SystemColor::label);
        auto provider = f.provider();
        const std::vector<std::pair<std::string, std::optional<QImage>>> icons = {
            {"catalogued graphics", provider->gpuModel(known).icon},
            {"generic graphics", provider->gpuModel(unknown).icon},
            {"processor", provider->cpuModel()->icon},
            {"memory", provider->ramModel()->deviceModel().icon}};
        for (const auto& [name, icon] : icons) {
            SCOPED_TRACE(name + (appearance.dark ? " in dark" : " in light"));
            ASSERT_TRUE(icon && !icon->isNull());
            int inked = 0;
            int otherColour = 0;
            for (int y = 0; y < icon->height(); ++y)
                for (int x = 0; x < icon->width(); ++x) {
                    const QColor pixel = icon->pixelColor(x, y);
                    if (pixel.alpha() < label.alpha() - 2) continue;  // the lines' edges blend with the card
                    ++inked;
                    if (std::abs(pixel.red() - label.red()) > 2 || std::abs(pixel.green() - label.green()) > 2 ||
                        std::abs(pixel.blue() - label.blue()) > 2)
                        ++otherColour;
                }
            EXPECT_GT(inked, 100);
            EXPECT_EQ(otherColour, 0) << "the artwork's lines are in " << label.name().toStdString();
        }
        if (appearance.dark) {
            EXPECT_GT(label.lightnessF(), 0.7) << "light lines on the dark cards";
        }
    }
}

TEST(DashboardProvider, StartingTwiceKeepsOneSubscriptionAndOneObservation) {
    Fixture f;
    StatsUpdateBatch startup;
    startup.values = {value(WidgetStatistic::batteryCharge, 0.5)};
    f.startupBatch = startup;
    auto provider = f.provider();
    provider->startUpdating();
    provider->startUpdating();
    EXPECT_TRUE(f.store->isSubscribed());
    EXPECT_EQ(f.observations, 2);
    EXPECT_EQ(f.liveObservations, 1);
    EXPECT_TRUE(provider->batteryOverviewCell());  // the start-up batch was folded in
    provider->stopUpdating();
    EXPECT_EQ(f.liveObservations, 0);
    EXPECT_FALSE(provider->isObservingStartupBatch());
    provider.reset();
    f.store.reset();  // leaves the live statistics
    EXPECT_EQ(f.subscriptions, 1);
}

// Counts the paint events each shown card of a dashboard page receives, its own and those of the views in it.
class CardPaintCounter final : public QObject {
public:
    explicit CardPaintCounter(CollectionView& view) : view_(view) { QApplication::instance()->installEventFilter(this); }
    ~CardPaintCounter() override { QApplication::instance()->removeEventFilter(this); }

    std::map<std::string, int> counts;

    /// Runs the event loop until the page has drawn nothing for 300 ms (for at most 10 s).
    bool waitForQuiet() {
        QElapsedTimer clock, quiet;
        clock.start();
        quiet.start();
        int seen = total_;
        while (clock.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (total_ != seen) {
                seen = total_;
                quiet.restart();
            } else if (quiet.elapsed() >= 300) {
                return true;
            }
        }
        return false;
    }

    /// The card a widget belongs to, by its identifier ("" when it is in none).
    std::string cardOf(QObject* object) const {
        for (QObject* o = object; o; o = o->parent()) {
            auto* item = qobject_cast<QWidget*>(o);
            if (!item) continue;
            for (int section = 0; section < 2; ++section)
                for (int i = 0; i < 8; ++i)
                    if (view_.item({section, i}) == item) return (*view_.snapshot()->item({section, i}))->identifier;
        }
        return {};
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++total_;
            const std::string card = cardOf(watched);
            if (!card.empty()) ++counts[card];
        }
        return false;
    }

private:
    CollectionView& view_;
    int total_ = 0;
};

// Runs the event loop until `done` holds, for at most 10 s, then a little longer for what follows from it.
template <class Predicate>
bool pumpUntil(Predicate done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    const bool reached = done();
    for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return reached;
}

void pumpFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
}


StatsProcessUsageSnapshot processRow(WidgetStatistic statistic, std::int64_t index, std::string name, double fraction,
                                     double bytes) {
    StatsProcessUsageSnapshot row;
    row.statistic = statistic;
    row.index = index;
    row.processID = static_cast<std::int32_t>(100 + index);
    row.name = std::move(name);
    row.fraction = fraction;
    row.value = bytes;
    return row;
}

// Every card of a machine: storage, processor with processes, memory, one graphics processor.
StatsUpdateBatch everyFigure() {
    StatsUpdateBatch batch;
    batch.services = {DaemonService::storageUsage};
    batch.values = {value(WidgetStatistic::cpuUsage, 0.32), value(WidgetStatistic::cpuSystemUsage, 0.1),
                    value(WidgetStatistic::memoryPressure, 0.4), value(WidgetStatistic::ramWired, 0.2, 2.0e9),
                    value(WidgetStatistic::ramActive, 0.3, 3.0e9), value(WidgetStatistic::ramAvailable, 0.5, 5.0e9),
                    value(WidgetStatistic::memorySwapFile, 0.1, 1.0e9)};
    batch.storageVolumes = {volume(0, "nvme0n1p2", "System", 100, 400)};
    batch.processUsages = {processRow(WidgetStatistic::processCPUUsage, 0, "compiler", 0.5, 0),
                           processRow(WidgetStatistic::processCPUUsage, 1, "editor", 0.1, 0),
                           processRow(WidgetStatistic::processRAMUsage, 0, "browser", 0, 1.5e9)};
    batch.gpuUsages = {{.index = 0, .identifier = "0000:00:02.0", .name = "Integrated Graphics", .usageFraction = 0.2}};
    return batch;
}

// The recorded laptop's battery as its daemon reports it: a part number for a name, so a header whose battery bar goes
// under the texts in the default window.
StatsBatterySnapshot recordedLaptopBattery() {
    StatsBatterySnapshot b;
    b.name = "5B10W13930";
    b.manufacturer = "Sunwoda";
    b.currentCapacity = 2800;
    b.maximumCapacity = 3500;
    b.designCapacity = 4000;
    b.currentPercent = 70;
    return b;
}

// The header's frame as its page lays its section out in a list `listWidth` wide.
QRectF laidOutHeader(const SectionPtr& section, double listWidth) {
    const auto snapshot = Snapshot::build({section});
    const LayoutEnvironment environment{QSizeF(listWidth, 600), QSizeF(listWidth, 600)};
    const LayoutSection laid = section->sectionLayout->layout(environment, LayoutContext{*snapshot, 0, *snapshot->section(0)});
    return resolveSection(laid, listWidth, 1).itemFrames.at(0);
}

// Every view the header shows stands inside it with the header's margin above and below (nothing under the toolbar's
// edge, nothing cut at the top), also where the info table or battery bar drops under the texts; where the content
// fits, the header keeps its page's height. The header is drawn offscreen at the frame its section's layout gives, in
// the list beside the sidebar of a 980-wide window (the default), an 800-wide one (a 1600 x 1000 screen at scale 2),
// a 1280-wide one and a narrow one.
TEST(PageHeaders, HoldTheirContentWithinTheirMarginsAtEveryWidth) {
    ensureApplication();
    Fixture f;
    useLaptopFacts(f);
    PowerEntitiesProvider power([](LiveStatisticsRequest, LiveStatistics::Receive) { return platform::AnyCancellable(); });
    power.setBattery(recordedLaptopBattery());
    struct Case {
        const char* name;
        SectionPtr section;
        double listWidth;  // the window less the sidebar (200) and the scroll bar (15)
        int pageHeight;    // the page's height of the header where its content fits
    };
    const SectionPtr dashboard = f.provider()->headerSection(), battery = power.headerSection();
    ASSERT_TRUE(dashboard && battery);
    for (const Case& c : {Case{"dashboard in a 980 window", dashboard, 765, 166}, Case{"dashboard in an 800 window", dashboard, 585, 166},
                          Case{"dashboard in a 1280 window", dashboard, 1065, 166}, Case{"dashboard, narrow", dashboard, 460, 166},
                          Case{"battery in a 980 window", battery, 765, 180}, Case{"battery in an 800 window", battery, 585, 180},
                          Case{"battery in a 1280 window", battery, 1065, 180}, Case{"battery, narrow", battery, 460, 180}}) {
        SCOPED_TRACE(c.name);
        const QRectF frame = laidOutHeader(c.section, c.listWidth);
        EXPECT_DOUBLE_EQ(frame.top(), 0) << "the header starts at the page's top";
        const auto* model = c.section->items.at(0)->data->get<items::LargeEntityHeaderViewItem::Model>();
        ASSERT_NE(model, nullptr);
        items::LargeEntityHeaderViewItem header;
        header.resize(frame.size().toSize());
        header.setup(*model);
        header.show();
        QApplication::processEvents();
        EXPECT_EQ(header.height(), std::max(c.pageHeight, header.contentHeight()));
        int top = header.height(), bottom = 0;
        for (QWidget* view : {static_cast<QWidget*>(header.titleLabel()), static_cast<QWidget*>(header.subtitleLabel()),
                              static_cast<QWidget*>(header.detailLabel()), static_cast<QWidget*>(header.sizeBox()),
                              static_cast<QWidget*>(header.accessoryStackView())}) {
            if (!view->isVisible()) continue;
            const QRect area(view->mapTo(&header, QPoint(0, 0)), view->size());
            top = std::min(top, area.top());
            bottom = std::max(bottom, area.bottom() + 1);
        }
        const int margin = 8;
        EXPECT_GE(top, margin) << "room above the first text in " << header.width() << " x " << header.height()
                               << (header.accessoriesBelowTexts() ? ", the accessory below" : ", the accessory beside");
        EXPECT_LE(bottom, header.height() - margin) << "room below the last view";
    }
}

// A page whose figures did not change draws nothing: over a batch that changes one card's figure, only that card
// is drawn again; over a batch that changes nothing, no card is.
TEST(DashboardPage, OnlyTheCardWhoseFiguresChangedIsDrawnAgain) {
    ensureApplication();
    static auto executor = platform::QtMainExecutor::install();  // the main queue is the Qt event loop, as in the program
    struct Case {
        const char* name;
        StatsUpdateBatch batch;
        std::string changed;  // the one card drawn again, "" for none
    };
    StatsUpdateBatch pressure;
    pressure.values = {value(WidgetStatistic::memoryPressure, 0.55)};
    StatsUpdateBatch sameFigures;
    sameFigures.values = {value(WidgetStatistic::memoryPressure, 0.4)};
    sameFigures.processUsages = everyFigure().processUsages;
    StatsUpdateBatch volumeGrew;
    volumeGrew.services = {DaemonService::storageUsage};
    volumeGrew.storageVolumes = {volume(0, "nvme0n1p2", "System", 200, 400)};
    const std::vector<Case> cases = {
        {"the memory pressure moved", pressure, "memory"},
        {"the same figures again", sameFigures, ""},
        {"a volume filled", volumeGrew, "storage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        auto provider = f.provider();
        std::unique_ptr<CollectionEntitiesViewController> page(pages::pageController(provider));
        page->resize(780, 1600);  // every card in view
        page->show();
        CollectionView* view = page->collectionView();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return static_cast<bool>(f.live); })) << "the page subscribes when shown";
        f.live(everyFigure());
        ASSERT_TRUE(pumpUntil([&] {
            return view->snapshot() && view->snapshot()->numberOfItems(1) == 4 && view->item({1, 3}) &&
                   dynamic_cast<items::CPUOverviewViewItem*>(view->item({1, 1})) &&
                   dynamic_cast<items::RAMOverviewViewItem*>(view->item({1, 2}));
        })) << "the cards with their first figures: " << (view->snapshot() ? view->snapshot()->numberOfItems(1) : -1)
             << " cards, " << view->visibleItems().size() << " shown, the list " << view->width() << "x" << view->height();

        CardPaintCounter counter(*view);
        ASSERT_TRUE(counter.waitForQuiet()) << "the first figures' drawing (and its animations) came to an end";
        counter.counts.clear();
        f.live(c.batch);
        if (!c.changed.empty())
            EXPECT_TRUE(pumpUntil([&] { return counter.counts[c.changed] > 0; })) << c.changed << " is drawn again";
        else
            pumpFor(500);
        for (const std::string card : {"header", "storage", "processor", "memory", "gpu:0000:00:02.0"}) {
            if (card == c.changed) continue;
            EXPECT_EQ(counter.counts[card], 0) << card << " was drawn again with the same figures";
        }
    }
}

// The header's computer, the storage card's drive and the process rows' generic program icon are the icon theme's
// pictures as QIcon gives them, read off the GUI thread (QIcon's own lookup parses the theme's index on the thread
// that asks first): the page is made without them and shows them when they come. A theme without a computer gives
// our own artwork, one without a program icon our terminal symbol.
TEST(DashboardPage, TheIconThemesPicturesAreReadOffTheGuiThreadAndShownWhenTheyCome) {
    ensureApplication();
    static auto executor = platform::QtMainExecutor::install();
    const struct {
        QStringList search, fallbackSearch;
        QString theme, fallbackTheme;
    } saved{QIcon::themeSearchPaths(), QIcon::fallbackSearchPaths(), QIcon::themeName(), QIcon::fallbackThemeName()};
    struct Case {
        const char* name;
        bool themeHasComputer;
    };
    for (const Case& c : {Case{"a theme with a computer", true}, Case{"a theme without", false}}) {
        SCOPED_TRACE(c.name);
        testsupport::TemporaryFolder root{"korvel-dashboard-theme"};
        root.write("shown/index.theme", "[Icon Theme]\nName=shown\nDirectories=128x128/devices,64x64/apps\n\n"
                                        "[128x128/devices]\nSize=128\nType=Fixed\n\n"
                                        "[64x64/apps]\nSize=64\nType=Fixed\n");
        std::vector<std::string> icons{"drive-harddisk"};
        if (c.themeHasComputer) icons.push_back("computer");
        for (const auto& icon : icons) {
            QImage image(128, 128, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setBrush(icon == "computer" ? Qt::darkBlue : Qt::darkYellow);
            painter.drawRoundedRect(QRect(8, 16, 112, 96), 12, 12);
            painter.end();
            std::filesystem::create_directories(root / "shown/128x128/devices");
            ASSERT_TRUE(image.save(QString::fromStdString((root / ("shown/128x128/devices/" + icon + ".png")).string())));
        }
        if (c.themeHasComputer) {
            // The generic program icon at the pixels of a row's icon (32 points at twice the pixels).
            QImage program(64, 64, QImage::Format_ARGB32);
            program.fill(Qt::darkGreen);
            std::filesystem::create_directories(root / "shown/64x64/apps");
            ASSERT_TRUE(program.save(QString::fromStdString((root / "shown/64x64/apps/application-x-executable.png").string())));
        }
        QIcon::setThemeSearchPaths({QString::fromStdString(root.path().string())});
        QIcon::setFallbackSearchPaths({});
        QIcon::setFallbackThemeName("shown");
        QIcon::setThemeName("shown");

        const auto gui = std::this_thread::get_id();
        auto offTheGuiThread = std::make_shared<std::atomic<int>>(0);
        // The readings are held until the page has shown its first figures, then run off the GUI thread.
        bool holding = true;
        std::vector<std::function<void()>> held;
        ThemeIconPictures::Threads threads;
        threads.work = [gui, offTheGuiThread, &holding, &held](std::function<void()> work) {
            auto job = [gui, offTheGuiThread, work = std::move(work)] {
                if (std::this_thread::get_id() != gui) ++*offTheGuiThread;
                work();
            };
            if (holding) held.push_back(std::move(job));
            else platform::backgroundWork().start(std::move(job));
        };
        IconThemeFiles theme = IconThemeFiles::current();
        theme.dataFolders = {};  // the fixture's theme alone, none of the machine's fallback folders
        Fixture f;
        f.themePictures = std::make_shared<ThemeIconPictures>(theme, threads);
        f.programsProcessIcons = true;
        ASSERT_EQ(QIcon::fromTheme("computer").isNull(), !c.themeHasComputer) << "QIcon sees the fixture's theme";
        auto provider = f.provider();
        const auto firstHeader = provider->headerSection();
        const auto* first = firstHeader->items[0]->data->get<items::LargeEntityHeaderViewItem::Model>();
        ASSERT_TRUE(first);
        EXPECT_TRUE(!first->image || first->image->isNull()) << "no picture before it is read";

        std::unique_ptr<CollectionEntitiesViewController> page(pages::pageController(provider));
        page->resize(780, 1600);
        page->show();
        CollectionView* view = page->collectionView();
        ASSERT_TRUE(pumpUntil([&] { return static_cast<bool>(f.live); }));
        f.live(everyFigure());
        const auto shown = [&](const std::string& card) -> CellModelPtr {
            if (!view->snapshot()) return nullptr;
            for (int section = 0; section < 2; ++section)
                for (int i = 0; i < view->snapshot()->numberOfItems(section); ++i)
                    if (auto item = view->snapshot()->item({section, i}); item && (*item)->identifier == card) return *item;
            return nullptr;
        };
        const auto headerImage = [&]() -> QImage {
            auto cell = shown("header");
            const auto* model = cell ? cell->data->get<items::LargeEntityHeaderViewItem::Model>() : nullptr;
            return model && model->image ? *model->image : QImage();
        };
        const auto driveImage = [&]() -> QImage {
            auto cell = shown("storage");
            const auto* model = cell ? cell->data->get<items::StorageOverviewViewItem::Model>() : nullptr;
            return model && !model->entries.empty() && model->entries[0].icon ? *model->entries[0].icon : QImage();
        };
        const auto processImages = [&] {
            std::vector<QImage> images;
            auto cell = shown("processor");
            const auto* model = cell ? cell->data->get<items::CPUOverviewViewItem::Model>() : nullptr;
            if (model)
                for (const auto& entry : model->appEntries) images.push_back(entry.icon);
            return images;
        };
        ASSERT_TRUE(pumpUntil([&] { return processImages().size() == 2; })) << "the processor card shows its rows";
        EXPECT_TRUE(std::ranges::all_of(processImages(), &QImage::isNull))
            << "no row asks the icon theme on the GUI thread: its icon is read with the other pictures";
        holding = false;
        for (auto& job : std::exchange(held, {})) platform::backgroundWork().start(std::move(job));
        ASSERT_TRUE(pumpUntil([&] {
            const auto rows = processImages();
            return !headerImage().isNull() && !driveImage().isNull() && rows.size() == 2 &&
                   std::ranges::none_of(rows, &QImage::isNull);
        })) << "the page shows the pictures once they are read";
        EXPECT_GE(*offTheGuiThread, 1);

        const auto asQIconGivesIt = [](const char* name) {
            return QIcon::fromTheme(QString::fromLatin1(name)).pixmap(QSize(64, 64), 2.0).toImage().convertToFormat(
                QImage::Format_ARGB32_Premultiplied);
        };
        const QImage computer =
            c.themeHasComputer ? asQIconGivesIt("computer")
                               : ImageAsset{"dashboard-computer"}.templateImage(
                                     QSizeF(128, 128), 2, platform::systemcolor::resolve(platform::SystemColor::secondaryLabel));
        ASSERT_FALSE(computer.isNull());
        EXPECT_EQ(headerImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), computer.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        EXPECT_EQ(headerImage().devicePixelRatio(), computer.devicePixelRatio());
        EXPECT_EQ(driveImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), asQIconGivesIt("drive-harddisk"));
        EXPECT_EQ(driveImage().devicePixelRatio(), 2.0);
        const QImage program =
            c.themeHasComputer
                ? QIcon::fromTheme("application-x-executable").pixmap(QSize(32, 32), 2.0).toImage()
                : platform::SymbolImage::image("terminal", QSizeF(32, 32),
                                               platform::systemcolor::resolve(platform::SystemColor::systemGray), 2);
        for (const QImage& row : processImages()) {
            EXPECT_EQ(row.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      program.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            EXPECT_EQ(row.devicePixelRatio(), 2.0);
        }
        page.reset();
        platform::finishBackgroundWork();
    }
    QIcon::setThemeSearchPaths(saved.search);
    QIcon::setFallbackSearchPaths(saved.fallbackSearch);
    QIcon::setFallbackThemeName(saved.fallbackTheme);
    QIcon::setThemeName(saved.theme);
}

// The daemon's answers come while the window is being mapped: the page works them only after the window has drawn
// its first frame, so that frame waits for nothing. Whatever arrives before it (the catalogue and inventory, the
// start-up figures) is built into the page once, right after that frame, and the cards fill.
TEST(DashboardPage, TheWindowsFirstFrameIsDrawnBeforeThePageWorksWhatArrivedOnTheWayToIt) {
    ensureApplication();
    static auto executor = platform::QtMainExecutor::install();
    struct Case {
        const char* name;
        std::function<void(Fixture&, std::function<void()>& loaded)> arrive;
        std::string filled;  // the card that shows what arrived, "" when the rebuild alone shows it
    };
    const std::vector<Case> cases = {
        {"the catalogue and the inventory",
         [](Fixture& f, std::function<void()>& loaded) {
             f.catalog = laptopCatalog();
             loaded();
         },
         ""},
        {"the start-up figures",
         [](Fixture& f, std::function<void()>&) { f.startupReceive(everyFigure()); },
         "processor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.catalog = HardwareCatalogSnapshot::empty();
        std::function<void()> loaded;
        f.load = [&loaded](std::function<void()> done) { loaded = std::move(done); };
        auto provider = f.provider();
        std::unique_ptr<CollectionEntitiesViewController> page(pages::pageController(provider));
        page->resize(780, 1600);

        std::vector<std::string> events;
        struct FirstPaint final : QObject {
            std::vector<std::string>* events = nullptr;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint && std::find(events->begin(), events->end(), "painted") == events->end())
                    events->push_back("painted");
                return false;
            }
        } firstPaint;
        firstPaint.events = &events;
        page->installEventFilter(&firstPaint);
        page->show();  // the page starts updating: the shell asks for the catalogue and observes the figures
        ASSERT_TRUE(loaded) << "the page asked for the catalogue and the inventory";
        ASSERT_TRUE(f.startupReceive) << "the page observes the start-up figures";
        ASSERT_TRUE(events.empty()) << "nothing is drawn before the event loop runs";

        f.catalogRead = [&events] {
            if (std::find(events.begin(), events.end(), "worked") == events.end()) events.push_back("worked");
        };
        c.arrive(f, loaded);
        const auto filled = [&] {
            if (std::find(events.begin(), events.end(), "worked") == events.end()) return false;
            if (c.filled.empty()) return true;
            const auto snapshot = page->collectionView()->snapshot();
            for (int i = 0; snapshot && i < snapshot->numberOfItems(1); ++i) {
                const auto item = snapshot->item({1, i});
                if (item && (*item)->identifier == c.filled)
                    return (*item)->data->get<items::CPUOverviewViewItem::Model>() != nullptr;
            }
            return false;
        };
        ASSERT_TRUE(pumpUntil(filled)) << "the page is built again after the first frame";
        EXPECT_EQ(events, (std::vector<std::string>{"painted", "worked"}));
        page->removeEventFilter(&firstPaint);
        f.catalogRead = [] {};
    }
}

// The daemon's start-up batch is often heard while the window draws its first frame, and so is queued behind it:
// the page is built once after that frame, from the catalogue and the batch together. Before, it was built from the
// catalogue first and at once again for the batch: a build and a frame more before the cards filled.
TEST(DashboardPage, WhatIsQueuedBehindTheFirstFrameGoesIntoTheOneBuildAfterIt) {
    ensureApplication();
    static auto executor = platform::QtMainExecutor::install();
    Fixture f;
    f.catalog = HardwareCatalogSnapshot::empty();
    std::function<void()> loaded;
    f.load = [&loaded](std::function<void()> done) { loaded = std::move(done); };
    auto provider = f.provider();
    std::unique_ptr<CollectionEntitiesViewController> page(pages::pageController(provider));
    page->resize(780, 1600);
    int readsAfterTheFrame = 0;  // of the catalogue, which a build reads a fixed number of times
    struct FirstPaint final : QObject {
        std::function<void()> painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && painted) std::exchange(painted, nullptr)();
            return false;
        }
    } firstPaint;
    firstPaint.painted = [&] {
        f.catalogRead = [&readsAfterTheFrame] { ++readsAfterTheFrame; };
        // Heard on the statistics client's thread while the frame is drawn: handed to the GUI queue behind it.
        platform::DispatchQueue::main().async([&f] { f.startupReceive(everyFigure()); });
    };
    page->installEventFilter(&firstPaint);
    page->show();
    ASSERT_TRUE(loaded && f.startupReceive);
    f.catalog = laptopCatalog();
    loaded();  // the catalogue and inventory come before the frame
    const auto processorFilled = [&] {
        const auto snapshot = page->collectionView()->snapshot();
        for (int i = 0; snapshot && snapshot->numberOfSections() > 1 && i < snapshot->numberOfItems(1); ++i) {
            const auto item = snapshot->item({1, i});
            if (item && (*item)->identifier == "processor")
                return (*item)->data->get<items::CPUOverviewViewItem::Model>() != nullptr;
        }
        return false;
    };
    ASSERT_TRUE(pumpUntil(processorFilled));
    QCoreApplication::processEvents();
    page->removeEventFilter(&firstPaint);
    int readsOfOneBuild = 0;
    f.catalogRead = [&readsOfOneBuild] { ++readsOfOneBuild; };
    ASSERT_TRUE(provider->sections());
    f.catalogRead = [] {};
    ASSERT_GT(readsOfOneBuild, 0);
    EXPECT_EQ(readsAfterTheFrame, readsOfOneBuild) << "builds after the first frame: "
                                                   << double(readsAfterTheFrame) / readsOfOneBuild;
}

// The page keeps its subscription while another page shows, and the store folds every batch in; but nothing is
// built for a page out of view. Shown again, the page is built once, from everything that came meanwhile: its
// cards show the latest figures at once, and the processor's history holds every reading.
TEST(DashboardPage, OutOfViewTheBatchesAreFoldedInAndTheCardsShowThemAtOnceOnReturn) {
    ensureApplication();
    static auto executor = platform::QtMainExecutor::install();
    const auto usage = [](double fraction) {
        StatsUpdateBatch batch;
        batch.values = {value(WidgetStatistic::cpuUsage, fraction)};
        return batch;
    };
    StatsUpdateBatch fuller;
    fuller.services = {DaemonService::storageUsage};
    fuller.storageVolumes = {volume(0, "nvme0n1p2", "System", 200, 400)};
    fuller.values = {value(WidgetStatistic::cpuUsage, 0.7), value(WidgetStatistic::memoryPressure, 0.55)};
    struct Case {
        const char* name;
        std::vector<StatsUpdateBatch> meanwhile;  // the batches that come while another page shows
        std::vector<int> history;                 // the processor's history on return
        unsigned memoryPressure;
        std::uint64_t usedBytes;                  // of the storage card's one line
        bool catalogueLoaded;                     // the catalogue and inventory come meanwhile too
    };
    const std::vector<Case> cases = {
        {"no batch", {}, {32}, 40, 100, false},
        {"three batches", {usage(0.5), usage(0.6), fuller}, {32, 50, 60, 70}, 55, 200, false},
        {"batches and the catalogue", {usage(0.5), fuller}, {32, 50, 70}, 55, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::function<void()> loaded;
        f.load = [&loaded](std::function<void()> done) { loaded = std::move(done); };
        int builds = 0;
        f.catalogRead = [&builds] { ++builds; };
        auto provider = f.provider();
        std::unique_ptr<CollectionEntitiesViewController> page(pages::pageController(provider));
        page->resize(780, 1600);
        page->show();
        CollectionView* view = page->collectionView();
        ASSERT_TRUE(pumpUntil([&] { return static_cast<bool>(f.live); }));
        f.live(everyFigure());
        const auto model = [&]<class Model>(const std::string& card, std::type_identity<Model>) -> const Model* {
            const auto snapshot = view->snapshot();
            for (int i = 0; snapshot && i < snapshot->numberOfItems(1); ++i)
                if (auto item = snapshot->item({1, i}); item && (*item)->identifier == card)
                    return (*item)->data->template get<Model>();
            return nullptr;
        };
        const auto processor = [&] { return model("processor", std::type_identity<items::CPUOverviewViewItem::Model>{}); };
        ASSERT_TRUE(pumpUntil([&] { return processor() != nullptr; })) << "the cards with their first figures";

        page->hide();
        builds = 0;
        for (const auto& batch : c.meanwhile) {
            f.live(batch);
            QApplication::processEvents();
        }
        if (c.catalogueLoaded) {
            ASSERT_TRUE(loaded);
            loaded();
        }
        pumpFor(100);
        EXPECT_EQ(builds, 0) << "the page was built while out of view";
        EXPECT_TRUE(f.store->isSubscribed());

        page->show();  // built before the event loop runs again
        ASSERT_TRUE(processor());
        EXPECT_EQ(processor()->usageHistory, c.history);
        EXPECT_EQ(processor()->lastUsagePercent, static_cast<unsigned>(c.history.back()));
        const auto* memory = model("memory", std::type_identity<items::RAMOverviewViewItem::Model>{});
        ASSERT_TRUE(memory);
        ASSERT_FALSE(memory->barEntries.empty());
        EXPECT_EQ(memory->barEntries[0].percent, c.memoryPressure);
        const auto* storage = model("storage", std::type_identity<items::StorageOverviewViewItem::Model>{});
        ASSERT_TRUE(storage);
        ASSERT_EQ(storage->entries.size(), 1u);
        EXPECT_EQ(storage->entries[0].usedBytes, c.usedBytes);
        EXPECT_GT(builds, 0);
        const int onReturn = builds;
        pumpFor(100);
        EXPECT_EQ(builds, onReturn) << "what came meanwhile is built once, on return";
    }
}

}  // namespace
}  // namespace korvel
