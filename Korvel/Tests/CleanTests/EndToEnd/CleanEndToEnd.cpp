// The cleaner in the real window against a real daemon in user mode (clean-end-to-end.sh sets up the home, the
// session bus and korvel-daemon --user, and runs this program as "korvel"): the Clean row of the sidebar opens
// the intro page, "View Items" opens the results and starts the scan over the test's home, a download is ticked
// and deleted through the delete sheet and the confirmation, the daemon removes it from the disk and it leaves
// the results; back on the intro page the buttons offer a new scan and the stored results.
// With --expect-refusal (root, whose home the daemon never deletes in) the daemon's refusal must be reported
// and the download must stay, on the disk and in the results.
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
#include "Korvel/Modules/Clean/CleanResultsProvider.hpp"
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
    QApplication::setStyle("Fusion");
    QApplication app(argc, argv);
    brenlow::AppLogger::configure("org.brenlow.Korvel", "app");
    auto executor = platform::QtMainExecutor::install();
    QApplication::setPalette(KorvelThemeManager::palette(false));

    DaemonEndpoint::setCurrent(DaemonEndpoint::userSession(argv[1]));
    auto client = DaemonClient::makeShared(MonitorAppIdentity::daemonMachServiceIdentifier(MonitorAppIdentity::isDebugBuild()));
    if (!waitFor([&] { try { return client->isCompatible(); } catch (...) { return false; } }, 60))
        fail("the daemon does not answer");

    const auto downloads = platform::KnownFolders().downloads();
    const auto victim = downloads / "e2e-old-download.txt";
    const auto keeper = downloads / "e2e-kept-download.txt";
    if (!fs::exists(victim) || !fs::exists(keeper)) fail("the test's downloads are missing");

    registerPages(PageFactory::shared());
    // The window opens on the router's first route, the dashboard, which has no page yet: the page column is
    // empty until a row is chosen.
    auto defaults = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel.e2e");
    AppNavigationView window(Router::shared(), PageFactory::shared(), defaults);
    window.resize(1280, 820);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) fail("the window was not shown");

    // The sidebar lists the cleaner; a click on its row opens the intro page.
    SidebarItemView* row = nullptr;
    if (!waitFor([&] { return (row = window.sidebar()->row(AppRoute::clean)) != nullptr; }, 20))
        fail("the sidebar has no Clean row");
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    IntroViewController* intro = nullptr;
    if (!waitFor([&] { return (intro = shown<IntroViewController>(window)) != nullptr; })) fail("the intro page did not open");
    if (!waitFor([&] { return buttonTitles(*intro) == QStringList{"View Items"}; }))
        fail("the intro offers " + buttonTitles(*intro).join(", ").toStdString());
    QTest::mouseClick(button(*intro, "View Items"), Qt::LeftButton);

    GroupedResultsViewController* browser = nullptr;
    if (!waitFor([&] { return (browser = shown<GroupedResultsViewController>(window)) != nullptr; }))
        fail("the results page did not open");
    if (!waitFor([&] { return CleanResultsProvider::sharedState() && findEntry(victim.string()); }))
        fail("the scan did not list the old download");
    std::printf("end to end: the scan listed %zu groups\n", CleanResultsProvider::sharedState()->allGroups.size());

    // Tick the download and delete it through the sheet and the confirmation.
    browser->setSelection(findEntry(victim.string()), true);
    LoginItemDeleteView* sheet = nullptr;
    if (!waitFor([&] { return (sheet = browser->deleteView()) && sheet->isVisible() && browser->isSheetPresented(); }))
        fail("the delete sheet did not come up");
    QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
    QMessageBox* confirm = nullptr;
    if (!waitFor([&] {
            for (auto* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) confirm = box;
            return confirm != nullptr;
        }))
        fail("no confirmation was asked");
    QPushButton* remove = nullptr;
    for (auto* b : confirm->findChildren<QPushButton*>())
        if (b->text() == "Delete 1 item") remove = b;
    if (!remove) fail("the confirmation has no Delete 1 item button");
    QTest::mouseClick(remove, Qt::LeftButton);

    if (expectRefusal) {
        QMessageBox* alert = nullptr;
        if (!waitFor([&] {
                for (auto* widget : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QMessageBox*>(widget);
                        box && box->isVisible() &&
                        box->text() == "1 item could not be deleted.\n\nOutside your home folder: 1")
                        alert = box;
                return alert != nullptr;
            }))
            fail("the daemon's refusal was not reported");
        if (!fs::exists(victim) || !findEntry(victim.string())) fail("a refused download left the disk or the results");
        std::printf("end to end: the daemon's refusal was reported\n");
        std::printf("end to end: passed\n");
        return 0;
    }
    if (!waitFor([&] { return !fs::exists(victim); })) fail("the daemon did not delete the download");
    if (!waitFor([&] { return findEntry(victim.string()) == nullptr; })) fail("the deleted download is still listed");
    if (!fs::exists(keeper) || !findEntry(keeper.string())) fail("the download that was not chosen is gone");
    std::printf("end to end: the daemon deleted the chosen download\n");

    // Back on the intro page the stored results are offered.
    Router::shared().navigate(AppRoute::dashboard);
    if (!waitFor([&] { return (row = window.sidebar()->row(AppRoute::clean)) != nullptr; }, 20))
        fail("the sidebar lost its Clean row");
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    if (!waitFor([&] { return (intro = shown<IntroViewController>(window)) && buttonTitles(*intro).size() == 2; }))
        fail("the intro page does not offer the stored results");
    if (buttonTitles(*intro).at(0) != "New Scan" || !buttonTitles(*intro).at(1).startsWith("Show "))
        fail("the intro offers " + buttonTitles(*intro).join(", ").toStdString());
    korvel::finishKorvel();  // as Korvel ends: the background work finishes before the statics go
    std::printf("end to end: passed\n");
    return 0;
}
