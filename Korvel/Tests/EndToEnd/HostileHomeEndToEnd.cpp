// Both maintenance tools over a hostile home, in the real window against a real daemon in user mode
// (hostile-home-end-to-end.sh builds the home, the session bus and korvel-daemon --user, runs this program as
// "korvel", and compares a listing of the home before and after): the cleaner scans, every entry of every group
// is ticked and deleted through the delete sheet and the confirmation; then the uninstaller does the same with
// every application. Each deletion must be whole: no failure is reported and every ticked path leaves the disk.
// The paths the pages offered are written to OFFERED-LIST, each ended by a NUL byte, for the script to show.
//   korvel (this program) DAEMON-EXECUTABLE OFFERED-LIST
#include <QMessageBox>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Modules/Clean/CleanResultsProvider.hpp"
#include "Korvel/Modules/Uninstall/Pages/UninstallerResultsProvider.hpp"
#include "Korvel/New/ContentView.hpp"
#include "Korvel/New/Router.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "Korvel/Tests/EndToEnd/EndToEndSupport.hpp"

namespace {

using namespace korvel;
namespace fs = std::filesystem;
using endtoend::fail;
using endtoend::shownBox;
using endtoend::waitFor;

bool onDisk(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// Every file entry's path below the groups.
std::set<std::string> entryPaths(const std::shared_ptr<GroupedResultsState>& state) {
    std::set<std::string> paths;
    if (!state) return paths;
    for (const auto& group : state->allGroups)
        for (const auto& node : group->descendants())
            if (auto* item = dynamic_cast<GroupedResultsItem*>(node.get()); item && !item->path().empty())
                paths.insert(item->path());
    return paths;
}

// Opens a tool from the sidebar, scans, ticks every group whole and deletes through the sheet and the
// confirmation; fails unless every ticked path leaves the disk and no failure is reported. Gives the paths.
std::set<std::string> deleteEverything(AppNavigationView& window, AppRoute route, const QString& scanTitle,
                                       const std::function<std::shared_ptr<GroupedResultsState>()>& state,
                                       const char* tool) {
    const std::string name(tool);
    GroupedResultsViewController* browser = endtoend::openResults(window, *endtoend::openIntro(window, route, name), scanTitle);
    if (!waitFor([&] { return state() && !state()->allGroups.empty(); })) fail("the " + name + " scan listed nothing");
    // The groups fill in as the scan ends: wait until the list holds still.
    std::set<std::string> offered = entryPaths(state());
    for (int still = 0; still < 10;) {
        QTest::qWait(100);
        const auto now = entryPaths(state());
        still = now == offered ? still + 1 : 0;
        offered = now;
    }
    std::printf("end to end: the %s offered %zu paths in %zu groups\n", tool, offered.size(), state()->allGroups.size());
    for (const auto& group : state()->allGroups) browser->setSelection(group, true);

    const QString pressed = endtoend::deleteTicked(*browser, [](const QString& title) { return title.startsWith("Delete "); }, name);
    std::printf("end to end: %s confirms \"%s\"\n", tool, pressed.toStdString().c_str());

    // Done when every ticked path is off the disk and off the list, or when a failure is reported.
    auto failure = [] { return shownBox([](QMessageBox& box) { return box.text().contains("could not be deleted"); }); };
    if (!waitFor([&] {
            if (failure()) return true;
            for (const auto& path : offered)
                if (onDisk(path)) return false;
            return entryPaths(state()).empty();
        })) {
        std::string left;
        for (const auto& path : entryPaths(state())) left += " " + path + (onDisk(path) ? " (on the disk)" : "");
        fail("the " + name + " deletion did not end; still listed:" + left);
    }
    if (auto* box = failure()) fail("the " + name + " reported: " + box->text().toStdString());
    return offered;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DAEMON-EXECUTABLE OFFERED-LIST\n", argv[0]);
        return 2;
    }
    endtoend::PageProgram program(argc, argv);
    endtoend::PageProgram::useAppearance(false);
    auto client = endtoend::connectToDaemon(argv[1]);
    const auto mainWindow = endtoend::openMainWindow();
    AppNavigationView& window = *mainWindow;

    std::ofstream list(argv[2], std::ios::binary);
    for (const auto& path : deleteEverything(window, AppRoute::clean, "View Items", [] { return CleanResultsProvider::sharedState(); },
                                             "cleaner"))
        list << path << '\0';
    Router::shared().navigate(AppRoute::dashboard);
    for (const auto& path : deleteEverything(window, AppRoute::uninstaller, "Scan for Applications",
                                             [] { return UninstallerResultsProvider::sharedState(); }, "uninstaller"))
        list << path << '\0';
    list.close();
    if (!list) fail("the list of offered paths could not be written");
    return endtoend::passed();
}
