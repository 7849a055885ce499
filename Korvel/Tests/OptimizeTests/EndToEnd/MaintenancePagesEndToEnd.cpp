// The TRIM and optimizer pages in Korvel's main window against a real daemon in user mode (run by
// storage-pages-end-to-end.sh, which sets up the folders, the session bus and the daemon, and runs this program as
// "korvel"). Each page is chosen in the sidebar by the keys and by the mouse and opened from its intro's button.
//   korvel (this program) --daemon DAEMON-EXECUTABLE --page trim|optimizer [--shots FOLDER] [--dark]
// TRIM: the screen shows the daemon's reading of fstrim.timer (without systemd: that TRIM is unavailable); a
// flip of the switch is either made (it is then flipped back, so the machine is left as it was) or refused with
// the alert, after which the page shows the daemon's state again. Optimizer: a login item and a user unit written
// into this run's own configuration folder are listed; the unit's switch goes to the daemon and comes back with
// its outcome; "Remove" deletes the entry.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/SettingCardItems.hpp"
#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OverlayViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Storage/Trim/TrimView.hpp"
#include "Korvel/Modules/Storage/Trim/TrimViewController.hpp"
#include "Korvel/New/ContentView.hpp"
#include "Korvel/New/Router.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "Korvel/Tests/EndToEnd/EndToEndSupport.hpp"
#include "KorvelKit/Daemon/DaemonClient.hpp"

namespace {

using namespace korvel;
namespace fs = std::filesystem;
namespace L = LocalizedString;
using State = TrimViewController::State;
using items::SettingCardViewItem;
using endtoend::fail;
using endtoend::shown;
using endtoend::waitFor;

QString shots;
void shoot(QWidget& window, const char* name) {
    if (shots.isEmpty()) return;
    QTest::qWait(700);  // let animations settle
    window.grab().save(QDir(shots).filePath(QString::fromLatin1(name) + ".png"));
}

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

/// Reaches the route by the keys from the monitor page, then by a click from the settings page.
void openFromSidebar(AppNavigationView& window, Router& router, AppRoute route, const char* name) {
    auto* sidebar = window.sidebar();
    if (!waitFor([&] { return sidebar->row(route) != nullptr; })) fail(std::string("the sidebar lists no ") + name + " row");
    router.navigate(AppRoute::monitor);
    sidebar->collectionView()->setFocus();
    for (int step = 0; step < 14 && router.route.get() != route; ++step) {
        QTest::keyClick(sidebar->collectionView(), Qt::Key_Down);
        QTest::qWait(50);
    }
    if (router.route.get() != route) fail(std::string("the keys do not reach ") + name);
    router.navigate(AppRoute::settings);
    if (!waitFor([&] { return sidebar->row(route) != nullptr; })) fail(std::string("the ") + name + " row went");
    SidebarItemView* row = sidebar->row(route);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    if (!waitFor([&] { return router.route.get() == route; })) fail(std::string("a click on ") + name + " does not open it");
}

void pressIntroButton(AppNavigationView& window, Router& router, const QString& title) {
    KorvelButtonView* button = nullptr;
    if (!waitFor([&] {
            button = shown<KorvelButtonView>(window.content()->currentPage(),
                                               [&](KorvelButtonView& b) { return b.title() == title; });
            return button != nullptr;
        }))
        fail("the intro shows no \"" + title.toStdString() + "\" button");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    if (!waitFor([&] { return router.path.get().size() == 1; })) fail("the intro's button opens nothing");
}

void runTrim(AppNavigationView& window, Router& router) {
    openFromSidebar(window, router, AppRoute::trim, "Trim");
    shoot(window, "trim-intro");
    pressIntroButton(window, router, QString::fromStdString(L::trimIntroShow()));
    TrimViewController* page = nullptr;
    if (!waitFor([&] { return (page = dynamic_cast<TrimViewController*>(window.content()->currentPage())) != nullptr; }))
        fail("the intro's button opens no TRIM screen");

    // The daemon's reading arrives a second after the page opened.
    const bool expected = DaemonClient::shared()->getTrimStatus();
    std::error_code noSystemd;
    const bool systemdRuns = std::filesystem::is_directory("/run/systemd/system", noSystemd);
    const State reading = !systemdRuns ? State::isUnavailable : expected ? State::isEnabled : State::isDisabled;
    if (!waitFor([&] { return page->state() == reading; }, 20))
        fail("the TRIM screen does not show the daemon's reading (state " +
             std::string(TrimViewController::rawValue(page->state())) + ")");
    if (!systemdRuns) {
        // Without systemd the timer never runs: the page says so and offers no switch.
        // The switch follows the state on the view's next update.
        if (!waitFor([&] { return !page->trimView()->switchButton()->isEnabled() && !page->trimView()->switchButton()->isOn(); }, 10))
            fail("without systemd the TRIM switch is on or usable");
        std::printf("end to end: systemd does not run here; TRIM is unavailable\n");
        shoot(window, "trim");
        return;
    }
    if (page->trimView()->switchButton()->isOn() != expected) fail("the switch does not show the daemon's state");
    std::printf("end to end: TRIM is %s (fstrim.timer)\n", expected ? "on" : "off");
    shoot(window, "trim");

    // A flip by the mouse: made, or refused with the alert.
    QvSwitch* toggle = page->trimView()->switchButton();
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    const State switching = expected ? State::isDisabling : State::isEnabling;
    if (page->state() != switching) fail("a click on the switch does not start a switch");
    if (!waitFor([&] { return !toggle->isEnabled(); }, 5)) fail("the switch stays usable while the daemon is asked");
    const State made = expected ? State::didDisable : State::didEnable;
    if (!waitFor([&] { return endtoend::shownBox() || page->state() == made; }, 40)) fail("the switch got no outcome");
    if (auto* alert = endtoend::shownBox()) {
        if (alert->informativeText() != QString::fromUtf8(TrimViewController::failureMessage))
            fail("the alert does not say what failed");
        std::printf("end to end: the daemon refused the switch: %s\n", alert->text().toStdString().c_str());
        shoot(window, "trim-refused");
        if (!shots.isEmpty()) alert->grab().save(QDir(shots).filePath(QStringLiteral("trim-alert.png")));
        QTest::keyClick(alert, Qt::Key_Return);
        if (!waitFor([&] { return page->state() == reading; }, 20)) fail("after the alert the page does not read again");
        if (toggle->isOn() != expected || !toggle->isEnabled()) fail("after the alert the switch is not as before");
    } else {
        std::printf("end to end: the daemon switched TRIM; switching it back\n");
        shoot(window, "trim-switched");
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        const State back = expected ? State::didEnable : State::didDisable;
        if (!waitFor([&] { return page->state() == back; }, 40)) fail("TRIM could not be switched back");
        if (DaemonClient::shared()->getTrimStatus() != expected) fail("TRIM is not as it was");
    }
}

SettingCardViewItem* settingCard(QWidget* page, const QString& title) {
    return shown<items::SettingCardViewItem>(page, [&](items::SettingCardViewItem& card) {
        return card.textField()->text() == title;
    });
}

void runOptimizer(AppNavigationView& window, Router& router) {
    // This run's own configuration folder (the script gives every run fresh folders).
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (!config) fail("XDG_CONFIG_HOME is not set");
    const fs::path entry = fs::path(config) / "autostart/korvel-e2e-notes.desktop";
    write(entry, "[Desktop Entry]\nType=Application\nName=Korvel Test Notes\nExec=/usr/bin/true --notes\n");
    write(fs::path(config) / "autostart/korvel-e2e-elsewhere.desktop",
          "[Desktop Entry]\nType=Application\nName=Korvel Elsewhere\nExec=/usr/bin/true\nOnlyShowIn=NoSuchDesktop;\n");
    write(fs::path(config) / "systemd/user/korvel-e2e-sleeper.service",
          "[Unit]\nDescription=Korvel test sleeper\n[Service]\nExecStart=/usr/bin/sleep infinity\n[Install]\nWantedBy=default.target\n");

    openFromSidebar(window, router, AppRoute::optimizer, "Optimizer");
    shoot(window, "optimizer-intro");
    pressIntroButton(window, router, QStringLiteral("Review Items"));
    QWidget* page = window.content()->currentPage();
    SettingCardViewItem* notes = nullptr;
    SettingCardViewItem* sleeper = nullptr;
    if (!waitFor([&] {
            page = window.content()->currentPage();
            notes = settingCard(page, QStringLiteral("Korvel Test Notes"));
            sleeper = settingCard(page, QStringLiteral("Korvel test sleeper"));
            return notes && sleeper;
        }))
        fail("the optimizer lists neither the login item nor the user's unit");
    if (settingCard(page, QStringLiteral("Korvel Elsewhere"))) fail("an entry for another desktop is listed");
    const QString subtitle = sleeper->data() ? sleeper->data()->subtitle.value_or(QString()) : QString();
    if (subtitle != "Background Item - korvel-e2e-sleeper.service") fail("the unit's card says " + subtitle.toStdString());
    std::printf("end to end: the optimizer lists %lld cards\n",
                static_cast<long long>(page->findChildren<items::SettingCardViewItem*>().size()));
    shoot(window, "optimizer");

    // The unit's switch goes to the daemon; its outcome comes back as a message and the switch is usable again.
    QvSwitch* toggle = sleeper->switchButton();
    const bool before = toggle->isOn();
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    MessageOverlayView* message = nullptr;
    if (!waitFor([&] { return (message = shown<MessageOverlayView>(window.content()->currentPage())) != nullptr; }, 40))
        fail("flipping the unit's switch tells nothing");
    const std::string said = message->titleLabel()->text().toStdString();
    std::printf("end to end: the switch said \"%s\"\n", said.c_str());
    shoot(window, "optimizer-switch");
    if (said.starts_with("Unable to update Korvel test sleeper")) {
        if (!waitFor([&] { return toggle->isEnabled() && toggle->isOn() == before; }, 10))
            fail("a refused switch does not come back");
    } else if (said != "Korvel test sleeper updated") {
        fail("unexpected message");
    }

    // Remove the login item: its entry goes and so does its card.
    if (!waitFor([&] { return shown<MessageOverlayView>(window.content()->currentPage()) == nullptr; }, 20))
        fail("the message does not go");
    notes = settingCard(window.content()->currentPage(), QStringLiteral("Korvel Test Notes"));
    if (!notes) fail("the login item's card went");
    QTest::mouseClick(notes->actionButton(), Qt::LeftButton);
    if (!waitFor([&] { return !fs::exists(entry); }, 20)) fail("Remove leaves the entry");
    if (!waitFor([&] { return settingCard(window.content()->currentPage(), QStringLiteral("Korvel Test Notes")) == nullptr; }, 20))
        fail("the removed item's card stays");
    shoot(window, "optimizer-removed");
}

}  // namespace

int main(int argc, char** argv) {
    bool dark = false;
    std::string daemon, pageName;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--shots" && i + 1 < argc) shots = QString::fromLocal8Bit(argv[++i]);
        if (argument == "--daemon" && i + 1 < argc) daemon = argv[++i];
        if (argument == "--page" && i + 1 < argc) pageName = argv[++i];
        if (argument == "--dark") dark = true;
    }
    if (daemon.empty() || (pageName != "trim" && pageName != "optimizer"))
        fail("usage: korvel --daemon DAEMON-EXECUTABLE --page trim|optimizer [--shots FOLDER] [--dark]");
    // The buttons in the style Korvel sets, so that the screenshots show what the user sees.
    endtoend::PageProgram program(argc, argv, [] { return new brenlow::ControlStyle; });
    auto client = endtoend::connectToDaemon(daemon);
    auto& router = Router::shared();
    const auto mainWindow = endtoend::openMainWindow({.size = {1180, 820}, .dark = dark, .defaults = appDefaults()});
    AppNavigationView& window = *mainWindow;
    if (pageName == "trim")
        runTrim(window, router);
    else
        runOptimizer(window, router);
    return endtoend::passed();
}
