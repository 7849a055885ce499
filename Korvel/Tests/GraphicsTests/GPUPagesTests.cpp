#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include <QAccessible>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Snapshot.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ChartCardItems.hpp"
#include "Korvel/Modules/Graphics/GPUEntitiesProvider.hpp"
#include "Korvel/Modules/Graphics/GPUStatisticsProvider.hpp"
#include "Korvel/Tests/GraphicsTests/GraphicsFixtures.hpp"
#include "Korvel/Tests/StoresTests/DeferredScheduler.hpp"
#include "Platform/TestSupport/AccessibleNames.hpp"
#include "Platform/TestSupport/MessageBoxes.hpp"

namespace korvel {
namespace {

using Kind = GPUStatisticKind;
using items::ActionViewItem;
using items::GenericViewItem;
using items::LargeLineChartViewItem;

// The initializer runs before main, so the environment is registered before any test starts.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const testing::Environment* const application = testing::AddGlobalTestEnvironment(new test::GraphicsApplication);

// C is the view item type, and its nested Model is what the cell's data is asked for. The result
// is dereferenced unchecked, so C must be the type the cell was made with.
template <class C>
const typename C::Model& modelOf(const CellModelPtr& cell) {
    return *cell->data->template get<typename C::Model>();
}

// Keeps the order of the sections, so comparing the result checks order and count as well as
// names.
std::vector<std::string> identifiers(const std::vector<SectionPtr>& sections) {
    std::vector<std::string> result;
    for (const auto& section : sections) result.push_back(section->identifier);
    return result;
}

// The table lies two levels down: the cell holds a GenericViewItem model, whose viewModel in turn
// holds the table's model.
const InfoTableView::Model& tableOf(const CellModelPtr& cell) {
    return *modelOf<GenericViewItem>(cell).viewModel->data->get<InfoTableView::Model>();
}

// Column comes first, then row, both from zero. at() throws on a position the table lacks, so a
// missing row fails the test instead of reading past the end.
QString entry(const InfoTableView::Model& table, std::size_t column, std::size_t row) {
    return table.columns.at(column).entries.at(row).value;
}

// Both helpers return a copy, so a test may reset or rename fields without touching another test's
// processor. This one is low-power, has the identifier "16" and has no firmware; the discrete one
// has the identifier "256" and a firmware image.
HardwareGPUCatalogItem integrated() { return test::laptopGPUs()[0]; }
HardwareGPUCatalogItem discrete() { return test::laptopGPUs()[1]; }

/// A cache that never subscribes: the tests set its snapshot.
struct QuietCache {
    // The subscribe function drops the receiver and returns an empty cancellable, so no reading
    // arrives from outside and the cache holds just what a test sets.
    GPUStatsCache cache{[](LiveStatisticsRequest, LiveStatistics::Receive) { return platform::AnyCancellable(); }};
};

/// A batch of the discrete processor's readings with the given values.
StatsUpdateBatch discreteReading(std::optional<double> usage, std::optional<double> temperature, std::optional<double> power = {},
                                 std::optional<double> memory = {}, std::optional<double> coreClock = {}) {
    // A value left out stays null in the reading and adds no sample to its statistic. It is not
    // counted as zero.
    StatsGPUUsageSnapshot u;
    u.index = 1;
    // Has to equal the identifier of discrete(), since the samples are filed under it: "256" is
    // found again under the key "id:256".
    u.identifier = "256";
    u.name = "AMD Radeon Pro 5500M";
    u.usageFraction = usage;
    u.temperatureCelsius = temperature;
    u.powerWatts = power;
    u.memoryUsedBytes = memory;
    u.coreClockUsedFraction = coreClock;
    StatsUpdateBatch batch;
    batch.gpuUsages = {u};
    return batch;
}

std::vector<std::string> chartIdentifiers(const std::vector<StatisticsChartModel>& charts) {
    std::vector<std::string> result;
    for (const auto& chart : charts) result.push_back(chart.identifier);
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// The page

struct PlacementCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // characters GoogleTest accepts there.
    const char* name;
    bool removable, lowPower;
    const char* text;
};

class GPUPlacement : public testing::TestWithParam<PlacementCase> {};

// The two flags act independently: isRemovable chooses between Internal and External, isLowPower
// puts "Low-Power" in front. The four cases cover every combination.
TEST_P(GPUPlacement, RemovableMeansExternal) {
    auto gpu = integrated();
    gpu.isRemovable = GetParam().removable;
    gpu.isLowPower = GetParam().lowPower;
    EXPECT_EQ(gpupresentation::placementText(gpu), GetParam().text);
}

// The lambda replaces the default numbering of cases with their names, so a failure reads
// Placements/GPUPlacement.RemovableMeansExternal/LowPowerExternal rather than ending in /3.
INSTANTIATE_TEST_SUITE_P(Placements, GPUPlacement,
                         testing::Values(PlacementCase{"Internal", false, false, "Internal GPU"},
                                         PlacementCase{"External", true, false, "External GPU"},
                                         PlacementCase{"LowPowerInternal", false, true, "Low-Power Internal GPU"},
                                         PlacementCase{"LowPowerExternal", true, true, "Low-Power External GPU"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GPUPage, TheHeaderShowsTheVideoMemoryOnlyWhenKnown) {
    QuietCache quiet;
    auto withMemory = std::make_shared<GPUEntitiesProvider>(discrete(), GPUEntitiesProvider::Dependencies{&quiet.cache});
    const auto header = withMemory->headerModel();
    EXPECT_EQ(header.title, QStringLiteral("AMD Radeon Pro 5500M"));
    EXPECT_EQ(header.subtitle, QStringLiteral("Internal GPU"));
    EXPECT_EQ(header.detail, QStringLiteral("Advanced Micro Devices, Inc. [AMD/ATI]"));
    EXPECT_EQ(header.sizeTitle, QStringLiteral("8 GiB"));
    EXPECT_EQ(header.sizeDetailTitle, QStringLiteral("VRAM"));
    EXPECT_FALSE(header.image->isNull());

    auto gpu = integrated();
    gpu.vendor.reset();
    auto without = std::make_shared<GPUEntitiesProvider>(gpu, GPUEntitiesProvider::Dependencies{&quiet.cache});
    // The size and its "VRAM" caption are left out together, so the header does not show a caption
    // with no figure. A missing vendor, by contrast, is replaced by a text.
    EXPECT_FALSE(without->headerModel().sizeTitle);
    EXPECT_FALSE(without->headerModel().sizeDetailTitle);
    EXPECT_EQ(without->headerModel().detail, QStringLiteral("Unknown vendor"));
    EXPECT_EQ(without->headerModel().subtitle, QStringLiteral("Low-Power Internal GPU"));
    EXPECT_EQ(*without->title, "Intel UHD Graphics 630");
    EXPECT_EQ(*without->identifier, "16");
}

TEST(GPUPage, TheInformationTableShowsTheFactsAndUnknownForWhatIsMissing) {
    QuietCache quiet;
    auto page = std::make_shared<GPUEntitiesProvider>(discrete(), GPUEntitiesProvider::Dependencies{&quiet.cache});
    // The checks address rows by position, so adding or moving a row in the page's table means
    // changing the numbers here. Row 2 of the first column is not checked.
    const auto table = page->informationTable();
    EXPECT_EQ(entry(table, 0, 0), "Advanced Micro Devices, Inc. [AMD/ATI]");
    EXPECT_EQ(entry(table, 0, 1), "Dell Inc.");
    EXPECT_EQ(entry(table, 0, 3), "Unknown");  // no part number
    EXPECT_EQ(entry(table, 0, 4), "1501 MHz");
    EXPECT_EQ(entry(table, 0, 5), "1500 MHz");
    EXPECT_EQ(entry(table, 1, 0), "Unknown");
    EXPECT_EQ(entry(table, 1, 1), "Yes");
    EXPECT_EQ(entry(table, 1, 2), "No");
    EXPECT_EQ(entry(table, 1, 3), "navi14");
    EXPECT_EQ(entry(table, 1, 4), "Vulkan 1.3");
    EXPECT_EQ(entry(table, 1, 5), "amdgpu");

    // Texts without the separators are shown whole; no clock or feature set reads as unknown.
    auto plain = integrated();
    plain.accelerator = "Accelerator";
    plain.clockMHz.reset();
    auto other = std::make_shared<GPUEntitiesProvider>(plain, GPUEntitiesProvider::Dependencies{&quiet.cache});
    const auto second = other->informationTable();
    EXPECT_EQ(entry(second, 0, 4), "Unknown");
    EXPECT_EQ(entry(second, 1, 3), "Accelerator");
    EXPECT_EQ(entry(second, 1, 4), "Unknown");
    EXPECT_EQ(entry(second, 1, 5), "i915");
}

// The firmware section stands between the information and the statistics. That makes three
// sections without firmware and four with it, and the statistics are the last in both cases, which
// is why other tests reach them with back().
TEST(GPUPage, SectionsFollowTheFirmwareItHas) {
    QuietCache quiet;
    auto noFirmware = std::make_shared<GPUEntitiesProvider>(integrated(), GPUEntitiesProvider::Dependencies{&quiet.cache});
    auto sections = *noFirmware->sections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0]->identifier, "header");
    EXPECT_EQ(sections[1]->identifier, "info");

    auto withImage = std::make_shared<GPUEntitiesProvider>(discrete(), GPUEntitiesProvider::Dependencies{&quiet.cache});
    sections = *withImage->sections();
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[2]->identifier, "firmware info");
    ASSERT_EQ(sections[2]->items.size(), 2u);
    const auto& firmware = tableOf(sections[2]->items[0]);
    EXPECT_EQ(entry(firmware, 0, 0), "01.01.183");
    EXPECT_EQ(entry(firmware, 1, 0), "2019/10/01");
    EXPECT_EQ(sections[2]->items[1]->identifier, "firmware action cell");
    EXPECT_EQ(modelOf<ActionViewItem>(sections[2]->items[1]).actions.at(0).title, QStringLiteral("Export firmware"));

    // Firmware without image bytes still has its section, but only with the table: the export
    // action goes away because there is nothing to write. The missing version reads "Unknown".
    auto gpu = discrete();
    gpu.firmware->data.reset();
    gpu.firmware->efiVersion.reset();
    auto tableOnly = std::make_shared<GPUEntitiesProvider>(gpu, GPUEntitiesProvider::Dependencies{&quiet.cache});
    sections = *tableOnly->sections();
    ASSERT_EQ(sections[2]->items.size(), 1u);
    EXPECT_EQ(entry(tableOf(sections[2]->items[0]), 0, 0), "Unknown");
}

TEST(GPUPage, StatisticsShowChartsInTheirOrderOnceValuesArrive) {
    QuietCache quiet;
    auto page = std::make_shared<GPUEntitiesProvider>(discrete(), GPUEntitiesProvider::Dependencies{&quiet.cache});
    page->startUpdating();
    // Before any reading the section holds just the button, so the viewer can be opened even when
    // there are no charts.
    auto statistics = page->sections()->back();
    ASSERT_EQ(statistics->items.size(), 1u);
    EXPECT_EQ(statistics->items[0]->identifier, "stats action cell");
    EXPECT_EQ(modelOf<ActionViewItem>(statistics->items[0]).actions.at(0).title, QStringLiteral("Show all statistics"));

    // Filled in another order than the charts' and with memory, which has no chart on this page.
    GPUStatsSnapshot snapshot;
    // The first reading has no usage and the second has only usage and temperature. Usage, core
    // clock and power thus end with one sample each, and temperature with two.
    GPUStatsCache::apply(discreteReading(std::nullopt, 61.6, 12.5, 4e9, 0.333), snapshot);
    GPUStatsCache::apply(discreteReading(0.42, 62), snapshot);
    // The sections are read right after this without running the event loop, so the page has to
    // take in the snapshot during the call to set.
    quiet.cache.snapshot.set(snapshot);

    statistics = page->sections()->back();
    std::vector<QString> titles;
    // Picks out the chart cells by type, since the button shares the section with them.
    for (const auto& cell : statistics->items)
        if (cell->cellType == typeid(LargeLineChartViewItem)) titles.push_back(*modelOf<LargeLineChartViewItem>(cell).title);
    EXPECT_EQ(titles, (std::vector<QString>{"Device Utilization", "Core Clock (%)", "Total Power", "Temperature"}));
    const auto& temperature = modelOf<LargeLineChartViewItem>(statistics->items[3]);
    // Temperatures reach the chart as whole degrees: 61.6 becomes 62, and the second reading is 62
    // already.
    EXPECT_EQ(temperature.values, (std::vector<double>{62, 62}));
    EXPECT_FALSE(temperature.drawEmptySpace);
    EXPECT_EQ(modelOf<LargeLineChartViewItem>(statistics->items[2]).description,
              QStringLiteral("The total amount of power used by the GPU (W)."));
    EXPECT_EQ(modelOf<LargeLineChartViewItem>(statistics->items[1]).description,
              QStringLiteral("The share of the GPU core clock in use (%)."));
    EXPECT_EQ(statistics->items.back()->identifier, "stats action cell");

    // Stopped, the page keeps what it had.
    page->stopUpdating();
    // The local snapshot now holds two usage samples, 0.42 and 0.5. The stopped page must still
    // count one, because the first batch carried no usage.
    GPUStatsCache::apply(discreteReading(0.5, 60), snapshot);
    quiet.cache.snapshot.set(snapshot);
    EXPECT_EQ(page->gpuStats().samplesByGPU.at("id:256").at(Kind::deviceUtilization).count(), 1u);
}

// Every identity comes from the data (a chart's from its statistic), so a rebuild over the same readings is no
// change, with or without firmware and charts.
// The memory charts write their axis in memory units (1024, under the binary names); the others whole numbers.
TEST(GPUPage, TheMemoryChartsWriteMemoryUnitsAndTheOthersWholeNumbers) {
    using Kind = GPUStatisticKind;
    // Memory values divide by powers of 1024: 2147483648 is 2 × 1024³, 1610612736 is 1.5 × 1024³
    // and 524288 is 512 × 1024. A value that is not a number shows a dash. The other kinds drop
    // the fraction instead of rounding, so 42.7 gives "42".
    const struct {
        Kind kind;
        double value;
        const char* text;
        bool wholeSteps;
    } cases[] = {
        {Kind::inUseSystemMemory, 2147483648.0, "2 GiB", false},
        {Kind::inUseSysMemoryBytes, 1610612736.0, "1.5 GiB", false},
        {Kind::inUseSysMemoryBytes, 524288.0, "512 KiB", false},
        {Kind::inUseSystemMemory, std::nan(""), "\u2013", false},
        {Kind::deviceUtilization, 42.7, "42", true},
        {Kind::totalPower, 12.0, "12", true},
    };
    for (const auto& c : cases) {
        // Kinds occur more than once in the table, so the expected text is added to tell the cases
        // apart in a failure.
        SCOPED_TRACE(std::string(gpustatistic::rawValue(c.kind)) + " " + c.text);
        const auto chart = gpupresentation::chartModel(c.kind, nullptr);
        EXPECT_EQ(chart.statisticsModel.formatter.text(c.value), c.text);
        EXPECT_EQ(chart.statisticsModel.formatter.wholeNumbers, c.wholeSteps);
    }
}

TEST(GPUPage, ARebuildOverTheSameReadingsIsAnEmptyDiff) {
    QuietCache quiet;
    GPUStatsSnapshot snapshot;
    GPUStatsCache::apply(discreteReading(0.42, 62, 12.5), snapshot);
    quiet.cache.snapshot.set(snapshot);
    // The readings belong to processor "256", so the loop covers a page with neither firmware nor
    // charts and one with both.
    for (const auto& gpu : {integrated(), discrete()}) {
        SCOPED_TRACE(gpu.name);
        auto page = std::make_shared<GPUEntitiesProvider>(gpu, GPUEntitiesProvider::Dependencies{&quiet.cache});
        page->startUpdating();
        const auto first = Snapshot::build(*page->sections());
        // The sections are built a second time from scratch. An identifier made up anew on each
        // build would show here as a removal and an insertion, though nothing on the page had
        // changed.
        EXPECT_TRUE(diff(*first, *Snapshot::build(*page->sections())).isEmpty());
        page->stopUpdating();
    }
    auto page = std::make_shared<GPUEntitiesProvider>(discrete(), GPUEntitiesProvider::Dependencies{&quiet.cache});
    page->startUpdating();
    const auto sections = *page->sections();
    EXPECT_EQ(identifiers(sections), (std::vector<std::string>{"header", "info", "firmware info", "statistics"}));
    std::vector<std::string> statistics;
    for (const auto& item : sections[3]->items) statistics.push_back(item->identifier);
    // The reading has no core clock, so that chart is skipped and total power follows utilization
    // directly.
    EXPECT_EQ(statistics, (std::vector<std::string>{"chart:" + std::string(gpustatistic::rawValue(Kind::deviceUtilization)),
                                                    "chart:" + std::string(gpustatistic::rawValue(Kind::totalPower)),
                                                    "chart:" + std::string(gpustatistic::rawValue(Kind::temperature)),
                                                    "stats action cell"}));
    page->stopUpdating();
}

TEST(GPUPage, ShowAllStatisticsOpensTheViewerOfThisProcessor) {
    QuietCache quiet;
    std::vector<SubRoute> pushed;
    auto page = std::make_shared<GPUEntitiesProvider>(
        discrete(), GPUEntitiesProvider::Dependencies{&quiet.cache, [&](SubRoute route) { pushed.push_back(route); }});
    // A copy, because the sections it comes from are temporary and the action is used again after
    // the page is gone.
    const auto action = modelOf<ActionViewItem>(page->sections()->back()->items.back()).actions.at(0);
    action.didPerformCallback();
    // Lets a push that was queued rather than made directly take place before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(pushed, (std::vector<SubRoute>{{SubRoute::Kind::gpuStatistics, "256"}}));

    // Once the page is gone the action does nothing.
    pushed.clear();
    // Drops the test's reference to the page. The copied callback outlives it and so must find out
    // that the page is gone before using it.
    page.reset();
    action.didPerformCallback();
    QCoreApplication::processEvents();
    EXPECT_TRUE(pushed.empty());
}

// ---------------------------------------------------------------------------------------------------------------
// The firmware export

struct ExportHarness {
    QuietCache quiet;
    std::vector<QString> proposed;
    // The path the file chooser returns; left empty, it stands for a cancelled dialog.
    std::optional<std::filesystem::path> answer;
    std::vector<std::pair<std::filesystem::path, std::vector<std::uint8_t>>> written;
    std::vector<QString> errors;
    // Read at the moment of writing, like answer, so it may be set before or after page() is
    // called.
    bool failWrite = false;
    bool programAlert = false;  // the program's own alert in place of the recorder

    // The functions capture this harness, so it must outlive the page and stay where it is in
    // memory. programAlert is read here, once, and has to be set before the call; changing it
    // later has no effect on a page already made.
    std::shared_ptr<GPUEntitiesProvider> page(HardwareGPUCatalogItem gpu) {
        GPUEntitiesProvider::Dependencies d;
        d.cache = &quiet.cache;
        d.push = [](SubRoute) {};
        d.chooseFile = [this](QWidget*, const QString& path) {
            proposed.push_back(path);
            return answer;
        };
        d.write = [this](const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
            // The exception's text is the reason the alert is expected to show after the path.
            if (failWrite) throw std::runtime_error("Permission denied");
            written.emplace_back(path, bytes);
        };
        if (!programAlert) d.showError = [this](QWidget*, const QString& reason) { errors.push_back(reason); };
        // Runs the work and then its completion on the calling thread, so the export is over when
        // exportFirmware returns and tests can check the result without waiting.
        d.background = [](std::function<void()> work, std::function<void()> done) {
            work();
            done();
        };
        return std::make_shared<GPUEntitiesProvider>(std::move(gpu), std::move(d));
    }
};

// Works out the expected folder on the machine running the test. Qt may name a desktop folder that
// does not exist, for instance on a build machine, and the home folder is then expected instead.
QString desktop() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    return folder;
}

TEST(GPUFirmwareExport, ProposesTheNameInTheDesktopFolderAndWritesTheImageUnchanged) {
    ExportHarness harness;
    harness.answer = "/tmp/chosen.bios";
    auto page = harness.page(discrete());
    page->exportFirmware(nullptr);
    EXPECT_EQ(harness.proposed, (std::vector<QString>{desktop() + "/AMD Radeon Pro 5500M.bios"}));
    ASSERT_EQ(harness.written.size(), 1u);
    // The image goes to the path the user chose, not to the proposed one.
    EXPECT_EQ(harness.written[0].first, "/tmp/chosen.bios");
    // The zero byte in the middle matters: a writer treating the image as text would stop there
    // and lose the last byte.
    EXPECT_EQ(harness.written[0].second, (std::vector<std::uint8_t>{0x55, 0xaa, 0x00, 0xff}));
    EXPECT_TRUE(harness.errors.empty());
}

// The harness's answer stays empty, which means the dialog was cancelled. It was still shown once,
// and cancelling is not reported as an error.
TEST(GPUFirmwareExport, CancellingWritesNothing) {
    ExportHarness harness;
    auto page = harness.page(discrete());
    page->exportFirmware(nullptr);
    EXPECT_EQ(harness.proposed.size(), 1u);
    EXPECT_TRUE(harness.written.empty());
    EXPECT_TRUE(harness.errors.empty());
}

TEST(GPUFirmwareExport, AFailedWriteIsShownWithItsReason) {
    ExportHarness harness;
    harness.answer = "/read-only/x.bios";
    harness.failWrite = true;
    auto page = harness.page(discrete());
    page->exportFirmware(nullptr);
    ASSERT_EQ(harness.errors.size(), 1u);
    EXPECT_TRUE(harness.errors[0].contains("/read-only/x.bios")) << harness.errors[0].toStdString();
    EXPECT_TRUE(harness.errors[0].contains("Permission denied")) << harness.errors[0].toStdString();
}

TEST(GPUFirmwareExport, TheFailureAlertIsWindowModalAndThePageGoesOnWhileItIsShown) {
    ExportHarness harness;
    // The tags in the path must appear as typed. If the alert guessed the text format, the x could
    // be shown in bold and the path would read wrongly.
    harness.answer = "/read-only/<b>x</b>.bios";
    harness.failWrite = true;
    harness.programAlert = true;
    auto page = harness.page(discrete());
    QWidget window;
    window.resize(500, 400);
    window.show();
    // An alert run with its own blocking event loop would not return here until someone closed it.
    EXPECT_TRUE(testsupport::returnsWithoutWaiting([&] { page->exportFirmware(&window); }));
    // Finding the box among the window's children also shows that it was given the window as its
    // parent, which window modality relies on.
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowTitle(), "Export firmware");
    EXPECT_EQ(box->text(), "An error occurred");
    EXPECT_EQ(box->informativeText(), "/read-only/<b>x</b>.bios: Permission denied");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    QTest::keyClick(box, Qt::Key_Return);
    // The closed box is deleted through a deferred event, which is delivered here by hand. Without
    // this line the box could still be found as a child of the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr);
}

TEST(GPUFirmwareExport, ANameFromTheDaemonCannotLeaveTheFolderOrHideTheFile) {
    ExportHarness harness;
    auto gpu = discrete();
    // Slashes, the line break and the leading dot each become a dash, while later dots stay:
    // "../Radeon 5500M/5600M" with its line break turns into "-.-Radeon 5500M-5600M-". The file
    // thus stays in the proposed folder and is not hidden by a leading dot.
    gpu.name = "../Radeon 5500M/5600M\n";
    auto page = harness.page(gpu);
    page->exportFirmware(nullptr);
    EXPECT_EQ(harness.proposed, (std::vector<QString>{desktop() + "/-.-Radeon 5500M-5600M-.bios"}));
}

// ---------------------------------------------------------------------------------------------------------------
// The statistics viewer

TEST(GPUStatisticsViewer, IsEmptyAtCreationAndFilledAtStartFromWhatTheCacheHolds) {
    QuietCache quiet;
    GPUStatsSnapshot snapshot;
    GPUStatsCache::apply(discreteReading(0.5, 40, 10, 2e9, 0.5), snapshot);
    quiet.cache.snapshot.set(snapshot);
    auto viewer = std::make_shared<GPUStatisticsProvider>(discrete(), &quiet.cache);
    // Creating the viewer reads nothing, although the cache already has values. The charts come
    // from startUpdating, with no further snapshot needed.
    EXPECT_TRUE(viewer->statistics.empty());
    EXPECT_EQ(viewer->title(), QStringLiteral("AMD Radeon Pro 5500M"));

    viewer->startUpdating();
    // The order is that of the processor's page, followed by the two memory charts the page does
    // not have. Both of those come from the single memory reading of 2e9 bytes.
    EXPECT_EQ(chartIdentifiers(viewer->statistics),
              (std::vector<std::string>{"Device Utilization %", "Core Clock(MHz)", "Total Power(W)", "Temperature(C)",
                                        "In use system memory", "inUseSysMemoryBytes"}));
    EXPECT_EQ(viewer->statistics[4].statisticsModel.title, QStringLiteral("In Use System Memory"));
    EXPECT_EQ(viewer->statistics[5].statisticsModel.values, (std::vector<double>{2e9}));
}

TEST(GPUStatisticsViewer, AProcessorWithOnlyATemperatureHasOneChart) {
    QuietCache quiet;
    auto viewer = std::make_shared<GPUStatisticsProvider>(discrete(), &quiet.cache);
    viewer->startUpdating();
    EXPECT_TRUE(viewer->statistics.empty());
    GPUStatsSnapshot snapshot;
    // This reading carries no values, so the one chart expected below can come only from the group
    // temperature of 47 added next.
    GPUStatsCache::apply(discreteReading(std::nullopt, std::nullopt), snapshot);
    StatsUpdateBatch group;
    group.temperatures.push_back({WidgetStatistic::gpuGroupTemperatureSensor, 0, "", "", 47});
    GPUStatsCache::apply(group, snapshot);
    quiet.cache.snapshot.set(snapshot);
    // An assertion that ends the test, since the next line would read past the end of an empty
    // list.
    ASSERT_EQ(viewer->statistics.size(), 1u);
    EXPECT_EQ(viewer->statistics[0].statisticsModel.title, QStringLiteral("Temperature"));
}

TEST(GPUStatisticsViewer, AfterStopLaterSnapshotsChangeNothing) {
    QuietCache quiet;
    auto viewer = std::make_shared<GPUStatisticsProvider>(discrete(), &quiet.cache);
    viewer->startUpdating();
    EXPECT_TRUE(viewer->isUpdating());
    viewer->stopUpdating();
    EXPECT_FALSE(viewer->isUpdating());
    GPUStatsSnapshot snapshot;
    GPUStatsCache::apply(discreteReading(0.5, 40), snapshot);
    quiet.cache.snapshot.set(snapshot);
    // The list was empty when the viewer stopped, so any chart here would have come from the later
    // snapshot.
    EXPECT_TRUE(viewer->statistics.empty());
}

// Both of the viewer's lists take the Tab focus (the statistics to choose, the charts of those chosen): a screen
// reader hears the one by what it lists and the other by the viewer's title, and nothing the Tab key reaches goes
// unnamed.
TEST(GPUStatisticsViewer, EveryControlTheTabKeyReachesHasAName) {
    QuietCache quiet;
    GPUStatsSnapshot snapshot;
    GPUStatsCache::apply(discreteReading(0.5, 40, 10, 2e9, 0.5), snapshot);
    quiet.cache.snapshot.set(snapshot);
    StatisticsViewerViewController viewer;
    viewer.resize(900, 700);
    viewer.setProvider(std::make_shared<GPUStatisticsProvider>(discrete(), &quiet.cache));
    viewer.show();
    // Items appear only once the window has laid itself out, so the test waits for the first one,
    // for at most 20 seconds, before asking for names.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.collectionView()->visibleItems().empty(); }, 20000));
    const std::pair<CollectionView*, const char*> lists[] = {{viewer.listView(), "Statistics"},
                                                             {viewer.collectionView(), "AMD Radeon Pro 5500M"}};
    for (const auto& [list, name] : lists) {
        SCOPED_TRACE(name);
        // Tests the one flag instead of comparing the whole policy, because a list that also takes
        // focus by click is just as reachable with Tab.
        EXPECT_TRUE(list->focusPolicy() & Qt::TabFocus);
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(heard, nullptr);
        EXPECT_EQ(heard->role(), QAccessible::List);
        EXPECT_EQ(heard->text(QAccessible::Name).toStdString(), name);
    }
    // Compared with an empty list rather than checked for emptiness, so that a failure prints
    // which controls have no name.
    EXPECT_EQ(testsupport::unnamedTabStops(viewer), std::vector<std::string>{});
}

}  // namespace
}  // namespace korvel
