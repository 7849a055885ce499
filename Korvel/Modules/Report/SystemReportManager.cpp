/*
 * Turns a collected system report into a PDF on disk and walks the user through the result. Both
 * GUI flows have the same shape: a background function does the slow work and leaves its result in
 * a shared_ptr, then a completion function reads it and opens the dialogs. Windows are held in
 * QPointers across that gap, because they may be destroyed meanwhile. Files are made through
 * write(), which renders under a lock and then replaces the destination. The lambdas capture this,
 * so the manager has to outlive the work it has started.
 */
#include "Korvel/Modules/Report/SystemReportManager.hpp"

#include <algorithm>

#include <QDir>
#include <QPointer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include "BrenlowCore/Controls/Dialogs.hpp"
#include "BrenlowFoundation/FileSystem/SmallHelpers.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Report/SystemReportProgressWindow.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Platform/Core/AtomicFile.hpp"
#include "Platform/Core/KnownFolders.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

// what() carries a text meant for the user, since the flows below put it into their alerts.
SystemReportRenderError::SystemReportRenderError() : std::runtime_error(L::systemReportPdfFailed()) {}

// The lambdas capture nothing from this function, so the copy that a manager keeps works on its
// own.
SystemReportManager::Environment SystemReportManager::Environment::program() {
    Environment environment;
    environment.scheduler = ShellScheduler::program();
    environment.desktop = platform::DesktopActions::system();
    environment.chooseDestination = [](QWidget* window, const std::string& title, const std::string& message,
                                       const std::string& fileName) -> std::optional<std::filesystem::path> {
        // The Documents location can be empty, or name a folder that does not exist; the home
        // folder is then the starting point.
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
        QFileDialog dialog(window, q(title), folder);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter("PDF (*.pdf)");
        // The suffix is added when the user types a name without one: "report" comes back as
        // "report.pdf".
        dialog.setDefaultSuffix("pdf");
        dialog.setToolTip(q(message));
        dialog.setAccessibleDescription(q(message));
        dialog.selectFile(q(fileName));
        // exec() runs its own event loop, so other GUI events, a second export request among them,
        // arrive while this dialog is open. Cancelling and an empty selection both come back as no
        // path.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return std::filesystem::path(dialog.selectedFiles().front().toStdString());
    };
    // The messages name files and folders: the dialogs show them as plain text.
    environment.showErrorAlert = [](QWidget* window, const std::string& title, const std::string& message,
                                    std::function<void()> dismissed) {
        brenlow::dialogs::inform(window, QMessageBox::Critical, q(title), q(message), {}, std::move(dismissed));
    };
    environment.showNoticeAlert = [](QWidget* window, const std::string& title, const std::string& message,
                                     std::function<void()> dismissed) {
        brenlow::dialogs::inform(window, QMessageBox::Information, q(title), q(message), {}, std::move(dismissed));
    };
    // The answer arrives as the position of the button in the list below, so the order of the
    // buttons and the mapping in the callback have to change together: 0 opens, 1 shows in the
    // file manager, and everything else, the third button included, means done.
    environment.askAfterGenerated = [](QWidget* window, std::function<void(GeneratedAnswer)> answered) {
        brenlow::dialogs::ask(window,
                              {QMessageBox::Information, q(L::systemReportGeneratedTitle()),
                               q(L::systemReportGeneratedMessage())},
                              {{q(L::systemReportOpen()), QMessageBox::AcceptRole},
                               {q(L::generalActionShowInFinder()), QMessageBox::ActionRole},
                               {q(L::generalActionDone()), QMessageBox::RejectRole}},
                              [answered = std::move(answered)](std::size_t chosen) {
                                  answered(chosen == 0   ? GeneratedAnswer::openReport
                                           : chosen == 1 ? GeneratedAnswer::showInFileManager
                                                         : GeneratedAnswer::done);
                              });
    };
    // Reads the shared inventory store, so it has to be called on the GUI thread.
    environment.modelIdentifier = [] { return SystemInventoryStore::shared().snapshot.get().machine.modelIdentifier; };
    environment.temporaryFolder = platform::KnownFolders().temporary();
    return environment;
}

SystemReportManager::SystemReportManager(std::unique_ptr<SystemReportCollector> collector, Environment environment)
    : collector_(std::move(collector)), environment_(std::move(environment)) {}

// The static local is built once even when several threads make the first call together, as C++
// guarantees.
SystemReportManager& SystemReportManager::shared() {
    static SystemReportManager manager(std::make_unique<SystemReportCollector>(), Environment::program());
    return manager;
}

// Takes the model and the moment as arguments, so the same input gives the same name. The result
// is built from a fixed prefix, the model, the moment and the suffix; just the model is ever
// shortened.
std::string SystemReportManager::defaultFileName(const std::optional<std::string>& modelIdentifier,
                                                 const QDateTime& now) {
    // A missing identifier and an empty one are treated alike.
    std::string model = modelIdentifier && !modelIdentifier->empty() ? *modelIdentifier : "Computer";
    // Commas are replaced before the general clean-up: "Model12,3" becomes "Model12-3".
    std::replace(model.begin(), model.end(), ',', '-');
    model = brenlow::fileNameComponent(std::move(model));
    const std::string moment = now.toString("yyyy-MM-dd_HHmmss").toStdString();
    const std::string prefix = "SystemReport_", suffix = ".pdf";
    // A file name has at most 255 bytes: a longer model is cut where a character begins.
    const std::size_t room = fileNameLimit - prefix.size() - 1 - moment.size() - suffix.size();
    // With a prefix of 13 bytes, one underscore, a moment of 17 and a suffix of 4, the model has
    // 255 - 35 = 220 bytes.
    if (model.size() > room) {
        // model[end] is the first byte to be dropped. In UTF-8 a byte of the form 10xxxxxx
        // continues a character, so the cut moves back to that character's first byte and drops it
        // whole: a three-byte character at 219 to 221 moves the cut from 220 to 219.
        std::size_t end = room;
        while (end > 0 && (static_cast<unsigned char>(model[end]) & 0xC0) == 0x80) --end;
        model.resize(end);
    }
    return prefix + model + "_" + moment + suffix;
}

std::string SystemReportManager::notShownMessage(const std::filesystem::path& file) {
    return L::systemReportNotShownMessage(file.string());
}

std::string SystemReportManager::defaultFileName() const {
    // An Environment may leave modelIdentifier unset; calling an empty std::function would throw,
    // so that case counts as no model.
    return defaultFileName(environment_.modelIdentifier ? environment_.modelIdentifier() : std::nullopt,
                           QDateTime::currentDateTime());
}

// The generator keeps its cursor, page number and painter in members, so two reports drawn at once
// would mix their pages. Collecting happens before the lock is taken and can overlap.
std::optional<QByteArray> SystemReportManager::render(const SystemReport& report) {
    std::lock_guard lock(renderLock_);
    return generator_.generatePDF(report);
}

// Rendering comes first, so a report that cannot be drawn throws before the destination is
// touched.
void SystemReportManager::write(const std::filesystem::path& destination, const SystemReport& report) {
    const auto pdf = render(report);
    if (!pdf) throw SystemReportRenderError();
    // A new file renamed over the old one: a failed write leaves the user's earlier file as it was.
    platform::AtomicFile::write(destination, std::string_view(pdf->constData(), static_cast<std::size_t>(pdf->size())));
}

// A failed rendering comes back as an empty optional here, whereas saveReport() throws for it.
std::optional<QByteArray> SystemReportManager::generateReportData() { return render(collector_->collectReport()); }

void SystemReportManager::saveReport(const std::filesystem::path& destination) {
    write(destination, collector_->collectReport());
}

// Takes the file name ready-made, so that it can run in the background without reading the
// inventory store. Two reports with the same model made within one second share a name, and the
// later one replaces the earlier.
std::filesystem::path SystemReportManager::writeTemporary(const std::string& fileName) {
    const auto destination = environment_.temporaryFolder / fileName;
    write(destination, collector_->collectReport());
    return destination;
}

// Builds the default name on the calling thread, which therefore has to be the one that may read
// the inventory store.
std::filesystem::path SystemReportManager::generateTemporaryReport() { return writeTemporary(defaultFileName()); }

void SystemReportManager::generateReportWithProgress(QWidget* window) {
    // Becomes null when the window is destroyed during the work; the alerts then get no parent
    // window.
    QPointer<QWidget> target = window;
    // Closing the progress window deletes it, and the user may do that before the report is ready.
    // The QPointer then reads null, and the completion function skips its close().
    QPointer<QWidget> progress = new SystemReportProgressWindow(window);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->show();
    progress->raise();
    progress->activateWindow();
    progress->setFocus();

    // The name reads the inventory store, which belongs to the GUI thread; collecting and writing do not.
    const std::string fileName = defaultFileName();
    // Written by the background function and read by the completion function after it. An empty
    // failure means success, and file is meaningful just in that case.
    struct Outcome {
        std::filesystem::path file;
        std::string failure;
    };
    auto outcome = std::make_shared<Outcome>();
    environment_.scheduler.background(
        [this, fileName, outcome] {
            // The exception is turned into text here, because the alert has to be shown from the
            // completion function and not from the background.
            try {
                outcome->file = writeTemporary(fileName);
            } catch (const std::exception& error) {
                outcome->failure = error.what();
                // An exception with an empty message would otherwise look like success.
                if (outcome->failure.empty()) outcome->failure = L::generalUnknown();
            }
        },
        [this, outcome, progress, target] {
            // The progress window goes first, so that it does not stand beside the alert or the
            // question.
            if (progress) progress->close();
            if (!outcome->failure.empty()) {
                environment_.showErrorAlert(target, L::systemReportExportFailedTitle(), outcome->failure, {});
                return;
            }
            // The report is saved whatever the desktop can do with it: a missing viewer is news, not a failure.
            environment_.askAfterGenerated(target, [this, outcome, target](GeneratedAnswer answer) {
                switch (answer) {
                case GeneratedAnswer::openReport:
                    // open() answers at once through its return value, while reveal() below
                    // answers later through a callback.
                    if (!environment_.desktop.open(outcome->file))
                        environment_.showNoticeAlert(target, L::systemReportOpenFailedTitle(),
                                                     notShownMessage(outcome->file), {});
                    break;
                case GeneratedAnswer::showInFileManager:
                    environment_.desktop.reveal(outcome->file, [this, outcome, target](bool revealed) {
                        if (!revealed)
                            environment_.showNoticeAlert(target, L::systemReportRevealFailedTitle(),
                                                         notShownMessage(outcome->file), {});
                    });
                    break;
                case GeneratedAnswer::done: break;
                }
            });
        });
}

// Works in two background steps with the save dialog between them: collect, ask for the
// destination, then render and write. The report is therefore as old as the moment the command was
// given, while the suggested name takes the time at which the dialog opens.
void SystemReportManager::exportReport(QWidget* window) {
    // One export at a time, as with the logs: a second press of the menu item or its keys meanwhile does nothing.
    if (exporting_) return;
    // Set before the first background step and kept through the dialog, so a second request is
    // refused during both.
    exporting_ = true;
    QPointer<QWidget> target = window;
    auto report = std::make_shared<SystemReport>();
    environment_.scheduler.background([this, report] { *report = collector_->collectReport(); },
                                      [this, report, target] {
        const auto chosen = environment_.chooseDestination(target, L::systemReportSaveTitle(),
                                                           L::systemReportSaveMessage(), defaultFileName());
        // Cancelling ends the export without an alert, and the flag has to be cleared here because
        // the second step, which clears it otherwise, does not run.
        if (!chosen || chosen->empty()) {
            exporting_ = false;
            return;
        }
        const std::filesystem::path destination = *chosen;
        auto failure = std::make_shared<std::string>();
        // Rendering and writing go back to the background, since the dialog brought control to the
        // GUI thread.
        environment_.scheduler.background(
            [this, report, destination, failure] {
                try {
                    write(destination, *report);
                } catch (const std::exception& error) {
                    *failure = error.what();
                    if (failure->empty()) *failure = L::generalUnknown();
                }
            },
            [this, destination, failure, target] {
                // Cleared before the messages, so a new export may start while the desktop's
                // answers are still awaited.
                exporting_ = false;
                if (!failure->empty()) {
                    environment_.showErrorAlert(target, L::systemReportExportFailedTitle(),
                                                L::systemReportExportFailedMessage(*failure), {});
                    return;
                }
                const std::string title = L::systemReportExportedTitle();
                const std::string message = L::systemReportExportedMessage(destination.filename().string());
                // The desktop answers later (a service may first have to be started); the window waits for
                // neither answer and says what could not be done once both came.
                struct Answers {
                    // Empty means not answered yet, which is different from an answer of false.
                    std::optional<bool> announced, revealed;
                };
                auto answers = std::make_shared<Answers>();
                // Called after each of the two answers, in whichever order they come; the first
                // call finds the other answer empty and returns. If neither succeeded, the export
                // notice is shown and its dismissal opens the alert about the file manager. If
                // just the reveal failed, that alert comes at once. If both succeeded, nothing is
                // shown.
                auto tellOnceBothCame = [this, answers, target, destination, title, message] {
                    if (!answers->announced || !answers->revealed) return;
                    // What the desktop could not do the window says, one box after the other: two window-modal
                    // boxes over one window hold each other up, and neither would answer the keys.
                    std::function<void()> tellNotShown;
                    // Stays empty when the file was revealed; the notice below then has nothing to
                    // run after it closes.
                    if (!*answers->revealed)
                        tellNotShown = [this, target, destination] {
                            environment_.showNoticeAlert(target, L::systemReportRevealFailedTitle(),
                                                         notShownMessage(destination), {});
                        };
                    if (!*answers->announced)
                        environment_.showNoticeAlert(target, title, message, std::move(tellNotShown));
                    else if (tellNotShown)
                        tellNotShown();
                };
                // The answer is stored before the check, so this also works if the desktop calls
                // back before notify() returns.
                environment_.desktop.notify(title, message, [answers, tellOnceBothCame](bool announced) {
                    answers->announced = announced;
                    tellOnceBothCame();
                });
                environment_.desktop.reveal(destination, [answers, tellOnceBothCame](bool revealed) {
                    answers->revealed = revealed;
                    tellOnceBothCame();
                });
            });
    });
}

}  // namespace korvel
