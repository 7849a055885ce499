/*
 * Starts the application's real window against a daemon and works it with simulated clicks, for
 * end-to-end test programs. A program makes a PageProgram first, sets the appearance, connects to
 * the daemon, opens the main window and then calls the page helpers, ending with passed. Nearly
 * every step polls through waitFor, which keeps the event loop running, and a step that does not
 * come about ends the process through fail. The helpers return plain pointers to widgets they
 * found and do not own, so these are good only while the window keeps those widgets.
 */
#include "Korvel/Tests/EndToEnd/EndToEndSupport.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/General/AppDelegate.hpp"
#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/LoginItemDeleteView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"
#include "Korvel/New/ContentView.hpp"
#include "Korvel/New/PageFactory.hpp"
#include "Korvel/New/Router.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelKit/Daemon/DaemonClient.hpp"
#include "KorvelKit/Daemon/DaemonEndpoint.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace korvel::endtoend {

// Does not come back to the caller, which is why the helpers use a pointer straight after a failed
// wait would have ended here. std::exit skips the destructors of local objects, so an open window
// or the PageProgram is not torn down on this path.
void fail(const std::string& what) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    std::fflush(stderr);
    std::exit(1);
}

// Shuts the application down before reporting success, while the caller's window and PageProgram
// still exist. The result is meant as main's return value.
int passed() {
    finishKorvel();
    std::printf("end to end: passed\n");
    std::fflush(stdout);
    return 0;
}

// The condition is tested before the clock, so one that already holds returns at once, and one
// that comes true during the last pause still counts. It runs about every 50 ms and must bear
// being called repeatedly. Callers often assign the widget they seek inside it, which leaves the
// last value found in their variable.
bool waitFor(const std::function<bool()>& done, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Waits by processing events; a plain sleep would freeze the window whose change is
        // awaited.
        QTest::qWait(50);
    }
    return true;
}

// Called from app_'s initialiser, because the constructor body would be too late. It passes argc
// on by reference since QApplication keeps that reference for its whole life.
int& PageProgram::fusionFirst(int& argc, bool fusion) {
    // Set before the application is made, so that no widget is polished in another style first.
    if (fusion) QApplication::setStyle("Fusion");
    return argc;
}

PageProgram::PageProgram(int& argc, char** argv, const std::function<QStyle*()>& style)
    : app_(fusionFirst(argc, !style), argv) {
    // A style passed in is created only now, with the application in place; without one, Fusion
    // was already chosen above.
    if (style) QApplication::setStyle(style());
    brenlow::AppLogger::configure("org.brenlow.Korvel", "app");
    executor_ = platform::QtMainExecutor::install();
}

PageProgram::~PageProgram() = default;

void PageProgram::useAppearance(bool dark) {
    QApplication::setPalette(KorvelThemeManager::palette(dark));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    // The choice is set while the source is still held here, as the next line moves it into the
    // service.
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
}

// Chooses the user-session endpoint before making the client, then waits up to 60 seconds for a
// compatible daemon.
std::shared_ptr<DaemonClient> connectToDaemon(const std::string& daemon) {
    DaemonEndpoint::setCurrent(DaemonEndpoint::userSession(daemon));
    auto client = DaemonClient::makeShared(MonitorAppIdentity::daemonMachServiceIdentifier(MonitorAppIdentity::isDebugBuild()));
    // An exception counts as "not yet", so a daemon that is still starting is simply asked again.
    // One that answers but stays incompatible ends in the same failure.
    if (!waitFor([&] {
            try {
                return client->isCompatible();
            } catch (...) {
                return false;
            }
        }, 60))
        fail("the daemon does not answer");
    return client;
}

// The caller owns the window and must keep it while using widgets found in it. An unset
// options.dark leaves the theme alone, which differs from false, which sets the light one.
std::unique_ptr<AppNavigationView> openMainWindow(const MainWindowOptions& options) {
    registerPages(PageFactory::shared());
    auto defaults = options.defaults ? options.defaults : std::make_shared<platform::UserDefaults>("org.brenlow.Korvel.e2e");
    auto window = std::make_unique<AppNavigationView>(Router::shared(), PageFactory::shared(), defaults);
    // The window's theme manager decides the appearance (the test's home is private, so storing it is harmless).
    if (options.dark)
        KorvelThemeManager::shared().setTheme(*options.dark ? KorvelThemeManager::Theme::dark : KorvelThemeManager::Theme::light);
    window->resize(options.size);
    window->show();
    // Simulated clicks need a window that is really on screen, so nothing is handed back before it
    // is exposed.
    if (!QTest::qWaitForWindowExposed(window.get())) fail("the window was not shown");
    return window;
}

// Returns right after the click without waiting for the page; callers wait for what they expect to
// appear.
void clickSidebarRow(AppNavigationView& window, AppRoute route, const std::string& name) {
    SidebarItemView* row = nullptr;
    if (!waitFor([&] { return (row = window.sidebar()->row(route)) != nullptr; }, 20)) fail("the sidebar has no " + name + " row");
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
}

// Compares the whole text, so a label that merely contains the wanted words does not match.
bool showsText(QWidget& root, const std::string& text) {
    const QString wanted = QString::fromStdString(text);
    return shown<QLabel>(root, [&](QLabel& label) { return label.text() == wanted; }) != nullptr;
}

// An empty filter accepts whichever visible message box is found first. Hidden boxes are passed
// over, as they can remain among the top-level widgets.
QMessageBox* shownBox(const std::function<bool(QMessageBox&)>& wanted) {
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && (!wanted || wanted(*box))) return box;
    return nullptr;
}

// A button without a title matches nothing, not even an empty string.
KorvelButtonView* introButton(IntroViewController& intro, const QString& title) {
    for (auto* view : IntroViewController::arrangedSubviews(intro.actionStackView()))
        if (auto* button = dynamic_cast<KorvelButtonView*>(view); button && button->title() == title) return button;
    return nullptr;
}

// Titles keep the order of the stack, and an untitled button adds an empty string, so the list's
// size is the number of buttons.
QStringList introButtonTitles(IntroViewController& intro) {
    QStringList titles;
    for (auto* view : IntroViewController::arrangedSubviews(intro.actionStackView()))
        if (auto* button = dynamic_cast<KorvelButtonView*>(view)) titles << button->title().value_or(QString());
    return titles;
}

IntroViewController* openIntro(AppNavigationView& window, AppRoute route, const std::string& name) {
    clickSidebarRow(window, route, name);
    IntroViewController* intro = nullptr;
    if (!waitFor([&] { return (intro = shown<IntroViewController>(window)) != nullptr; }))
        fail("the " + name + " intro page did not open");
    return intro;
}

// The title must match exactly. If no such button turns up in time, the failure lists the titles
// on offer at that moment.
GroupedResultsViewController* openResults(AppNavigationView& window, IntroViewController& intro, const QString& title) {
    KorvelButtonView* button = nullptr;
    if (!waitFor([&] { return (button = introButton(intro, title)) != nullptr; }))
        fail("the intro offers " + introButtonTitles(intro).join(", ").toStdString() + ", no " + title.toStdString());
    QTest::mouseClick(button, Qt::LeftButton);
    GroupedResultsViewController* browser = nullptr;
    if (!waitFor([&] { return (browser = shown<GroupedResultsViewController>(window)) != nullptr; }))
        fail("the results page did not open");
    return browser;
}

void expectStoredResultsOffered(AppNavigationView& window, AppRoute route, const std::string& name, const QString& stored) {
    // Goes to the dashboard first, so that the click on the tool's row opens its page afresh.
    Router::shared().navigate(AppRoute::dashboard);
    clickSidebarRow(window, route, name);
    IntroViewController* intro = nullptr;
    // The page may appear before its second button does, so the wait covers both. The assignment
    // comes first and guards the dereference after it.
    if (!waitFor([&] { return (intro = shown<IntroViewController>(window)) && introButtonTitles(*intro).size() == 2; }))
        fail("the intro page does not offer the stored results");
    const QStringList titles = introButtonTitles(*intro);
    // The order counts: the scan button first, then the stored results, whose title may continue
    // after the given beginning.
    if (titles.at(0) != "New Scan" || !titles.at(1).startsWith(stored))
        fail("the intro offers " + titles.join(", ").toStdString());
}

// Confirms a deletion in two stages, the sheet and then the message box, and returns the title of
// the button pressed. It does not wait for the deletion itself, which is left to the caller.
QString deleteTicked(GroupedResultsViewController& browser, const std::function<bool(const QString&)>& wanted,
                     const std::string& tool) {
    LoginItemDeleteView* sheet = nullptr;
    if (!waitFor([&] { return (sheet = browser.deleteView()) && sheet->isVisible() && browser.isSheetPresented(); }))
        fail("the " + tool + " delete sheet did not come up");
    QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
    QMessageBox* confirm = nullptr;
    if (!waitFor([&] { return (confirm = shownBox()) != nullptr; })) fail("the " + tool + " asked no confirmation");
    QPushButton* press = nullptr;
    QStringList offered;
    // Runs through all the buttons even after a match, so the failure message can list every one;
    // if several match, the last is pressed.
    for (auto* button : confirm->findChildren<QPushButton*>()) {
        offered << button->text();
        if (wanted(button->text())) press = button;
    }
    if (!press) fail("the " + tool + " confirmation offers no such Delete button, only " + offered.join(", ").toStdString());
    // The text is copied before the click, since answering the box may destroy it along with its
    // buttons.
    const QString title = press->text();
    QTest::mouseClick(press, Qt::LeftButton);
    return title;
}

}  // namespace korvel::endtoend
