// The uninstaller in the real window against a real daemon in user mode (uninstall-end-to-end.sh sets up the
// home, the session bus and korvel-daemon --user, and runs this program as "korvel"): the Uninstaller row of the
// sidebar opens the intro page, "Scan for Applications" opens the results and scans, the test's AppImage
// application is ticked whole and deleted through the delete sheet and the confirmation, the daemon removes its
// files (its settings link as a link) and the application leaves the list; another one stays; back on the intro
// page the buttons offer a new scan and the stored results.
// With --expect-refusal (root, whose home the daemon never deletes in) the daemon's refusal must be reported
// and the application must stay.
//   korvel (this program) DAEMON-EXECUTABLE [--expect-refusal]
#include <QApplication>
#include <QBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/General/AppDelegate.hpp"
#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsEntriesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/LoginItemDeleteView.hpp"
#include "Korvel/Modules/Uninstall/Pages/UninstallerResultsProvider.hpp"
#include "Korvel/New/ContentView.hpp"
#include "Korvel/New/PageFactory.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "Korvel/Tests/EndToEnd/EndToEndSupport.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelKit/Daemon/DaemonClient.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/KnownFolders.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace {

using namespace korvel;
namespace fs = std::filesystem;
constexpr int patienceSeconds = 120;

using endtoend::fail;

bool waitFor(const std::function<bool()>& done, int seconds = patienceSeconds) {
    return endtoend::waitFor(done, seconds);
}

// By C++ type: not every page class carries Qt's meta-object, so qobject_cast cannot tell them apart.
template <class T>
T* shown(QWidget& root) {
    for (auto* widget : root.findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(widget); found && widget->isVisible()) return found;
    return nullptr;
}

KorvelButtonView* button(IntroViewController& intro, const QString& title) {
    for (auto* view : IntroViewController::arrangedSubviews(intro.actionStackView()))
        if (auto* b = dynamic_cast<KorvelButtonView*>(view); b && b->title() == title) return b;
    return nullptr;
}

QStringList buttonTitles(IntroViewController& intro) {
    QStringList titles;
    for (auto* view : IntroViewController::arrangedSubviews(intro.actionStackView()))
        if (auto* b = dynamic_cast<KorvelButtonView*>(view)) titles << b->title().value_or(QString());
    return titles;
}

GroupedNodePtr findApplication(const std::string& name) {
    auto state = UninstallerResultsProvider::sharedState();
    if (!state) return nullptr;
    for (const auto& node : state->allGroups)
        if (auto* group = dynamic_cast<ApplicationResultGroup*>(node.get()); group && group->title() == name) return node;
    return nullptr;
}

QMessageBox* shownBox(const std::function<bool(QMessageBox&)>& wanted) {
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && wanted(*box)) return box;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DAEMON-EXECUTABLE [--expect-refusal]\n", argv[0]);
        return 2;
    }
    const bool expectRefusal = argc > 2 && std::string(argv[2]) == "--expect-refusal";
    QApplication::setStyle("Fusion");
    QApplication app(argc, argv);
    brenlow::AppLogger::configure("org.brenlow.Korvel", "app");
    auto executor = platform::QtMainExecutor::install();
    QApplication::setPalette(KorvelThemeManager::palette(false));

    DaemonEndpoint::setCurrent(DaemonEndpoint::userSession(argv[1]));
    auto client = DaemonClient::makeShared(MonitorAppIdentity::daemonMachServiceIdentifier(MonitorAppIdentity::isDebugBuild()));
    if (!waitFor([&] { try { return client->isCompatible(); } catch (...) { return false; } }, 60))
        fail("the daemon does not answer");

    const auto home = platform::KnownFolders().home();
    const auto appImage = home / "Applications/E2eNotes-1.0-x86_64.AppImage";
    const auto settings = home / ".config/E2eNotes";
    if (!fs::exists(appImage) || !fs::is_symlink(settings)) fail("the test's application is missing");

    registerPages(PageFactory::shared());
    auto defaults = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel.e2e");
    AppNavigationView window(Router::shared(), PageFactory::shared(), defaults);
    window.resize(1280, 820);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) fail("the window was not shown");

    SidebarItemView* row = nullptr;
    if (!waitFor([&] { return (row = window.sidebar()->row(AppRoute::uninstaller)) != nullptr; }, 20))
        fail("the sidebar has no Uninstaller row");
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    IntroViewController* intro = nullptr;
    if (!waitFor([&] { return (intro = shown<IntroViewController>(window)) != nullptr; })) fail("the intro page did not open");
    if (!waitFor([&] { return buttonTitles(*intro) == QStringList{"Scan for Applications"}; }))
        fail("the intro offers " + buttonTitles(*intro).join(", ").toStdString());
    QTest::mouseClick(button(*intro, "Scan for Applications"), Qt::LeftButton);

    GroupedResultsViewController* browser = nullptr;
    if (!waitFor([&] { return (browser = shown<GroupedResultsViewController>(window)) != nullptr; }))
        fail("the results page did not open");
    if (!waitFor([&] { return findApplication("E2eNotes") && findApplication("E2eKeep"); }))
        fail("the scan did not list the test's applications");
    const auto notes = findApplication("E2eNotes");
    std::size_t files = 0;
    for (const auto& node : notes->descendants()) files += dynamic_cast<ApplicationResultResourceItem*>(node.get()) ? 1 : 0;
    std::printf("end to end: the scan listed %zu applications, E2eNotes with %zu files\n",
                UninstallerResultsProvider::sharedState()->allGroups.size(), files);
    if (files != 4) fail("E2eNotes should have its AppImage, entry, settings link and cache, not " + std::to_string(files));

    browser->setSelection(notes, true);
    LoginItemDeleteView* sheet = nullptr;
    if (!waitFor([&] { return (sheet = browser->deleteView()) && sheet->isVisible() && browser->isSheetPresented(); }))
        fail("the delete sheet did not come up");
    QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
    QMessageBox* confirm = nullptr;
    if (!waitFor([&] { return (confirm = shownBox([](QMessageBox&) { return true; })) != nullptr; }))
        fail("no confirmation was asked");
    QPushButton* remove = nullptr;
    for (auto* b : confirm->findChildren<QPushButton*>())
        if (b->text() == "Delete 4 items") remove = b;
    if (!remove) fail("the confirmation has no Delete 4 items button");
    QTest::mouseClick(remove, Qt::LeftButton);

    if (expectRefusal) {
        if (!waitFor([&] {
                return shownBox([](QMessageBox& box) { return box.text() == "4 items could not be deleted."; }) != nullptr;
            }))
            fail("the daemon's refusal was not reported");
        if (!fs::exists(appImage) || !findApplication("E2eNotes")) fail("a refused application left the disk or the list");
        std::printf("end to end: the daemon's refusal was reported\n");
        std::printf("end to end: passed\n");
        return 0;
    }
    if (!waitFor([&] { return !fs::exists(appImage) && !fs::is_symlink(settings); }))
        fail("the daemon did not delete the application's files");
    if (!waitFor([&] { return findApplication("E2eNotes") == nullptr; })) fail("the deleted application is still listed");
    if (!findApplication("E2eKeep")) fail("the other application is gone from the list");
    std::printf("end to end: the daemon deleted the application and its support files\n");

    Router::shared().navigate(AppRoute::dashboard);
    if (!waitFor([&] { return (row = window.sidebar()->row(AppRoute::uninstaller)) != nullptr; }, 20))
        fail("the sidebar lost its Uninstaller row");
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    if (!waitFor([&] { return (intro = shown<IntroViewController>(window)) && buttonTitles(*intro).size() == 2; }))
        fail("the intro page does not offer the stored results");
    if (buttonTitles(*intro).at(0) != "New Scan" || !buttonTitles(*intro).at(1).startsWith("View "))
        fail("the intro offers " + buttonTitles(*intro).join(", ").toStdString());
    korvel::finishKorvel();  // as Korvel ends: the background work finishes before the statics go
    std::printf("end to end: passed\n");
    return 0;
}
