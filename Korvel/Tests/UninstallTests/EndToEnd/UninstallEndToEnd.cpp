// The uninstaller in the real window against a real daemon in user mode (uninstall-end-to-end.sh sets up the
// home, the session bus and korvel-daemon --user, and runs this program as "korvel"): the Uninstaller row of the
// sidebar opens the intro page, "Scan for Applications" opens the results and scans, the test's AppImage
// application is ticked whole and deleted through the delete sheet and the confirmation, the daemon removes its
// files (its settings link as a link) and the application leaves the list; another one stays; back on the intro
// page the buttons offer a new scan and the stored results, and "New Scan" opens a page that the new scan fills.
// With --expect-refusal (root, whose home the daemon never deletes in) none of the application's files may be
// offered, as the daemon would refuse them, and they stay on the disk.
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
#include "Korvel/Modules/Uninstall/Pages/UninstallerResultsProvider.hpp"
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


GroupedNodePtr findApplication(const std::string& name) {
    auto state = UninstallerResultsProvider::sharedState();
    if (!state) return nullptr;
    for (const auto& node : state->allGroups)
        if (auto* group = dynamic_cast<ApplicationResultGroup*>(node.get()); group && group->title() == name) return node;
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

    const auto home = platform::KnownFolders().home();
    const auto appImage = home / "Applications/E2eNotes-1.0-x86_64.AppImage";
    const auto settings = home / ".config/E2eNotes";
    if (!fs::exists(appImage) || !fs::is_symlink(settings)) fail("the test's application is missing");

    const auto mainWindow = endtoend::openMainWindow();
    AppNavigationView& window = *mainWindow;

    IntroViewController* intro = endtoend::openIntro(window, AppRoute::uninstaller, "Uninstaller");
    if (!waitFor([&] { return introButtonTitles(*intro) == QStringList{"Scan for Applications"}; }))
        fail("the intro offers " + introButtonTitles(*intro).join(", ").toStdString());
    GroupedResultsViewController* browser = endtoend::openResults(window, *intro, "Scan for Applications");
    if (expectRefusal) {
        if (!waitFor([&] { return UninstallerResultsProvider::sharedState() != nullptr; })) fail("the scan did not finish");
        std::size_t offered = 0;
        if (const auto notes = findApplication("E2eNotes"))
            for (const auto& node : notes->descendants())
                offered += dynamic_cast<ApplicationResultResourceItem*>(node.get()) ? 1 : 0;
        if (offered > 0) fail(std::to_string(offered) + " files the daemon refuses are offered");
        if (!fs::exists(appImage) || !fs::is_symlink(settings)) fail("files that were not offered left the disk");
        std::printf("end to end: what the daemon refuses is not offered\n");
        return endtoend::passed();
    }
    if (!waitFor([&] { return findApplication("E2eNotes") && findApplication("E2eKeep"); }))
        fail("the scan did not list the test's applications");
    const auto notes = findApplication("E2eNotes");
    std::size_t files = 0;
    for (const auto& node : notes->descendants()) files += dynamic_cast<ApplicationResultResourceItem*>(node.get()) ? 1 : 0;
    std::printf("end to end: the scan listed %zu applications, E2eNotes with %zu files\n",
                UninstallerResultsProvider::sharedState()->allGroups.size(), files);
    if (files != 4) fail("E2eNotes should have its AppImage, entry, settings link and cache, not " + std::to_string(files));

    browser->setSelection(notes, true);
    endtoend::deleteTicked(*browser, [](const QString& title) { return title == "Delete 4 items"; }, "uninstaller");

    if (!waitFor([&] { return !fs::exists(appImage) && !fs::is_symlink(settings); }))
        fail("the daemon did not delete the application's files");
    if (!waitFor([&] { return findApplication("E2eNotes") == nullptr; })) fail("the deleted application is still listed");
    if (!findApplication("E2eKeep")) fail("the other application is gone from the list");
    std::printf("end to end: the daemon deleted the application and its support files\n");

    // Back on the intro page the stored results are offered.
    endtoend::expectStoredResultsOffered(window, AppRoute::uninstaller, "Uninstaller", "View ");

    // "New Scan": the page it opens gets the new scan's rows.
    intro = endtoend::shown<IntroViewController>(window);
    endtoend::openResults(window, *intro, "New Scan");
    if (!waitFor([&] {
            auto* shown = endtoend::shown<GroupedResultsViewController>(window);
            return shown && !presentedOverlay(shown) && shown->groupListViewController()->rowCount() > 0 &&
                   findApplication("E2eKeep") != nullptr;
        }))
        fail("the page New Scan opened stays empty");
    if (findApplication("E2eNotes")) fail("the new scan lists the deleted application");
    std::printf("end to end: the new scan filled its page\n");
    return endtoend::passed();
}
