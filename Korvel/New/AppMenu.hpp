#pragma once

#include <QKeySequence>
#include <QList>

#include <functional>
#include <memory>
#include <string>

class QAbstractButton;
class QMenu;
class QWidget;

namespace korvel {

/// The main menu. Linux windows of this program draw their own title bar, so the menu opens from a button at
/// the trailing end of the toolbar; its shortcuts are installed on the main window. Quit and Close act 0.1 s
/// after the menu closed. GUI thread only.
class AppMenu {
public:
    /// The web pages opened from the menu (settings of the product).
    static constexpr const char* websiteAddress = "https://korvel.brenlow.org";
    static constexpr const char* supportAddress = "https://korvel.brenlow.org/support";

    /// The application, Window and Help menus, in that order, as submenus of a new menu. The Window menu names
    /// what its items do to this window now (Maximize or Restore, Full Screen or Leave Full Screen).
    static QMenu* buildMainMenu(QWidget* window, QWidget* parent = nullptr);
    /// The toolbar button that opens the main menu.
    static QAbstractButton* makeMenuButton(QWidget* window);
    /// Installs the menu's shortcuts on the window.
    static void installShortcuts(QWidget* window);

    /// The about window, with this program's icon, name, version, texts and acknowledgements.
    static void showAbout();
    static void showSettings();
    /// "Hide Korvel" (Ctrl+H): the window is minimised, as hiding a program means on this desktop.
    static void hide(QWidget* window);
    static constexpr const char* hideShortcut = "Ctrl+H";
    /// Full Screen's keys: F11 first (what the menu shows), then the desktop's own (`desktopKeys`, which Qt leaves
    /// empty under a bare X11 session).
    static QList<QKeySequence> fullScreenKeys(QList<QKeySequence> desktopKeys = QKeySequence::keyBindings(QKeySequence::FullScreen));
    static void quit();
    static void close(QWidget* window);
    static void openWebsite();
    /// The "Report A Problem" flow: explanation, save dialog, then the archive built off the GUI thread. A second
    /// request while one runs is ignored.
    static void reportAProblem(QWidget* window);
    static bool isExportRunning();
    /// "Export System Report…": the report collected off the GUI thread, then the save dialog and the PDF.
    static void exportSystemReport(QWidget* window);
};

}  // namespace korvel
