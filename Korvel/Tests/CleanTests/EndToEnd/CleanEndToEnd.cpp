// The cleaner in the real window against a real daemon in user mode (clean-end-to-end.sh sets up the home, the
// session bus and korvel-daemon --user, and runs this program as "korvel"): the Clean row of the sidebar opens
// the intro page, "View Items" opens the results and starts the scan over the test's home, a download is ticked
// and deleted through the delete sheet and the confirmation, the daemon removes it from the disk and it leaves
// the results; back on the intro page the buttons offer a new scan and the stored results. A second download is
// deleted and the page left for the dashboard at once: the stored results shown again list it no more and tick
// nothing. Back on the intro page "New Scan" opens a page that the new scan fills.
// With --expect-refusal (root, whose home the daemon never deletes in) the download must not be offered at all,
// as the daemon would refuse it, and it stays on the disk.
//   korvel (this program) DAEMON-EXECUTABLE [--expect-refusal]
#include <QMessageBox>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsEntriesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsListViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/OverlayPresentation.hpp"
#include "Korvel/Modules/Clean/CleanResultsProvider.hpp"
#include "Korvel/New/ContentView.hpp"
#include "Korvel/New/Router.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "Korvel/Tests/EndToEnd/EndToEndSupport.hpp"
#include "Platform/Core/KnownFolders.hpp"

namespace {

using namespace korvel;
namespace fs = std::filesystem;
using endtoend::fail;
using endtoend::introButtonTitles;
using endtoend::waitFor;


GroupedNodePtr findEntry(const std::string& path) {
    auto state = CleanResultsProvider::sharedState();
    if (!state) return nullptr;
    for (const auto& group : state->allGroups)
        for (const auto& node : group->descendants())
            if (auto* item = dynamic_cast<CleanScanResultItem*>(node.get()); item && item->path() == path) return node;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DAEMON-EXECUTABLE [--expect-refusal]\n", argv[0]);
        return 2;
    }
    const bool expectRefusal = argc > 2 && std::string(argv[2]) == "--expect-refusal";
    endtoend::PageProgram program(argc, argv);
    endtoend::PageProgram::useAppearance(false);
    auto client = endtoend::connectToDaemon(argv[1]);

    const auto downloads = platform::KnownFolders().downloads().value_or(fs::path());
    const auto victim = downloads / "e2e-old-download.txt";
    const auto keeper = downloads / "e2e-kept-download.txt";
    const auto left = downloads / "e2e-left-download.txt";
    if (!fs::exists(victim) || !fs::exists(keeper) || !fs::exists(left)) fail("the test's downloads are missing");

    // The window opens on the router's first route, the dashboard.
    const auto mainWindow = endtoend::openMainWindow();
    AppNavigationView& window = *mainWindow;

    // The sidebar lists the cleaner; a click on its row opens the intro page.
    IntroViewController* intro = endtoend::openIntro(window, AppRoute::clean, "Clean");
    if (!waitFor([&] { return introButtonTitles(*intro) == QStringList{"View Items"}; }))
        fail("the intro offers " + introButtonTitles(*intro).join(", ").toStdString());
    GroupedResultsViewController* browser = endtoend::openResults(window, *intro, "View Items");
    if (expectRefusal) {
        if (!waitFor([&] { return CleanResultsProvider::sharedState() != nullptr; })) fail("the scan did not finish");
        if (findEntry(victim.string())) fail("a download the daemon refuses is offered");
        if (!fs::exists(victim)) fail("a download that was not offered left the disk");
        std::printf("end to end: what the daemon refuses is not offered\n");
        return endtoend::passed();
    }
    if (!waitFor([&] { return CleanResultsProvider::sharedState() && findEntry(victim.string()); }))
        fail("the scan did not list the old download");
    std::printf("end to end: the scan listed %zu groups\n", CleanResultsProvider::sharedState()->allGroups.size());

    // Tick the download and delete it through the sheet and the confirmation.
    browser->setSelection(findEntry(victim.string()), true);
    endtoend::deleteTicked(*browser, [](const QString& title) { return title == "Delete 1 item"; }, "cleaner");

    if (!waitFor([&] { return !fs::exists(victim); })) fail("the daemon did not delete the download");
    if (!waitFor([&] { return findEntry(victim.string()) == nullptr; })) fail("the deleted download is still listed");
    if (!fs::exists(keeper) || !findEntry(keeper.string())) fail("the download that was not chosen is gone");
    std::printf("end to end: the daemon deleted the chosen download\n");

    // Back on the intro page the stored results are offered.
    endtoend::expectStoredResultsOffered(window, AppRoute::clean, "Clean", "Show ");

    // A deletion's answer reaches the stored results after its page was left for the dashboard at once.
    // The intro's button of the stored results ("Show N Items").
    const auto storedTitle = [](IntroViewController& shown) {
        for (const QString& title : introButtonTitles(shown))
            if (title.startsWith("Show ")) return title;
        fail("the intro offers no stored results, only " + introButtonTitles(shown).join(", ").toStdString());
    };
    intro = endtoend::shown<IntroViewController>(window);
    browser = endtoend::openResults(window, *intro, storedTitle(*intro));
    if (!waitFor([&] { return findEntry(left.string()) != nullptr; })) fail("the stored results do not list the download");
    browser->setSelection(findEntry(left.string()), true);
    endtoend::deleteTicked(*browser, [](const QString& title) { return title == "Delete 1 item"; }, "cleaner");
    Router::shared().navigate(AppRoute::dashboard);
    if (!waitFor([&] { return !fs::exists(left); })) fail("the daemon did not delete the download");
    if (!waitFor([&] { return findEntry(left.string()) == nullptr; }))
        fail("the download deleted while no page showed it is still in the stored results");
    intro = endtoend::openIntro(window, AppRoute::clean, "Clean");
    if (!waitFor([&] { return introButtonTitles(*intro).size() == 2; })) fail("the intro lost the stored results");
    browser = endtoend::openResults(window, *intro, storedTitle(*intro));
    browser->updateSelectedTopItems();
    if (!browser->selectedTopItems().empty()) fail("the stored results keep ticks of deleted entries");
    std::printf("end to end: the answer of a deletion whose page was left reached the stored results\n");

    // "New Scan" from the intro page: the page it opens gets the new scan's rows.
    Router::shared().pop();
    if (!waitFor([&] { return (intro = endtoend::shown<IntroViewController>(window)) != nullptr; }))
        fail("Back did not show the intro page");
    browser = endtoend::openResults(window, *intro, "New Scan");
    if (!waitFor([&] {
            auto* shown = endtoend::shown<GroupedResultsViewController>(window);
            return shown && !presentedOverlay(shown) && shown->groupListViewController()->rowCount() > 0 &&
                   findEntry(keeper.string()) != nullptr;
        }))
        fail("the page New Scan opened stays empty");
    std::printf("end to end: the new scan filled its page\n");
    return endtoend::passed();
}
