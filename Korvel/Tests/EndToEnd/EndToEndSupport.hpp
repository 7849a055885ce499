#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

class QMessageBox;
class QStyle;

namespace platform {
class QtMainExecutor;
class UserDefaults;
}  // namespace platform

namespace korvel {
enum class AppRoute;
class AppNavigationView;
class DaemonClient;
class GroupedResultsViewController;
class IntroViewController;
class KorvelButtonView;
}  // namespace korvel

/// What the end-to-end page programs share: they run our pages in the real window against a daemon, print
/// their steps, and end with status 1 and a "FAILED:" line at the first thing that is not as expected. Their
/// scripts (session.sh) check how each program ended.
namespace korvel::endtoend {

/// How long a step may take before the run fails: the machines that run the suite are busy.
inline constexpr int patienceSeconds = 120;

[[noreturn]] void fail(const std::string& what);

/// The page program's end on success: the background work finishes as when Korvel ends (before the statics
/// go), then "end to end: passed". Gives the status 0, for main to return.
int passed();

/// Runs the event loop until `done` holds (true) or `seconds` have passed (false).
bool waitFor(const std::function<bool()>& done, int seconds = patienceSeconds);

/// The start-up of a page program, as Korvel's own: Qt's Fusion style (the same on every machine), the
/// application, the logger under Korvel's identity and the main queue on Qt's event loop. Where `style` is given,
/// the style it makes is set once the application is made, in place of Fusion (a style set before the
/// application has no owner, and one replaced later would be left behind). Lives as long as main.
class PageProgram {
public:
    explicit PageProgram(int& argc, char** argv, const std::function<QStyle*()>& style = {});
    ~PageProgram();

    /// The light or dark palette, with a fixed appearance of the same kind, so that nothing of the machine's own
    /// appearance shows (the main window's theme manager takes over once it is asked for a theme).
    static void useAppearance(bool dark);

private:
    static int& fusionFirst(int& argc, bool fusion);
    QApplication app_;
    std::shared_ptr<platform::QtMainExecutor> executor_;
};

/// Points the program at the run's daemon in user mode (DAEMON is its executable) and waits until it answers
/// as a compatible one; the run fails when it does not.
std::shared_ptr<DaemonClient> connectToDaemon(const std::string& daemon);

struct MainWindowOptions {
    QSize size{1280, 820};
    /// The theme the window's theme manager is given before the window shows (dark or light); none: not asked.
    std::optional<bool> dark;
    /// Where the window keeps its settings; a domain of the test's own unless given (the run's home is private).
    std::shared_ptr<platform::UserDefaults> defaults;
};

/// Korvel's main window over every registered page, shown; the run fails unless it is exposed.
std::unique_ptr<AppNavigationView> openMainWindow(const MainWindowOptions& options = {});

/// Clicks the sidebar row of `route` once it is listed; the run fails when it is not (`name` is the row's, for the
/// message).
void clickSidebarRow(AppNavigationView& window, AppRoute route, const std::string& name);

/// The shown widgets of C++ type `T` below `root`. By C++ type: not every page class carries Qt's meta-object,
/// so qobject_cast cannot tell them apart.
template <class T>
std::vector<T*> allShown(QWidget* root) {
    std::vector<T*> found;
    if (!root) return found;
    for (auto* widget : root->findChildren<QWidget*>())
        if (auto* match = dynamic_cast<T*>(widget); match && widget->isVisible()) found.push_back(match);
    return found;
}

/// The first shown widget of C++ type `T` below `root` that `accept` takes (any, without it), or null.
template <class T>
T* shown(QWidget* root, const std::function<bool(T&)>& accept = {}) {
    for (auto* match : allShown<T>(root))
        if (!accept || accept(*match)) return match;
    return nullptr;
}

template <class T>
T* shown(QWidget& root, const std::function<bool(T&)>& accept = {}) {
    return shown<T>(&root, accept);
}

/// How many widgets of class `T` below `root` are shown.
template <class T>
int shownCount(QWidget& root) {
    return static_cast<int>(allShown<T>(&root).size());
}

/// Whether a shown label below `root` reads exactly `text`.
bool showsText(QWidget& root, const std::string& text);

/// A shown message box among the top-level windows that `wanted` takes (any, without it), or null.
QMessageBox* shownBox(const std::function<bool(QMessageBox&)>& wanted = {});

/// The intro page's action button titled `title`, or null.
KorvelButtonView* introButton(IntroViewController& intro, const QString& title);

/// The titles of the intro page's action buttons, in their order.
QStringList introButtonTitles(IntroViewController& intro);

/// Opens a maintenance tool's intro page by a click on its sidebar row (`name`); the run fails when it does not show.
IntroViewController* openIntro(AppNavigationView& window, AppRoute route, const std::string& name);

/// Presses the intro page's button titled `title` once it offers one, and gives the results page once it shows;
/// the run fails otherwise.
GroupedResultsViewController* openResults(AppNavigationView& window, IntroViewController& intro, const QString& title);

/// Leaves for the dashboard and opens a maintenance tool again from its sidebar row (`name`): its intro page must
/// offer "New Scan" and then its stored results (a button whose title begins with `stored`).
void expectStoredResultsOffered(AppNavigationView& window, AppRoute route, const std::string& name, const QString& stored);

/// Deletes what is ticked in `browser` as the user does: the delete sheet's button, then the button of the
/// confirmation whose title `wanted` takes. The run fails where the sheet, the confirmation or the button does
/// not come; `tool` names the page in the messages. Gives the title of the button pressed.
QString deleteTicked(GroupedResultsViewController& browser, const std::function<bool(const QString&)>& wanted,
                     const std::string& tool);

}  // namespace korvel::endtoend
