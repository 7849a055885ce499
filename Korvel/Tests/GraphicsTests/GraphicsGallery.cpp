// The graphics pages over a laptop's fixture catalogues and three minutes of recorded GPU readings, without a
// daemon, for looking at them:
//   korvel-graphics-gallery [--dark] [--page graphics|gpu|viewer|display] [--height POINTS] --grab OUT.png
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Modules/Graphics/DisplayEntitiesProvider.hpp"
#include "Korvel/Modules/Graphics/GPUEntitiesProvider.hpp"
#include "Korvel/Modules/Graphics/GPUStatisticsProvider.hpp"
#include "Korvel/Modules/Graphics/GraphicsEntitiesProvider.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Korvel/Tests/GraphicsTests/GraphicsFixtures.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"

using namespace korvel;

namespace {

// Runs each piece of work at once on the calling thread and ignores the delay. A store's refresh()
// has therefore loaded its catalogue by the time it returns, with the completion called after the
// work.
ShellScheduler inlineScheduler() {
    return {[](double, std::function<void()> work) { work(); },
            [](std::function<void()> work, std::function<void()> done) {
                work();
                done();
            },
            [](std::function<void()> work) { work(); }};
}

/// A discrete processor under a changing load, one reading every two seconds.
GPUStatsSnapshot recordedReadings() {
    GPUStatsSnapshot snapshot;
    // 90 readings at two seconds each make the three minutes. That is below the 200 values a
    // history keeps, so none is pushed out.
    for (int i = 0; i < 90; ++i) {
        // The two waves add at most 0.4 either way, so the load stays between 0.05 and 0.85 and
        // the values derived from it stay in range: power, for one, runs from 9.5 to 33.5 watts.
        const double load = 0.45 + 0.3 * std::sin(i / 7.0) + 0.1 * std::sin(i * 1.3);
        StatsGPUUsageSnapshot u;
        u.index = 1;
        u.identifier = "256";
        u.name = "AMD Radeon Pro 5500M";
        u.usageFraction = load;
        u.coreClockUsedFraction = 0.3 + load * 0.6;
        u.memoryClockUsedFraction = 0.55 + 0.2 * std::sin(i / 11.0);
        u.powerWatts = 8 + load * 30;
        u.temperatureCelsius = 52 + load * 20;
        u.memoryUsedBytes = 1.2e9 + 4e8 * std::sin(i / 9.0);
        StatsUpdateBatch batch;
        batch.gpuUsages = {u};
        GPUStatsCache::apply(batch, snapshot);
    }
    return snapshot;
}

}  // namespace

int main(int argc, char** argv) {
    bool dark = false;
    std::string grab, which = "graphics";
    int height = 860;  // taller shows the viewer's last charts too
    // An option that takes a value is skipped when it comes last, and ++i steps over the value so
    // that it isn't read as an option. Unknown arguments are ignored.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dark") dark = true;
        if (arg == "--grab" && i + 1 < argc) grab = argv[++i];
        if (arg == "--page" && i + 1 < argc) which = argv[++i];
        if (arg == "--height" && i + 1 < argc) height = std::atoi(argv[++i]);
    }
    // Qt advises setting the style before the application object is constructed.
    QApplication::setStyle("Fusion");
    QApplication app(argc, argv);
    QApplication::setPalette(KorvelThemeManager::palette(dark));
    // The service gets the same choice as the palette, so colours from either source agree
    // whatever the desktop is set to.
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    test::GraphicsApplication environment;
    // The application already exists, so this only installs the executor for the main queue.
    environment.SetUp();

    HardwareCatalogStore hardware([](std::stop_token) { return test::laptopHardware(); }, inlineScheduler(), "gallery");
    DisplayCatalogStore displays([](std::stop_token) { return test::laptopDisplays(); }, inlineScheduler(), "gallery");
    SystemInventoryStore inventory([](std::stop_token) { return SystemInventorySnapshot::empty(); }, inlineScheduler(),
                                   "gallery");
    hardware.refresh();
    displays.refresh();
    // This subscribe function never calls receive, so a page that starts the cache adds nothing to
    // the recorded readings set below.
    GPUStatsCache cache([](LiveStatisticsRequest, LiveStatistics::Receive) { return platform::AnyCancellable(); });
    cache.snapshot.set(recordedReadings());
    const auto gpu = test::laptopGPUs()[1];

    // Declared after the stores, the cache and the application, so it is destroyed before them;
    // the providers hold plain pointers to the stores and the cache.
    std::unique_ptr<QWidget> page;
    if (which == "viewer") {
        auto* viewer = new StatisticsViewerViewController;
        viewer->setProvider(std::make_shared<GPUStatisticsProvider>(gpu, &cache));
        page.reset(viewer);
    } else {
        // A page name that matches none of the cases ends up at the graphics page.
        std::shared_ptr<CollectionEntitiesProvider> provider;
        if (which == "gpu")
            provider = std::make_shared<GPUEntitiesProvider>(gpu, GPUEntitiesProvider::Dependencies{&cache, [](SubRoute) {}});
        else if (which == "display")
            provider = std::make_shared<DisplayEntitiesProvider>(test::laptopDisplays().displays[1],
                                                                 DisplayEntitiesProvider::Dependencies{&displays, &inventory});
        else
            provider = std::make_shared<GraphicsEntitiesProvider>(
                GraphicsEntitiesProvider::Dependencies{&hardware, &displays, [](SubRoute) {}});
        auto* controller = new CollectionEntitiesViewController;
        controller->setEntitiesProvider(provider);
        page.reset(controller);
    }
    // Text that isn't a number becomes 0 in atoi and is raised to 200 here.
    page->resize(1080, std::clamp(height, 200, 4000));
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get())) return 1;
    // Keeps the event loop running for 1.2 seconds, so that work queued for the main thread and
    // repaints get their turn before the picture is taken.
    QTest::qWait(1200);
    // A picture that can't be written, for example to a folder that doesn't exist, ends the
    // program with 1, so a script can notice it.
    if (!grab.empty() && !page->grab().save(QString::fromStdString(grab))) return 1;
    // Without a file to write, the window stays open until the user closes it.
    if (grab.empty()) return app.exec();
    return 0;
}
