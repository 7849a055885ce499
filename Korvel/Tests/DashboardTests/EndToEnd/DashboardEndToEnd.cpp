// The dashboard in the real window against a real daemon in user mode (dashboard-end-to-end.sh starts the
// session bus and korvel-daemon --user and runs this program as "korvel"): the window opens on the dashboard,
// the Dashboard row of the sidebar is reached by mouse and by keyboard, and the processor and memory cards
// replace their placeholders with the daemon's live figures.
// Over the recorded laptop (run-with-laptop.sh) with --expect-battery, the battery card must show the charge and
// there must be a card per graphics processor of the daemon's catalogue.
//   korvel (this program) DAEMON-EXECUTABLE [--dark] [--grab OUT.png] [--expect-battery]
#include <QTest>

#include <cstdio>
#include <string>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/DeviceTileItems.hpp"
#include "Korvel/Modules/Dashboard/DashboardProvider.hpp"
#include "Korvel/New/ContentView.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "Korvel/Tests/EndToEnd/EndToEndSupport.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"

namespace {

using namespace korvel;
using endtoend::fail;
using endtoend::shown;
using endtoend::waitFor;

std::shared_ptr<DashboardProvider> dashboard(QWidget& window) {
    auto* page = shown<CollectionEntitiesViewController>(window);
    return page ? std::dynamic_pointer_cast<DashboardProvider>(page->entitiesProvider()) : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DAEMON-EXECUTABLE [--dark] [--grab OUT.png] [--expect-battery]\n", argv[0]);
        return 2;
    }
    bool dark = false;
    bool expectBattery = false;
    std::string grab;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dark") dark = true;
        if (arg == "--expect-battery") expectBattery = true;
        if (arg == "--grab" && i + 1 < argc) grab = argv[++i];
    }
    endtoend::PageProgram program(argc, argv);
    endtoend::PageProgram::useAppearance(dark);
    auto client = endtoend::connectToDaemon(argv[1]);
    const auto mainWindow = endtoend::openMainWindow({.size = {1280, 900}, .dark = dark});
    AppNavigationView& window = *mainWindow;

    // The window opens on the dashboard; leave it for another page, then come back by mouse.
    if (!waitFor([&] { return dashboard(window) != nullptr; }, 20)) fail("the window did not open on the dashboard");
    SidebarItemView* row = nullptr;
    SidebarItemView* settings = nullptr;
    if (!waitFor([&] {
            row = window.sidebar()->row(AppRoute::dashboard);
            settings = window.sidebar()->row(AppRoute::settings);
            return row && settings;
        }, 20))
        fail("the sidebar has no Dashboard or Settings row");
    // By keyboard: from Settings, the list's Home key goes back to the first row, the dashboard.
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
    if (!waitFor([&] { return dashboard(window) == nullptr; }, 20)) fail("the settings row did not leave the dashboard");
    CollectionView* list = window.sidebar()->collectionView();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    if (!waitFor([&] { return dashboard(window) != nullptr; }, 20)) fail("the Home key did not bring the dashboard back");
    // By mouse: Settings again, then the Dashboard row.
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
    if (!waitFor([&] { return dashboard(window) == nullptr; }, 20)) fail("the settings row did not leave the dashboard");
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    std::shared_ptr<DashboardProvider> provider;
    if (!waitFor([&] { return (provider = dashboard(window)) != nullptr; }, 20)) fail("the Dashboard row did not open it");

    // Live figures: the processor and memory cards show the daemon's readings.
    if (!waitFor([&] { return provider->cpuModel() && provider->ramModel(); }))
        fail("the processor and memory figures did not arrive");
    if (!waitFor([&] { return !provider->cpuModel()->appEntries.empty() && !provider->ramModel()->appEntries.empty(); }))
        fail("the processor and memory cards list no processes");
    if (!waitFor([&] {
            return shown<items::CPUOverviewViewItem>(window) != nullptr && shown<items::RAMOverviewViewItem>(window) != nullptr;
        }, 30))
        fail("the processor and memory cards are not shown");
    if (expectBattery && !waitFor([&] {
            const auto battery = provider->batteryModel();
            return battery && battery->chargePercentage.has_value();
        }))
        fail("the battery card shows no charge");
    // A card per graphics processor the daemon lists, once its figures have come.
    const std::size_t gpus = StatsClient::shared()->hardwareCatalog().gpus.size();
    if (!waitFor([&] { return provider->gpuOverviewCells().size() == gpus; }, 30))
        fail("the dashboard does not show a card for each of the daemon's " + std::to_string(gpus) + " graphics processors");
    const auto cpu = *provider->cpuModel();
    std::printf("end to end: processor %s at %u %%, %zu processes, %zu storage lines, %zu graphics cards\n",
                cpu.title.toStdString().c_str(), cpu.lastUsagePercent, cpu.appEntries.size(),
                provider->storageOverviewEntries().size(), provider->gpuOverviewCells().size());

    if (!grab.empty()) {
        QTest::qWait(1500);  // two more batches and the cards' fades
        if (!window.grab().save(QString::fromStdString(grab))) fail("the screenshot could not be written");
    }
    return endtoend::passed();
}
