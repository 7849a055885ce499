// The cleaner's results page as a user opens it ("View Items"), headless: the page is shown over a home folder,
// runs the clean scan, builds its result tree and shows it; the program ends once the page has drawn the
// results. Prints one line: "groups <g> entries <n> bytes <b> seconds <s> peak_kb <p>" (entries: the result
// rows of every depth; bytes: the groups' sizes summed; seconds: from the page shown to the results drawn).
//
//   korvel-clean-page <home folder>
//
// The home is read as cleanbench::homeLocations lays it out (the home only, as gdu does). Deleting is offered
// to no daemon. QT_QPA_PLATFORM is offscreen unless set.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include <QApplication>
#include <QTimer>

#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "CleanBenchHome.hpp"

using namespace korvel;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvel-clean-page <home folder>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::error_code error;
    const auto home = fs::absolute(argv[1], error).lexically_normal();
    if (!fs::is_directory(home, error)) {
        std::fprintf(stderr, "korvel-clean-page: %s is no folder\n", argv[1]);
        return 2;
    }
    QApplication app(argc, argv);
    cleanbench::useLightAppearance();
    auto executor = platform::QtMainExecutor::install();

    auto scanner = std::make_shared<CleanScanner>(cleanbench::homeLocations(home));
    auto provider = cleanbench::provider(scanner);
    auto browser = std::make_unique<GroupedResultsViewController>();
    browser->setResultsProvider(provider);
    browser->resize(1180, 760);

    const auto started = std::chrono::steady_clock::now();
    double seconds = 0;
    auto listener = std::make_shared<cleanbench::FinishListener>([&] {
        // The page reloaded in its own listener; what it posted on the way (the overlay's end, the lists'
        // rows) runs first, then the window draws the results.
        QTimer::singleShot(0, browser.get(), [&] {
            browser->repaint();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            QApplication::quit();
        });
    });
    browser->show();  // the page appears: it starts the scan and listens
    scanner->addListener(listener);
    app.exec();

    const auto listed = cleanbench::totals();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("groups %zu entries %zu bytes %llu seconds %.6f peak_kb %ld\n", listed.groups, listed.entries,
                static_cast<unsigned long long>(listed.bytes), seconds, usage.ru_maxrss);
    browser.reset();
    return 0;
}
