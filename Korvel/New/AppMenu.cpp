/*
 * Builds the program's main menu, binds the same commands to keys on the window, and carries them
 * out. The toolbar button builds a fresh menu for each click, while the shortcuts live as long as
 * the window, so both routes end in the same static methods. Window commands hold a guarded
 * pointer, because they can run after the window is gone. Saving the logs goes from an explanation
 * through a file dialog to a background job, and one atomic flag keeps a second job from starting
 * meanwhile.
 */
#include "Korvel/New/AppMenu.hpp"

#include <QDate>
#include <QFile>
#include <QIcon>

#include "BrenlowProduct/About/AboutView.hpp"
#include "BrenlowProduct/Updates/Updater.hpp"

#include <atomic>
#include <filesystem>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QUrl>

#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "BrenlowFoundation/Extensions/MainQueueDelay.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Report/SystemReportManager.hpp"
#include "Korvel/New/Coordinator/ShellScheduler.hpp"
#include "Korvel/New/LogArchive.hpp"
#include "Korvel/New/Router.hpp"
#include "Platform/UI/Views/FocusRing.hpp"
#include "Platform/UI/Views/PlainText.hpp"
#include "BrenlowCore/Controls/Dialogs.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {

// True only while an archive is being written: saveLogs sets it once a destination is chosen, and
// its completion callback clears it. Open dialogs before that point do not count as running.
std::atomic<bool> exportRunning{false};

QString q(const std::string& text) { return QString::fromStdString(text); }

QString applicationName() { return q(brenlow::Bundle::main().bundleName().value_or("App")); }


/// The toolbar's menu button: three short rounded lines, with the strip buttons' hover and press fill.
class MenuButton final : public QAbstractButton {
public:
    explicit MenuButton(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setFixedSize(28, 28);
        // Makes Qt repaint the button when the pointer enters or leaves; paintEvent reads
        // underMouse() and would otherwise keep showing the old fill.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::ArrowCursor);
        // Reached by Tab like the strip's other buttons; Space opens the menu.
        setFocusPolicy(Qt::TabFocus);
        platform::KeyboardFocusRing::attach(this, 6);
    }
    QSize sizeHint() const override { return {28, 28}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = palette().color(QPalette::WindowText);
        // A press takes precedence over hover, so a held button has the stronger fill of 0.16
        // instead of 0.08. The fill derives from the text colour and so follows the palette.
        if (underMouse() || isDown()) {
            QColor fill = ink;
            fill.setAlphaF(isDown() ? 0.16 : 0.08);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 6, 6);
            p.fillPath(shape, fill);
        }
        QPen pen(ink, 1.8, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // With i from -1 to 1 the lines lie at y = 9, 14 and 19, and run from x = 8.5 to 19.5,
        // which centres them in the fixed 28 by 28 square. Changing that size means changing these
        // numbers too.
        for (int i = -1; i <= 1; ++i) p.drawLine(QPointF(8.5, 14 + i * 5), QPointF(19.5, 14 + i * 5));
    }
};

}  // namespace

// The result belongs to parent; with a null parent the caller has to delete it. Shortcuts set on
// these actions exist only as long as the menu does, so installShortcuts binds the keys
// separately, and a changed key must be changed in both places.
QMenu* AppMenu::buildMainMenu(QWidget* window, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setTitle("MainMenu");
    const QString name = applicationName();
    // Becomes null when the window is destroyed, which the actions check when they are triggered.
    QPointer<QWidget> target = window;

    // Services, Hide Others and Show All are left out: the desktop has no services menu, and a program here
    // does not hide or show other programs' windows. Hiding this program is minimising its window.
    QMenu* app = menu->addMenu(name);
    app->addAction("About " + name, [] { showAbout(); });
    app->addSeparator();
    app->addAction("Settings…", [] { showSettings(); })->setShortcut(QKeySequence("Ctrl+,"));
    brenlow::Updater& updater = brenlow::Updater::shared();
    app->addAction(q(L::appMenuCheckForUpdates()), [&updater] { updater.checkForUpdates(); });
    app->addSeparator();
    app->addAction("Hide " + name, [target] { hide(target); })->setShortcut(QKeySequence(hideShortcut));
    app->addSeparator();
    app->addAction("Quit " + name, [] { quit(); })->setShortcut(QKeySequence::Quit);

    // No Edit menu: the text fields have their own shortcuts and context menus, and nothing else here edits.
    QMenu* windows = menu->addMenu("Window");
    windows->addAction("Close", [target] { close(target); })->setShortcut(QKeySequence("Ctrl+W"));
    windows->addAction("Minimize", [target] {
        if (target) target->showMinimized();
    })->setShortcut(QKeySequence("Ctrl+M"));
    // The label is fixed when the menu is built, but the action looks at the window's state again
    // when triggered. A menu kept for longer could therefore show a label that no longer fits;
    // makeMenuButton avoids this by building one per click.
    const bool maximized = target && target->isMaximized();
    windows->addAction(maximized ? "Restore" : "Maximize", [target] {
        if (target) target->isMaximized() ? target->showNormal() : target->showMaximized();
    });
    windows->addSeparator();
    const bool fullScreen = target && target->isFullScreen();
    windows->addAction(fullScreen ? "Leave Full Screen" : "Full Screen", [target] {
        if (target) target->isFullScreen() ? target->showNormal() : target->showFullScreen();
    })->setShortcuts(fullScreenKeys());

    QMenu* help = menu->addMenu("Help");
    help->addAction(q(L::appMenuOpenWebsite()), [] { openWebsite(); });
    help->addAction(q(L::appMenuReportProblem()), [target] { reportAProblem(target); });
    help->addSeparator();
    help->addAction(q(L::appMenuExportSystemReport()), [target] { exportSystemReport(target); })
        ->setShortcut(QKeySequence("Ctrl+Shift+R"));
    return menu;
}

// The button is returned without a parent, so whoever places it takes ownership.
QAbstractButton* AppMenu::makeMenuButton(QWidget* window) {
    auto* button = new MenuButton;
    button->setAccessibleName("MainMenu");
    QPointer<QWidget> target = window;
    QObject::connect(button, &QAbstractButton::clicked, button, [button, target] {
        QMenu* menu = buildMainMenu(target, button);
        // The menu is a child of the button, so without this each click would leave another closed
        // menu behind until the button itself is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Lines up the menu's right edge with the button's, 4 pixels below it: with a menu 200
        // wide and the button 28 wide, x starts at -172. popup() returns at once, so the menu must
        // outlive this handler.
        menu->popup(button->mapToGlobal(QPoint(button->width() - menu->sizeHint().width(), button->height() + 4)));
    });
    return button;
}

void AppMenu::installShortcuts(QWidget* window) {
    QPointer<QWidget> target = window;
    // The window is both parent of the shortcut and context of the connection, so both end with
    // it. Each call makes one shortcut object that may carry several keys for the same action.
    auto add = [window](const QList<QKeySequence>& keys, std::function<void()> action) {
        auto* shortcut = new QShortcut(window);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, std::move(action));
    };
    add({QKeySequence("Ctrl+,")}, [] { showSettings(); });
    add(QKeySequence::keyBindings(QKeySequence::Quit), [] { quit(); });
    add({QKeySequence("Ctrl+W")}, [target] { close(target); });
    add({QKeySequence("Ctrl+M")}, [target] {
        if (target) target->showMinimized();
    });
    add({QKeySequence(hideShortcut)}, [target] { hide(target); });
    add({QKeySequence("Ctrl+Shift+R")}, [target] { exportSystemReport(target); });
    add(fullScreenKeys(), [target] {
        if (target) target->isFullScreen() ? target->showNormal() : target->showFullScreen();
    });
}

QList<QKeySequence> AppMenu::fullScreenKeys(QList<QKeySequence> desktopKeys) {
    // Removing F11 before prepending it keeps it from appearing twice: a desktop list of Meta+F,
    // F11 becomes F11, Meta+F, and an empty list becomes F11 alone.
    desktopKeys.removeAll(QKeySequence(Qt::Key_F11));
    desktopKeys.prepend(QKeySequence(Qt::Key_F11));
    return desktopKeys;
}

void AppMenu::showAbout() {
    auto& controller = brenlow::AboutWindowController::shared();
    // Registered before the window is shown. The content is put together when the provider is
    // called, so the year in the legal notice is that of the call.
    controller.setContentProvider([] {
        const auto& bundle = brenlow::Bundle::main();
        brenlow::AboutContent content;
        content.appIcon = QIcon(QStringLiteral(":/korvel/app/org.brenlow.Korvel.svg"));
        content.bundleName = bundle.bundleName();
        content.shortVersion = bundle.textValue("CFBundleShortVersionString");
        content.build = bundle.textValue("CFBundleVersion");
        content.creditText = L::aboutCredit();
        content.legalNotice = L::aboutLegalNotice(std::to_string(QDate::currentDate().year()));
        // Placeholders are passed in place of the version and build, which yields a localized
        // format instead of a finished text.
        content.versionFormat = L::aboutVersion("%1", "%2");
        content.acknowledgementsTitle = L::aboutAcknowledgements();
        content.visitWebsiteTitle = L::aboutVisitWebsite();
        const QString acknowledgements = QStringLiteral(":/korvel/about/Acknowledgements.md");
        // Without the resource the path keeps its default value.
        if (QFile::exists(acknowledgements)) content.acknowledgementsPath = acknowledgements;
        content.openWebsite = [] { openWebsite(); };
        return content;
    });
    controller.showAbout();
}

void AppMenu::showSettings() { Router::shared().navigate(AppRoute::settings); }

void AppMenu::hide(QWidget* window) {
    if (window) window->showMinimized();
}

void AppMenu::quit() {
    brenlow::asyncOnMainAfter(0.1, [] { QApplication::quit(); });
}

void AppMenu::close(QWidget* window) {
    // The window may be destroyed during the 0.1 s delay; the guarded pointer then makes the
    // delayed call do nothing.
    QPointer<QWidget> target = window;
    brenlow::asyncOnMainAfter(0.1, [target] {
        if (target) target->close();
    });
}

void AppMenu::openWebsite() { QDesktopServices::openUrl(QUrl(websiteAddress)); }

void AppMenu::exportSystemReport(QWidget* window) { SystemReportManager::shared().exportReport(window); }

bool AppMenu::isExportRunning() { return exportRunning.load(); }

namespace {

// After "Save Logs": where to save them, then the archive is written off the GUI thread and the outcome told.
void saveLogs(QWidget* window) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The desktop location can be empty or name a folder that does not exist; the save dialog then
    // starts in the home folder.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    const QString chosen = QFileDialog::getSaveFileName(window, q(L::appMenuSaveLogs()),
                                                        folder + "/" + LogArchive::archiveName, "ZIP (*.zip)");
    // An empty name means the dialog was cancelled. Returning before the flag is taken leaves
    // nothing to reset.
    if (chosen.isEmpty()) return;
    // Tests and takes the flag in one step. If two save dialogs were confirmed, the first exchange
    // returns false and goes on; the second returns true and stops here without a message.
    if (exportRunning.exchange(true)) return;

    const std::filesystem::path destination = chosen.toStdString();
    // Carries the result from the background callback to the completion callback, both of which
    // share ownership of it. An empty string means success.
    auto failure = std::make_shared<std::string>();
    QPointer<QWidget> target = window;
    ShellScheduler::program().background(
        [destination, failure] {
            try {
                LogArchive::exportTo(destination);
            } catch (const std::exception& error) {
                *failure = error.what();
                // An exception with an empty message would otherwise be reported as a successful
                // export.
                if (failure->empty()) *failure = "unknown error";
            }
        },
        [failure, target] {
            // Cleared before either dialog opens, on success and failure alike, so a new export
            // can start while the outcome is still on screen.
            exportRunning = false;
            if (!failure->empty()) {
                brenlow::AppLogger::error("Log export failed: " + *failure);
                // The failure names files and folders: the box shows it as plain text.
                brenlow::dialogs::inform(target, {QMessageBox::Information, q(L::generalErrorOccurred()),
                                                  q(L::appMenuSaveLogsError(*failure))});
                return;
            }
            brenlow::dialogs::ask(target,
                                  {QMessageBox::Information, q(L::appMenuLogsSaved()), q(L::appMenuSaveLogsSuccess())},
                                  {{q(L::appMenuVisitSupport()), QMessageBox::AcceptRole},
                                   {q(L::generalCancel()), QMessageBox::RejectRole}},
                                  [](std::size_t chosen) {
                                      // The index follows the order of the buttons listed above: 0
                                      // is the support page, 1 is cancel.
                                      if (chosen == 0) QDesktopServices::openUrl(QUrl(AppMenu::supportAddress));
                                  });
        });
}

}  // namespace

void AppMenu::reportAProblem(QWidget* window) {
    if (exportRunning.load()) return;
    QPointer<QWidget> target = window;
    brenlow::dialogs::ask(window,
                          {QMessageBox::Information, q(L::appMenuReportProblem()), q(L::appMenuReportProblemMessage())},
                          {{q(L::appMenuSaveLogs()), QMessageBox::AcceptRole},
                           {q(L::generalCancel()), QMessageBox::RejectRole}},
                          [target](std::size_t chosen) {
                              // Checked again because another export may have started while this
                              // question was open. The exchange in saveLogs still has the final
                              // say, since its file dialog leaves a further gap.
                              if (chosen == 0 && !exportRunning.load()) saveLogs(target);
                          });
}

}  // namespace korvel
