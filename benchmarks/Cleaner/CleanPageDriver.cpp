// The cleaner's results page as a user opens it ("View Items"), headless: the page is shown over a home folder,
// runs the clean scan, builds its result tree and shows it; the program ends once the page has drawn the
// results. Prints one line: "groups <g> entries <n> bytes <b> seconds <s> peak_kb <p>" (entries: the result
// rows of every depth; bytes: the groups' sizes summed; seconds: from the page shown to the results drawn).
//
//   korvel-clean-page <home folder>
//
// The home's folders are the XDG defaults below it (.cache, .local/state, .local/share, Downloads, Desktop); the
// system's places (its logs, its package cache) are not scanned, so the page reads the home only, as gdu does.
// Deleting is offered to no daemon. QT_QPA_PLATFORM is offscreen unless set.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include <QApplication>
#include <QTimer>

#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Modules/Clean/CleanResultsProvider.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

using namespace korvel;
namespace fs = std::filesystem;

namespace {

CleanScanner::Locations homeLocations(const fs::path& home) {
    CleanScanner::Locations at;
    at.home = home;
    at.caches = home / ".cache";
    at.stateHome = home / ".local/state";
    at.logs = at.stateHome / "log";
    at.dataHome = home / ".local/share";
    at.downloads = home / "Downloads";
    at.desktop = home / "Desktop";
    at.systemLogs = home / ".local/state/korvel-clean-page-no-system-logs";  // not there: no system logs
    at.applicationFolders = std::vector<fs::path>{at.dataHome / "applications"};
    return at;
}

// Hears the scan's end after the page did (listeners are told in the order they were added).
class FinishListener final : public CleanScannerListener {
public:
    explicit FinishListener(std::function<void()> finished) : finished_(std::move(finished)) {}
    std::string listenerIdentifier() const override { return "korvel-clean-page"; }
    void scannerDidStart() override {}
    void scannerDidUpdate(const std::string&, double) override {}
    void scannerDidFinish() override { finished_(); }

private:
    std::function<void()> finished_;
};

std::size_t rowsBelow(const TreeNode& node) {
    std::size_t rows = 0;
    for (const auto& child : node.childNodes()) rows += 1 + rowsBelow(*child);
    return rows;
}

}  // namespace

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
    QApplication::setStyle("Fusion");
    QApplication::setPalette(KorvelThemeManager::palette(false));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    auto executor = platform::QtMainExecutor::install();

    std::string path = home.string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    auto scanner = std::make_shared<CleanScanner>(homeLocations(path));
    auto environment = CleanResultsProvider::programEnvironment();
    environment.deleteFiles = [](const std::vector<std::string>& paths) {
        return std::vector<PrivilegedFileDeleteOutcome>(paths.size(), PrivilegedFileDeleteOutcome::failed);
    };
    auto provider = CleanResultsProvider::make(scanner, environment);
    auto browser = std::make_unique<GroupedResultsViewController>();
    browser->setResultsProvider(provider);
    browser->resize(1180, 760);

    const auto started = std::chrono::steady_clock::now();
    double seconds = 0;
    auto listener = std::make_shared<FinishListener>([&] {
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

    std::size_t groups = 0, entries = 0;
    std::uint64_t bytes = 0;
    if (const auto state = CleanResultsProvider::sharedState()) {
        groups = state->groups.size();
        for (const auto& group : state->groups) {
            entries += rowsBelow(*group);
            bytes += group->size();
        }
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("groups %zu entries %zu bytes %llu seconds %.6f peak_kb %ld\n", groups, entries,
                static_cast<unsigned long long>(bytes), seconds, usage.ru_maxrss);
    browser.reset();
    return 0;
}
