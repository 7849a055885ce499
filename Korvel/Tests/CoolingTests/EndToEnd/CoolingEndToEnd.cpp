// The cooling page in the real window against a daemon in user mode (korvel-daemon --user, or the recorded
// laptop's stand-in), run by run-with-laptop.sh as "korvel": the Cooling row of the sidebar is reached by
// keyboard (type-ahead) and by mouse, and the page shows what the daemon's catalogue lists: a card per fan and a
// row per temperature sensor, or the empty state saying so where the machine reports neither.
//   korvel (this program) DAEMON-EXECUTABLE [--dark] [--grab OUT.png]
#include <QTest>

#include <cstdio>
#include <string>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Cooling/CoolingEntitiesProvider.hpp"
#include "Korvel/New/ContentView.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "Korvel/Tests/EndToEnd/EndToEndSupport.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"

namespace {

using namespace korvel;
namespace L = LocalizedString;
using endtoend::fail;
using endtoend::shownCount;
using endtoend::waitFor;

// The page on screen. dynamic_cast, not qobject_cast: a page that is being deleted is no longer one.
std::shared_ptr<CoolingEntitiesProvider> cooling(QWidget& window) {
    for (auto* page : endtoend::allShown<CollectionEntitiesViewController>(&window))
        if (auto provider = std::dynamic_pointer_cast<CoolingEntitiesProvider>(page->entitiesProvider())) return provider;
    return nullptr;
}

struct Shown {
    std::size_t fans = 0, groups = 0, sensors = 0;
};

Shown shownBy(CoolingEntitiesProvider& provider) {
    Shown shown;
    if (auto section = provider.fanSection()) shown.fans = section->items.size();
    if (auto section = provider.temperatureSection()) {
        shown.groups = section->items.size();
        for (const auto& card : section->items)
            shown.sensors += card->data->get<items::ModularBlockChartViewItem::Model>()->chartModels.size();
    }
    return shown;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DAEMON-EXECUTABLE [--dark] [--grab OUT.png]\n", argv[0]);
        return 2;
    }
    bool dark = false;
    std::string grab;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dark") dark = true;
        if (arg == "--grab" && i + 1 < argc) grab = argv[++i];
    }
    endtoend::PageProgram program(argc, argv);
    endtoend::PageProgram::useAppearance(dark);
    auto client = endtoend::connectToDaemon(argv[1]);
    // What the page must show: the fans and sensors the daemon's catalogue lists.
    const auto catalog = StatsClient::shared()->hardwareCatalog();
    const std::size_t fans = catalog.fans.size(), sensors = catalog.temperatureSensors.size();

    const auto mainWindow = endtoend::openMainWindow({.size = {1280, 900}, .dark = dark});
    AppNavigationView& window = *mainWindow;

    SidebarItemView* row = nullptr;
    SidebarItemView* settings = nullptr;
    if (!waitFor([&] {
            row = window.sidebar()->row(AppRoute::cooling);
            settings = window.sidebar()->row(AppRoute::settings);
            return row && settings;
        }, 20))
        fail("the sidebar has no Cooling or Settings row");
    // By keyboard: from Settings, typing the page's first letters.
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
    CollectionView* list = window.sidebar()->collectionView();
    list->setFocus();
    QTest::keyClicks(list, "Coo");
    if (!waitFor([&] { return cooling(window) != nullptr; }, 20)) fail("typing \"Coo\" in the sidebar did not open Cooling");
    // By mouse: Settings, then the Cooling row.
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
    if (!waitFor([&] { return cooling(window) == nullptr; }, 20)) fail("the settings row did not leave Cooling");
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    std::shared_ptr<CoolingEntitiesProvider> provider;
    if (!waitFor([&] { return (provider = cooling(window)) != nullptr; }, 20)) fail("the Cooling row did not open it");

    if (fans == 0 && sensors == 0) {
        // Nothing to show: the page stays empty through the first batches' time.
        QTest::qWait(7000);
        if (provider->sections()) fail("the page shows cards although the daemon lists no fans or sensors");
        if (shownCount<items::FanViewItem>(window) + shownCount<items::ModularBlockChartViewItem>(window) != 0)
            fail("cards are on screen although the page has none");
        if (!waitFor([&] { return endtoend::showsText(window, L::coolingEmptyTitle()) &&
                                  endtoend::showsText(window, L::coolingEmptyDescription()); }, 20))
            fail("the empty page does not say that there are no fans or sensors");
        std::printf("end to end: no fans or sensors here; the page says so\n");
    } else {
        if (!waitFor([&] {
                const Shown shown = shownBy(*provider);
                return shown.fans == fans && shown.sensors == sensors;
            }))
            fail("the page did not come to show the catalogue's " + std::to_string(fans) + " fans and " +
                 std::to_string(sensors) + " sensors");
        // Only the cards in view are made: the first of each section at least (fans come first).
        if (!waitFor([&] { return (fans == 0 || shownCount<items::FanViewItem>(window) > 0) &&
                                  (sensors == 0 || fans > 6 || shownCount<items::ModularBlockChartViewItem>(window) > 0); },
                     20))
            fail("the fan and sensor cards are not on screen");
        const Shown shown = shownBy(*provider);
        std::printf("end to end: %zu fans, %zu sensors in %zu groups\n", shown.fans, shown.sensors, shown.groups);
    }

    if (!grab.empty()) {
        QTest::qWait(1500);
        if (!window.grab().save(QString::fromStdString(grab))) fail("the screenshot could not be written");
    }
    return endtoend::passed();
}
