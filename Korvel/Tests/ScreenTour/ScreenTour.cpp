// Korvel itself (the real start-up, window, toolbar and pages), which once its window is up goes through every
// page of the sidebar and every detail page it can reach here, and saves the window at each as OUT/NN-name.png;
// then the About window; then it quits. Run it as "korvel" against a daemon (run-with-laptop.sh does), e.g.
//   export KORVEL_TOUR_OUT=shots KORVEL_TOUR_SIZE=1024x600 KORVEL_TOUR_DARK=1 QT_QPA_PLATFORM=offscreen
//   bash Korvel/Tests/Fixtures/LaptopDaemon/run-with-laptop.sh build/ci/Korvel/Tests/ScreenTour/korvel-screen-tour
//     build/ci/Korvel/Tests/Fixtures/LaptopDaemon/korvel-laptop-daemon build/ci
// KORVEL_TOUR_SIZE is the window's size in points (the screen it fills); QT_SCALE_FACTOR gives the scale.
// At each picture it also writes to its error output every control of a shown window that the Tab key reaches but a
// screen reader hears without a name ("screen tour: unnamed on NN-name: class (role)"), and their count at the end.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Korvel/General/AppDelegate.hpp"
#include "Korvel/General/MainWindowController.hpp"
#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/New/AppMenu.hpp"
#include "Korvel/New/Router.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Platform/TestSupport/AccessibleNames.hpp"

namespace {

using namespace korvel;

std::string setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

QWidget* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (dynamic_cast<MainWindowController*>(widget) && widget->isVisible()) return widget;
    return nullptr;
}

void settle(int milliseconds) { QTest::qWait(milliseconds); }

class Tour {
public:
    Tour() : out_(QString::fromStdString(setting("KORVEL_TOUR_OUT", "screen-tour"))) { QDir().mkpath(out_); }

    void run() {
        for (int i = 0; i < 600 && !mainWindow(); ++i) settle(100);
        QWidget* window = mainWindow();
        if (!window) {
            std::fprintf(stderr, "screen tour: no main window\n");
            QCoreApplication::exit(1);
            return;
        }
        int width = 1280, height = 800;
        std::sscanf(setting("KORVEL_TOUR_SIZE", "1280x800").c_str(), "%dx%d", &width, &height);
        KorvelThemeManager::shared().setTheme(setting("KORVEL_TOUR_DARK", "0") == "1" ? KorvelThemeManager::Theme::dark
                                                                                    : KorvelThemeManager::Theme::light);
        window->move(0, 0);
        window->resize(width, height);
        settle(4000);  // the catalogues and the first statistics
        auto& router = Router::shared();
        const std::vector<AppRoute> routes = router.routes.get();  // a copy: the list may be published again meanwhile
        for (AppRoute route : routes) {
            router.navigate(route);
            shoot(*window, std::string(routeId(route)));
            for (const SubRoute& detail : details(route)) {
                router.push(detail);
                shoot(*window, std::string(routeId(route)) + "-" + kindName(detail.kind));
                router.pop();
                settle(300);
            }
        }
        router.navigate(AppRoute::dashboard);
        AppMenu::showAbout();
        settle(1500);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("AboutWindow") && widget->isVisible()) save(widget->grab(), "about");
        std::printf("screen tour: %d pictures in %s, %d unnamed controls\n", count_, out_.toLocal8Bit().constData(), unnamed_);
        QCoreApplication::exit(0);
    }

private:
    static std::string kindName(SubRoute::Kind kind) {
        switch (kind) {
            case SubRoute::Kind::cleanResults: return "results";
            case SubRoute::Kind::uninstallerResults: return "results";
            case SubRoute::Kind::optimizer: return "items";
            case SubRoute::Kind::trim: return "screen";
            case SubRoute::Kind::diskBenchmark: return "benchmark";
            case SubRoute::Kind::diskHealth: return "health";
            case SubRoute::Kind::diskStatistics: return "statistics";
            case SubRoute::Kind::diskEntities: return "drive";
            case SubRoute::Kind::gpuStatistics: return "gpu-statistics";
            case SubRoute::Kind::gpuEntities: return "gpu";
            case SubRoute::Kind::displayEntities: return "display";
        }
        return "detail";
    }

    /// The detail pages a route leads to here: the first drive's, processor's and display's.
    static std::vector<SubRoute> details(AppRoute route) {
        const auto& hardware = HardwareCatalogStore::shared().snapshot.get();
        const auto& displays = DisplayCatalogStore::shared().snapshot.get();
        using K = SubRoute::Kind;
        switch (route) {
            case AppRoute::trim: return {{K::trim, {}}};
            case AppRoute::optimizer: return {{K::optimizer, {}}};
            case AppRoute::uninstaller: return {{K::uninstallerResults, {}}};
            case AppRoute::storage: {
                const auto drives = hardware.storage.physicalDrives();
                if (drives.empty()) return {};
                const std::string id = drives.front().identifier;
                return {{K::diskEntities, id}, {K::diskHealth, id}, {K::diskStatistics, id}, {K::diskBenchmark, id}};
            }
            case AppRoute::graphics: {
                std::vector<SubRoute> result;
                if (!hardware.gpus.empty())
                    result = {{K::gpuEntities, hardware.gpus.front().identifier},
                              {K::gpuStatistics, hardware.gpus.front().identifier}};
                if (!displays.displays.empty()) result.push_back({K::displayEntities, displays.displays.front().identifier});
                return result;
            }
            default: return {};
        }
    }

    void shoot(QWidget& window, const std::string& name) {
        settle(2500);  // the page's load and its fades
        save(window.grab(), name);
    }

    void save(const QPixmap& picture, const std::string& name) {
        const QString file = QDir(out_).filePath(QStringLiteral("%1-%2.png").arg(++count_, 2, 10, QChar('0')).arg(QString::fromStdString(name)));
        if (!picture.save(file)) std::fprintf(stderr, "screen tour: %s could not be written\n", file.toLocal8Bit().constData());
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible()) continue;
            for (const std::string& control : testsupport::unnamedTabStops(*window)) {
                std::fprintf(stderr, "screen tour: unnamed on %02d-%s: %s\n", count_, name.c_str(), control.c_str());
                ++unnamed_;
            }
        }
    }

    QString out_;
    int count_ = 0;
    int unnamed_ = 0;
};

void startTour() {
    QTimer::singleShot(0, qApp, [] {
        static Tour tour;
        tour.run();
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startTour)

int main(int argc, char** argv) { return korvel::runKorvel(argc, argv); }
