// The battery page over a laptop's recorded battery, without a daemon, for looking at it:
//   korvel-battery-gallery [--dark] --grab OUT.png
#include <QApplication>
#include <QTest>

#include <cstdio>
#include <string>

#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Modules/Power/PowerEntitiesProvider.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

using namespace korvel;

// Returns 1 when the window never appears or the picture cannot be saved. Without --grab the page
// stays open until the application quits.
int main(int argc, char** argv) {
    bool dark = false;
    std::string grab;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dark") dark = true;
        // The path is consumed here, so it is not read as an option itself; a --grab with nothing
        // after it is ignored.
        if (arg == "--grab" && i + 1 < argc) grab = argv[++i];
    }
    QApplication::setStyle("Fusion");
    QApplication app(argc, argv);
    QApplication::setPalette(KorvelThemeManager::palette(dark));
    // A fixed source makes the picture depend on --dark alone, not on the desktop's setting. It is
    // installed before the page is made.
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    auto executor = platform::QtMainExecutor::install();

    // Live statistics that never deliver: the page shows the recorded battery.
    auto provider = std::make_shared<PowerEntitiesProvider>(
        [](LiveStatisticsRequest, LiveStatistics::Receive) { return platform::AnyCancellable(); });
    // The figures agree with each other: 5200 of 5800 mAh is a health of about 0.8965, and 4100 of
    // 5200 is a charge of about 78 %.
    StatsBatterySnapshot b;
    b.name = "bat0 li-ion";
    b.manufacturer = "Celltech";
    b.serialNumber = "CT-2291-0447";
    b.manufactureDate = Date{7.3e8};
    b.currentCapacity = 4100;
    b.maximumCapacity = 5200;
    b.designCapacity = 5800;
    b.currentPercent = 78;
    b.healthFraction = 0.8965;
    b.healthStatus = StatsBatteryHealthStatus::medium;
    b.cycleCount = 312;
    b.designCycleCount = 1000;
    b.voltageMillivolts = 12400;
    b.amperageMilliamps = -1450;
    b.cellCount = 3;
    b.timeToEmptySeconds = 7500;
    b.temperatureCelsius = 31.4;
    b.thermalStatus = StatsThermalStatus::cool;
    provider->setBattery(b);

    CollectionEntitiesViewController page;
    page.setEntitiesProvider(provider);
    page.resize(1080, 760);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page)) return 1;
    // Exposure only means the window is on screen; the event loop runs another 800 ms so that
    // pending layout and painting can finish before the grab.
    QTest::qWait(800);
    if (!grab.empty() && !page.grab().save(QString::fromStdString(grab))) return 1;
    if (grab.empty()) return app.exec();
    return 0;
}
