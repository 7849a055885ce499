// Applying one `fast` update batch to the live widget data, as KorvelMonitor does on its GUI thread every two
// seconds. Target: well below 1 ms per batch.
//
//   build/<preset>/benchmarks/KorvelWidgetDataBenchmarks
//
// "ThisMachine" sizes the batch after this computer (processors, block devices, network interfaces);
// "Workstation" is a 32-core, 8-disk, 4-interface fixture. "PaintPanel" paints a panel with the processor,
// cores, memory, battery, graphics and fan widgets after each batch, at scale 2. Targets: below 1 ms per batch,
// below 2 ms per paint.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <thread>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "KorvelUI/Components/WidgetAnimations.hpp"
#include "KorvelUI/Data/ApplicationIconLookup.hpp"
#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "KorvelUI/Core/AnyWidget.hpp"
#include "KorvelUI/Presentation/StatisticPresentation.hpp"
#include "KorvelUI/Views/KindViews.hpp"

namespace korvel {
namespace {

using S = WidgetStatistic;

// Sizes a fixture: `cores` sets the number of per-core values and of temperature sensors, each
// disk brings two volumes, each interface one link. Processes, fans and the graphics card don't
// depend on it.
struct Shape {
    int cores;
    int disks;
    int interfaces;
};

// Passing `error` makes a folder that can't be opened come out as an end iterator instead of an
// exception, so the count is then 0. Callers that need at least one device must raise it
// themselves.
int countEntries(const char* folder, const char* skipPrefix = nullptr) {
    std::error_code error;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto name = entry.path().filename().string();
        // Searching backwards from position 0 can only match at the start of the name: with the
        // prefix "loop", `loop0` is skipped and `myloop` is counted.
        if (skipPrefix && name.rfind(skipPrefix, 0) == 0) continue;
        ++count;
    }
    return count;
}

Shape thisMachine() {
    // `hardware_concurrency` may return 0 when the number is unknown, and a folder may be missing
    // or empty, so each field is held at 1 or more. Network entries are counted without a prefix
    // to skip, so the loopback interface counts too.
    return {static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
            std::max(1, countEntries("/sys/block", "loop")), std::max(1, countEntries("/sys/class/net"))};
}

// What one `apply` call takes. The batch and the catalogue describe the same devices and are tied
// together by identifier strings, so a changed name must change in both.
struct Fixture {
    StatsUpdateBatch batch;
    HardwareCatalogSnapshot catalog;
    std::set<S> tracked;
};

// Builds everything in memory from the shape alone, with one time stamp shared by all snapshots.
// Two fixtures of the same shape differ only in that time.
Fixture makeFixture(const Shape& shape) {
    Fixture f;
    const Date now = Date::now();
    auto& b = f.batch;
    b.services = {DaemonService::cpu, DaemonService::ram, DaemonService::battery, DaemonService::processCPUUsage,
                  DaemonService::processRAMUsage, DaemonService::processEnergyUsage, DaemonService::gpuUsage,
                  DaemonService::sensors, DaemonService::storageUsage, DaemonService::networkService};
    // These statistics have one reading each, hence index 0. All get 0.42, whether they stand for
    // a share, a count or a time: the entries matter here, not their values.
    for (const auto statistic : {S::cpuUsage, S::cpuSystemUsage, S::cpuUserUsage, S::memoryPressure, S::memorySwapFile,
                                 S::ramWired, S::ramActive, S::ramCompressed, S::ramAvailable, S::batteryCharge,
                                 S::batteryHealth, S::batteryCycles, S::uptime, S::sleepTime, S::wakeTime,
                                 S::sleepReason, S::wakeReason})
        b.values.push_back({statistic, 0, 0.42, 0.42, std::nullopt, now});
    for (int core = 0; core < shape.cores; ++core) b.values.push_back({S::cpuCore, core, 0.3, 0.3, std::nullopt, now});

    // Four lists of ten make 40 snapshots, but the same ten identifiers and paths recur in each
    // list. The values fall with the slot (10, 5, 3.33 down to 1), so each list arrives with its
    // largest first.
    for (const auto statistic : {S::processCPUUsage, S::processRAMUsage, S::processRAMRealUsage, S::processEnergyUsage}) {
        for (int slot = 0; slot < 10; ++slot) {
            StatsProcessUsageSnapshot p;
            p.statistic = statistic;
            p.index = slot;
            p.processID = slot;  // slot 0 is the kernel
            p.identifier = "process-" + std::to_string(slot);
            p.name = slot == 0 ? "Linux Kernel" : "worker-" + std::to_string(slot);
            p.path = slot == 0 ? "kernel_task" : "/usr/bin/worker-" + std::to_string(slot);
            p.value = 10.0 / (slot + 1);
            p.updatedAt = now;
            b.processUsages.push_back(p);
        }
    }
    StatsGPUUsageSnapshot gpu{0, "card0", "Graphics", 0.2, 1e9, 0.25, 0.5, 0.5, 50, 30, now};
    b.gpuUsages.push_back(gpu);
    // Index and identifier repeat those of the usage snapshot above.
    f.catalog.gpus.push_back({.index = 0, .identifier = "card0", .name = "Graphics"});
    for (int fan = 0; fan < 2; ++fan) {
        StatsFanSnapshot s;
        s.index = fan;
        s.identifier = "fan" + std::to_string(fan);
        s.name = "Fan " + std::to_string(fan + 1);
        s.currentRPM = 1800;
        s.maximumRPM = 5000;
        s.updatedAt = now;
        b.fans.push_back(s);
    }
    // Half the cores plus four, so even one core gives 4 sensors and 32 cores give 20. Even
    // numbers are storage sensors and odd ones processor sensors; halving the number gives each
    // family its own run of indices: sensors 6 and 7 both become index 3.
    for (int sensor = 0; sensor < shape.cores / 2 + 4; ++sensor) {
        const auto statistic = sensor % 2 ? S::cpuTemperatureSensor : S::storageTemperatureSensor;
        b.temperatures.push_back({statistic, sensor / 2, "sensor" + std::to_string(sensor), "Sensor", 45, now});
        b.temperatures.push_back({S::cpuGroupTemperatureSensor, 0, "group", "CPU", 47, now});
    }
    // Each disk becomes three catalogue entries, a drive and its two partitions, and two volumes
    // in the batch.
    for (int d = 0; d < shape.disks; ++d) {
        const std::string drive = "disk" + std::to_string(d);
        HardwareDiskCatalogItem item;
        item.index = d;
        item.identifier = drive;
        item.name = "Disk " + std::to_string(d + 1);
        item.kind = HardwareDiskKind::drive;
        item.isInternal = true;
        // The drive names its children before they exist, so this must spell the identifiers
        // exactly as the partition loop below does.
        for (int p = 0; p < 2; ++p) item.childIdentifiers.push_back(drive + "p" + std::to_string(p));
        f.catalog.storage.disks.push_back(item);
        for (int p = 0; p < 2; ++p) {
            HardwareDiskCatalogItem partition;
            // Disk 1 has partitions 10 and 11, while its volumes in the batch are 2 and 3.
            // Partitions 0 and 1 of disk 0 also share their numbers with drives 0 and 1, so an
            // entry is told apart by its identifier, not by its index.
            partition.index = d * 10 + p;
            partition.identifier = drive + "p" + std::to_string(p);
            partition.parentIdentifier = drive;
            partition.name = "Volume " + std::to_string(p + 1);
            partition.kind = HardwareDiskKind::partition;
            partition.mountPoint = "/mnt/" + partition.identifier;
            f.catalog.storage.disks.push_back(partition);
            auto volume = StatsStorageVolumeSnapshot::make(d * 2 + p, partition.identifier, partition.name,
                                                           StatsStorageDriveKind::solidState, 4'000'000'000,
                                                           10'000'000'000, std::nullopt, std::nullopt, 0, 98, now);
            b.storageVolumes.push_back(volume);
        }
    }
    for (int n = 0; n < shape.interfaces; ++n) {
        StatsNetworkInterfaceSnapshot link;
        link.index = n;
        link.identifier = "if" + std::to_string(n);
        link.name = "Link " + std::to_string(n);
        link.transmitRate = 1000;
        link.updatedAt = now;
        b.networkInterfaces.push_back(link);
    }
    // One service whatever the shape; the `snapshots` counter leaves it out.
    StatsNetworkServiceSnapshot service;
    service.identifier = "home";
    service.name = "Home";
    service.updatedAt = now;
    b.networkServices.push_back(service);

    for (const auto statistic : allCases<WidgetStatistic>()) f.tracked.insert(statistic);
    return f;
}

// Times a batch together with the questions views ask of it and the work the provider puts off.
void applyBatch(benchmark::State& state, const Shape& shape) {
    const Fixture fixture = makeFixture(shape);
    // Stands in for the event loop: the provider's callback only stores work here. It is declared
    // before the provider because the callback holds a reference to it and must not outlive it.
    std::vector<std::function<void()>> turns;
    auto provider = std::make_shared<WidgetDataProvider>([&](std::function<void()> work) { turns.push_back(std::move(work)); });
    auto icons = ApplicationIconLookup::make();
    // Waiting here keeps the lookup's start-up out of the timed loop.
    icons->waitUntilReady();
    const auto processIcon = icons->callback();
    // One view per family asks its question once per batch, as the panels do.
    const WidgetStatisticsSet cores(std::set<S>{S::cpuCore});
    const WidgetStatisticsSet cpu(std::set<S>{S::cpuUsage, S::cpuUserUsage, S::cpuSystemUsage});
    for (int warm = 0; warm < 3; ++warm) provider->apply(fixture.batch, fixture.tracked, fixture.catalog, processIcon);
    for (auto _ : state) {
        // The same batch is applied each time, time stamps included, so the input never changes
        // between iterations.
        provider->apply(fixture.batch, fixture.tracked, fixture.catalog, processIcon);
        benchmark::DoNotOptimize(provider->cachedDataList<WidgetValueData>(cores));
        benchmark::DoNotOptimize(provider->singleGroup(cpu));
        // Runs after the questions, so they are answered from what `apply` did directly. Work run
        // here must not queue more work, as growing `turns` would invalidate this loop.
        for (auto& work : turns) work();
        turns.clear();
    }
    // A plain total, not a rate. The workstation gives 49 values, 40 processes, 2 fans, 40
    // temperatures, 16 volumes, 4 links and 1 graphics card: 152.
    state.counters["snapshots"] =
        static_cast<double>(fixture.batch.values.size() + fixture.batch.processUsages.size() + fixture.batch.fans.size() +
                            fixture.batch.temperatures.size() + fixture.batch.storageVolumes.size() +
                            fixture.batch.networkInterfaces.size() + fixture.batch.gpuUsages.size());
}

void BM_ApplyFastBatch_ThisMachine(benchmark::State& state) { applyBatch(state, thisMachine()); }
void BM_ApplyFastBatch_Workstation(benchmark::State& state) { applyBatch(state, {32, 8, 4}); }

template <class Model>
Model modelOf(WidgetKind kind) {
    // The cast is unchecked, so `Model` must be the type the fallback widget of `kind` really
    // holds. The model is returned by value and doesn't depend on that widget's lifetime.
    return static_cast<const MonitorWidget<Model>&>(*Widgets::fallback(kind)).model();
}

// `animate`: the panel's style animates, so every bar and the chart look up their animation state.
void paintPanel(benchmark::State& state, const Shape& shape, bool animate = false) {
    const Fixture fixture = makeFixture(shape);
    // Runs work at once, unlike the queue in `applyBatch`, so nothing is pending when the views
    // read their data.
    auto provider = std::make_shared<WidgetDataProvider>([](std::function<void()> work) { work(); });
    for (int warm = 0; warm < 100; ++warm) provider->apply(fixture.batch, fixture.tracked, fixture.catalog);
    const auto cpu = modelOf<CPUUsageWidget>(WidgetKind::cpuUsage);
    const auto cores = modelOf<CPUCoresWidget>(WidgetKind::cpuCores);
    const auto ram = modelOf<RAMUsageWidget>(WidgetKind::ramUsage);
    const auto battery = modelOf<BatteryUsageWidget>(WidgetKind::batteryUsage);
    const auto gpu = modelOf<GPUUsageWidget>(WidgetKind::gpuUsage);
    const auto fans = modelOf<FanSensorWidget>(WidgetKind::fanSensor);
    // 300x1000 points become 600x2000 pixels; the pixel ratio lets the painting below keep to
    // points.
    QImage image(QSize(300, 1000) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    WidgetPaintContext context;
    // Created once, so animation state lasts from frame to frame. Otherwise the pointer stays
    // null, which the check before `sweep` relies on.
    if (animate) context.animations = std::make_shared<WidgetAnimations>([] {});
    for (auto _ : state) {
        // Only the batch is left out of the time; clearing the image, building the stacks and
        // painting them all count.
        state.PauseTiming();
        provider->apply(fixture.batch, fixture.tracked, fixture.catalog);
        state.ResumeTiming();
        image.fill(Qt::transparent);
        // Lives for one iteration, so painting has ended before the next `fill` touches the image.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        std::vector<PaintStack> stacks;
        // Each query is dereferenced unchecked, so the fixture must keep supplying the statistics
        // of all six widgets.
        stacks.push_back(PanelCPUUsageView{*provider->singleGroup(cpu.statistics), cpu}.panel(context));
        stacks.push_back(PanelCPUCoreView{*provider->cachedDataList<WidgetValueData>(cores.statistics), cores}.panel(context));
        stacks.push_back(PanelRAMUsageView{*provider->singleGroup(ram.statistics), ram}.panel(context));
        stacks.push_back(PanelBatteryUsageView{*provider->singleGroup(battery.statistics), battery}.panel(context));
        stacks.push_back(PanelGPUUsageView{*provider->groupedDataCollection(gpu.statistics), gpu}.panel(context));
        stacks.push_back(PanelFanSensorView{*provider->cachedDataList<WidgetValueData>(fans.statistics), fans}.panel(context));
        double y = 0;
        // Stacks follow each other with a gap of 14: heights of 100 and 60 would start at 0 and
        // 114. A width of 280 from x = 10 leaves 10 points on either side.
        for (const auto& stack : stacks) {
            stack.paint(painter, QRectF(10, y, 280, stack.height()));
            y += stack.height() + 14;
        }
        if (context.animations) context.animations->sweep();
        benchmark::DoNotOptimize(y);
    }
}

BENCHMARK(BM_ApplyFastBatch_ThisMachine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyFastBatch_Workstation)->Unit(benchmark::kMicrosecond);
void BM_PaintPanel_ThisMachine(benchmark::State& state) { paintPanel(state, thisMachine()); }
void BM_PaintPanel_Workstation(benchmark::State& state) { paintPanel(state, {32, 8, 4}); }

// Same shapes as the plain pair, so the difference between them is the cost of animation.
void BM_PaintPanel_ThisMachine_Animated(benchmark::State& state) { paintPanel(state, thisMachine(), true); }
void BM_PaintPanel_Workstation_Animated(benchmark::State& state) { paintPanel(state, {32, 8, 4}, true); }

BENCHMARK(BM_PaintPanel_ThisMachine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintPanel_Workstation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintPanel_ThisMachine_Animated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintPanel_Workstation_Animated)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvel

// The application object must exist before any text is painted. No platform is chosen here, so
// without a display `QT_QPA_PLATFORM=offscreen` has to come from the environment.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // fonts for the painting benchmark
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
