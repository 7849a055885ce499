// The Graphics page in the real window against a real daemon in user mode (graphics-end-to-end.sh starts the
// session bus and korvel-daemon --user and runs this program as "korvel"): the Graphics row of the sidebar is
// reached by keyboard and by mouse; the page lists the daemon's graphics processors and displays (none on a
// machine without them: the empty state saying so); the first processor's card opens its page, which shows the
// GPU cache's live figures once the daemon reports any, and its statistics viewer; the first display's card
// opens the display page.
// With --laptop (against the recorded laptop of run-with-laptop.sh) the two processors, the two displays, the live
// figures and the viewer's charts are required.
//   korvel (this program) DAEMON-EXECUTABLE [--laptop] [--dark] [--grab PREFIX]   (PREFIX-graphics.png, -gpu, ...)
#include <QTest>

#include <cstdio>
#include <string>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/CardItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/StatisticsViewerViewController.hpp"
#include "Korvel/Modules/Graphics/DisplayEntitiesProvider.hpp"
#include "Korvel/Modules/Graphics/GPUEntitiesProvider.hpp"
#include "Korvel/Modules/Graphics/GPUStatisticsProvider.hpp"
#include "Korvel/Modules/Graphics/GraphicsEntitiesProvider.hpp"
#include "Korvel/New/ContentView.hpp"
#include "Korvel/New/Router.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Korvel/Tests/EndToEnd/EndToEndSupport.hpp"

namespace {

using namespace korvel;
namespace L = LocalizedString;
using endtoend::allShown;
using endtoend::fail;
using endtoend::waitFor;

template <class Provider>
std::shared_ptr<Provider> shownPage(QWidget& root) {
    for (auto* page : allShown<CollectionEntitiesViewController>(&root))
        if (auto provider = std::dynamic_pointer_cast<Provider>(page->entitiesProvider())) return provider;
    return nullptr;
}

CollectionEntitiesViewController* shownController(QWidget& root) {
    const auto pages = allShown<CollectionEntitiesViewController>(&root);
    return pages.empty() ? nullptr : pages.back();
}

/// The visible card of `section`'s first item.
items::CardViewItem* firstCard(QWidget& window, int section) {
    auto* page = shownController(window);
    if (!page || !page->collectionView()) return nullptr;
    auto* item = dynamic_cast<items::CardViewItem*>(page->collectionView()->item({section, 0}));
    return item && item->isVisible() ? item : nullptr;
}

void grab(QWidget& window, const std::string& prefix, const char* name) {
    if (prefix.empty()) return;
    QTest::qWait(1200);  // the list's fades
    if (!window.grab().save(QString::fromStdString(prefix + "-" + name + ".png"))) fail("the screenshot could not be written");
}

void goBack() {
    Router::shared().pop();
    QTest::qWait(300);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DAEMON-EXECUTABLE [--laptop] [--dark] [--grab PREFIX]\n", argv[0]);
        return 2;
    }
    bool dark = false, laptop = false;
    std::string prefix;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dark") dark = true;
        if (arg == "--laptop") laptop = true;
        if (arg == "--grab" && i + 1 < argc) prefix = argv[++i];
    }
    endtoend::PageProgram program(argc, argv);
    endtoend::PageProgram::useAppearance(dark);
    auto client = endtoend::connectToDaemon(argv[1]);
    const auto mainWindow = endtoend::openMainWindow({.size = {1280, 900}, .dark = dark});
    AppNavigationView& window = *mainWindow;

    SidebarItemView* storage = nullptr;
    SidebarItemView* graphics = nullptr;
    SidebarItemView* settings = nullptr;
    if (!waitFor([&] {
            storage = window.sidebar()->row(AppRoute::storage);
            graphics = window.sidebar()->row(AppRoute::graphics);
            settings = window.sidebar()->row(AppRoute::settings);
            return storage && graphics && settings;
        }, 20))
        fail("the sidebar has no Storage, Graphics or Settings row");
    // By keyboard: the row after Storage in the hardware section.
    QTest::mouseClick(storage, Qt::LeftButton, {}, storage->rect().center());
    CollectionView* list = window.sidebar()->collectionView();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    if (!waitFor([&] { return shownPage<GraphicsEntitiesProvider>(window) != nullptr; }, 20))
        fail("the Down key from Storage did not open the Graphics page");
    // By mouse, from Settings.
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
    if (!waitFor([&] { return shownPage<GraphicsEntitiesProvider>(window) == nullptr; }, 20)) fail("Settings did not open");
    QTest::mouseClick(graphics, Qt::LeftButton, {}, graphics->rect().center());
    std::shared_ptr<GraphicsEntitiesProvider> page;
    if (!waitFor([&] { return (page = shownPage<GraphicsEntitiesProvider>(window)) != nullptr; }, 20))
        fail("the Graphics row did not open the page");

    // The page shows what the daemon's catalogues hold.
    auto& hardware = HardwareCatalogStore::shared();
    auto& displays = DisplayCatalogStore::shared();
    if (!waitFor([&] { return !hardware.neverFilled() && !displays.neverFilled(); }))
        fail("the hardware and display catalogues did not arrive");
    const auto gpus = hardware.snapshot.get().gpus;
    const auto screens = displays.snapshot.get().displays;
    const int gpuSection = gpus.empty() ? -1 : 0;
    const int displaySection = screens.empty() ? -1 : (gpus.empty() ? 0 : 1);
    if (!waitFor([&] {
            const auto sections = page->sections();
            const std::size_t expected = (gpus.empty() ? 0 : 1) + (screens.empty() ? 0 : 1);
            return sections ? sections->size() == expected : expected == 0;
        }, 20))
        fail("the page's sections do not match the catalogues");
    if (gpus.empty() && screens.empty() &&
        !waitFor([&] { return endtoend::showsText(window, L::graphicsEmptyTitle()) &&
                              endtoend::showsText(window, L::graphicsEmptyDescription()); }, 20))
        fail("the empty page does not say that there are no graphics processors or displays");
    std::printf("end to end: %zu graphics processors, %zu displays\n", gpus.size(), screens.size());
    if (laptop && (gpus.size() != 2 || screens.size() != 2)) fail("the laptop has two processors and two displays");
    grab(window, prefix, "graphics");

    if (gpuSection >= 0) {
        items::CardViewItem* card = nullptr;
        if (!waitFor([&] { return (card = firstCard(window, gpuSection)) != nullptr; }, 20)) fail("no processor card is shown");
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        std::shared_ptr<GPUEntitiesProvider> gpuPage;
        if (!waitFor([&] { return (gpuPage = shownPage<GPUEntitiesProvider>(window)) != nullptr; }, 20))
            fail("the processor card did not open its page");
        if (gpuPage->gpu().identifier != gpus.front().identifier) fail("the card opened another processor's page");
        // Live figures, when the daemon samples this processor.
        const bool live = waitFor([&] { return !gpuPage->gpuStats().samples(gpuPage->gpu()).empty(); }, 30);
        std::printf("end to end: %s, %s\n", gpus.front().name.c_str(), live ? "live figures shown" : "no figures reported");
        if (laptop && !live) fail("the laptop's processor shows no live figures");
        if (live && !prefix.empty()) {
            // A few batches, so the charts draw lines rather than single points.
            waitFor([&] {
                for (const auto& [kind, history] : gpuPage->gpuStats().samples(gpuPage->gpu()))
                    if (history.count() >= 6) return true;
                return false;
            }, 40);
        }
        grab(window, prefix, "gpu");
        Router::shared().push({SubRoute::Kind::gpuStatistics, gpus.front().identifier});
        StatisticsViewerViewController* viewer = nullptr;
        if (!waitFor([&] {
                const auto viewers = allShown<StatisticsViewerViewController>(&window);
                viewer = viewers.empty() ? nullptr : viewers.back();
                return viewer != nullptr;
            }, 20))
            fail("the statistics viewer did not open");
        if (live && !waitFor([&] { return !viewer->provider()->statistics.empty(); }, 20)) fail("the viewer shows no charts");
        grab(window, prefix, "viewer");
        goBack();
        goBack();
    }
    if (displaySection >= 0) {
        if (!waitFor([&] { return shownPage<GraphicsEntitiesProvider>(window) != nullptr; }, 20)) fail("back did not return");
        items::CardViewItem* card = nullptr;
        if (!waitFor([&] { return (card = firstCard(window, displaySection)) != nullptr; }, 20)) fail("no display card is shown");
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        std::shared_ptr<DisplayEntitiesProvider> displayPage;
        if (!waitFor([&] { return (displayPage = shownPage<DisplayEntitiesProvider>(window)) != nullptr; }, 20))
            fail("the display card did not open its page");
        std::printf("end to end: display %s\n", displaypresentation::title(displayPage->display()).c_str());
        grab(window, prefix, "display");
    }
    return endtoend::passed();
}
