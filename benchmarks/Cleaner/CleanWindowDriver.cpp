// The cleaner as a user meets it: Korvel's main window with every page, the Clean row of the sidebar clicked, and
// once its intro page is at rest a click on "View Items"; the clock runs from that click to the results at rest:
// the results page on screen (the window's page column switches to it in place, with no slide), the scan's
// overlay gone and the results drawn. Prints one line:
// "groups <g> entries <n> bytes <b> seconds <s> peak_kb <p> shown <s> scan <s> overlay <s>" (the first five as
// korvel-clean-page prints them; the last three: when, after the click, the results page was first seen on
// screen, the scan ended and the overlay went, each -1 when it was not seen).
//
//   korvel-clean-window <home folder>
//
// The window is the program's own: its pages as the program registers them, the cleaner's scanner and pages
// over the program's folders, and the home is the given folder (HOME is set to it and the XDG variables are
// cleared before anything reads them, so the cache folder is its .cache, the downloads its Downloads, and so on).
// The scan reads what the program's reads: the home and the system's places (its logs, its package cache, the
// application folders). Deleting is never asked for, and the window keeps its settings in a folder of its own.
// The process is set up as the program sets up its own (the allocator's arenas and thresholds, Qt's pool), and the
// window is shown on the display it is given (scan-beside-gdu.sh gives it a private X server), so what it waits for
// is what the program's window waits for.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "CleanBenchHome.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/FramingControllers.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"
#include "Korvel/New/Coordinator/MainCoordinator.hpp"
#include "Korvel/New/PageFactory.hpp"
#include "Korvel/New/Router.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/UI/MainQueue/GuiProcess.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

using namespace korvel;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

template <class T>
T* shownBelow(QWidget& root) {
    for (auto* widget : root.findChildren<QWidget*>())
        if (auto* match = dynamic_cast<T*>(widget); match && widget->isVisible()) return match;
    return nullptr;
}

// Runs the event loop until `done` holds; false after `seconds`.
bool waitFor(const std::function<bool()>& done, int seconds = 60) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (Clock::now() > end) return false;
        QTest::qWait(2);
    }
    return true;
}

// Whether the scan's overlay is over `page`: presented, or on its way out. By C++ type: the overlay class carries
// no meta-object of its own, so findChildren<OverlayViewController*> would take any child widget.
bool overlayShown(QWidget& page) {
    for (auto* child : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (dynamic_cast<OverlayViewController*>(child) && child->isVisible()) return true;
    return false;
}

KorvelButtonView* introButton(IntroViewController& intro, const QString& title) {
    for (auto* view : IntroViewController::arrangedSubviews(intro.actionStackView()))
        if (auto* button = dynamic_cast<KorvelButtonView*>(view); button && button->title() == title) return button;
    return nullptr;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "korvel-clean-window: %s\n", what);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvel-clean-window <home folder>\n");
        return 2;
    }
    platform::configureGuiProcess();
    std::error_code error;
    const auto home = fs::absolute(argv[1], error).lexically_normal();
    if (!fs::is_directory(home, error)) {
        std::fprintf(stderr, "korvel-clean-window: %s is no folder\n", argv[1]);
        return 2;
    }
    // The program's folders below the given home, before anything reads them.
    ::setenv("HOME", home.c_str(), 1);
    for (const char* variable : {"XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        ::unsetenv(variable);
    QApplication app(argc, argv);
    cleanbench::useLightAppearance();
    auto executor = platform::QtMainExecutor::install();
    QTemporaryDir settings;
    if (!settings.isValid()) fail("no folder for the window's settings");

    const auto& scanner = CleanScanner::shared();
    auto& factory = PageFactory::shared();
    registerPages(factory);

    auto defaults = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel.bench",
                                                             fs::path(settings.path().toStdString()));
    MainCoordinator main(Router::shared(), factory, defaults, nullptr);
    QWidget& window = main.windowController();
    AppNavigationView& navigation = main.navigationView();
    window.resize(1280, 820);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) fail("the window was not shown");

    SidebarItemView* row = nullptr;
    if (!waitFor([&] { return (row = navigation.sidebar()->row(AppRoute::clean)) != nullptr; })) fail("no Clean row");
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    IntroViewController* intro = nullptr;
    KorvelButtonView* button = nullptr;
    if (!waitFor([&] {
            intro = shownBelow<IntroViewController>(navigation);
            return intro && (button = introButton(*intro, "View Items")) != nullptr;
        }))
        fail("the intro page offers no View Items");
    QTest::qWait(1000);  // its entrance has ended and the window is idle

    Clock::time_point shown, scanEnded, overlayEnded;
    auto listener = std::make_shared<cleanbench::FinishListener>([&] { scanEnded = Clock::now(); });
    scanner->addListener(listener);
    GroupedResultsViewController* browser = nullptr;
    bool sawOverlay = false;
    const auto clicked = Clock::now();
    QTest::mouseClick(button, Qt::LeftButton);
    double seconds = -1;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!browser && (browser = shownBelow<GroupedResultsViewController>(navigation))) shown = Clock::now();
        if (!browser) return;
        const bool covered = overlayShown(*browser);
        sawOverlay = sawOverlay || covered;
        if (sawOverlay && !covered && overlayEnded == Clock::time_point()) overlayEnded = Clock::now();
        if (covered || !CleanResultsProvider::sharedState()) return;
        browser->repaint();  // the results as they rest
        seconds = std::chrono::duration<double>(Clock::now() - clicked).count();
        watch.stop();
        QApplication::quit();
    });
    watch.start(1);
    QTimer::singleShot(120000, &app, [] { fail("the results did not come to rest"); });
    app.exec();

    const auto since = [&](Clock::time_point at) {
        return at == Clock::time_point() ? -1.0 : std::chrono::duration<double>(at - clicked).count();
    };
    const auto listed = cleanbench::totals();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("groups %zu entries %zu bytes %llu seconds %.6f peak_kb %ld shown %.3f scan %.3f overlay %.3f\n",
                listed.groups, listed.entries, static_cast<unsigned long long>(listed.bytes), seconds, usage.ru_maxrss,
                since(shown), since(scanEnded), since(overlayEnded));
    scanner->removeListener(*listener);
    return 0;
}
