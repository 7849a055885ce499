/*
 * Shows the updater's messages and download progress in windows that do not block the program.
 * Message texts pass through message() into a dialog box, and replaceMessage() keeps at most one
 * box open by deleting the one before. The progress window is separate: the first progress report
 * creates it, later ones move its bar, and dismissing deletes it. Both windows are held by
 * QPointer, so one that Qt has already deleted reads as null.
 */
#include "BrenlowProduct/Updates/StandardUpdateUserDriver.hpp"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include "BrenlowCore/Controls/Dialogs.hpp"

namespace brenlow {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

StandardUpdateUserDriver::StandardUpdateUserDriver(Texts texts, std::function<QWidget*()> parent)
    : texts_(std::move(texts)), parent_(std::move(parent)) {}

// Either pointer may be null by now, because the window was closed or went with its parent;
// deleting null does nothing.
StandardUpdateUserDriver::~StandardUpdateUserDriver() {
    delete message_.data();
    delete progress_.data();
}

// May return null when no window of the program is active; the message then has no parent.
QWidget* StandardUpdateUserDriver::parentWindow() const {
    if (parent_) return parent_();
    return QApplication::activeWindow();
}

dialogs::Message StandardUpdateUserDriver::message(int icon, const std::string& title, const std::string& text) {
    // A window of its own beside the program's: it never holds up the window behind it. The texts are plain
    // (versions and failure texts come from the network).
    return dialogs::Message{static_cast<QMessageBox::Icon>(icon), q(title), q(text), {}, true};
}

// The box must not be null. The label is looked up by the name Qt gives it inside the message box;
// if it is not found, only the extra width is lost.
void StandardUpdateUserDriver::replaceMessage(QMessageBox* box) {
    // Room for a sentence or two per line: the box would otherwise wrap to the width of its short title.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setMinimumWidth(320);
    QPointer<QMessageBox> previous = message_;
    // The new box is recorded before the old one is deleted, because that deletion can run the old
    // box's answer function, which should already find the new box in place.
    message_ = box;
    delete previous.data();
}

void StandardUpdateUserDriver::showMessage(int icon, const std::string& title, const std::string& text) {
    replaceMessage(dialogs::inform(parentWindow(), message(icon, title, text), q(texts_.okButton)));
}

// The answer is the position in the list of buttons: 0 is install and anything else is later.
// Changing the order of the buttons changes their meaning.
void StandardUpdateUserDriver::showUpdateFound(const UpdateItem& item, const std::string& runningVersion,
                                               std::function<void(Choice)> reply) {
    // Closed another way (replaced, or the window closed): the same as "Later".
    replaceMessage(dialogs::ask(
        parentWindow(),
        message(QMessageBox::Information, texts_.updateFoundTitle,
                texts_.updateFoundMessage(item.displayVersionString, runningVersion)),
        {dialogs::Answer{q(texts_.installButton), QMessageBox::AcceptRole},
         dialogs::Answer{q(texts_.laterButton), QMessageBox::RejectRole}},
        [reply = std::move(reply)](std::size_t answer) { reply(answer == 0 ? Choice::install : Choice::later); }));
}

void StandardUpdateUserDriver::showUpToDate(const std::string& runningVersion) {
    showMessage(QMessageBox::Information, texts_.upToDateTitle, texts_.upToDateMessage(runningVersion));
}

void StandardUpdateUserDriver::showUpdatesUnavailable() {
    showMessage(QMessageBox::Information, texts_.unavailableTitle, texts_.unavailableMessage);
}

void StandardUpdateUserDriver::showCheckFailed(const std::string& message) {
    showMessage(QMessageBox::Warning, texts_.checkFailedTitle, message);
}

// Only the first call's cancel function is connected; later calls just move the bar, so callers
// should pass the same one throughout a download.
void StandardUpdateUserDriver::showDownloadProgress(std::uint64_t received, std::uint64_t total,
                                                    std::function<void()> cancel) {
    if (!progress_) {
        auto* dialog = new QProgressDialog(q(texts_.downloadingTitle), q(texts_.cancelButton), 0, 1000, parentWindow());
        dialog->setWindowTitle(q(texts_.downloadingTitle));
        dialog->setWindowModality(Qt::NonModal);
        dialog->setMinimumWidth(360);
        // Without these two settings the dialog would reset and hide itself on reaching 1000; it
        // should stay until it is dismissed.
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setMinimumDuration(0);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QProgressDialog::canceled, dialog, [cancel] { cancel(); });
        progress_ = dialog;
        dialog->show();
    }
    // The bar runs from 0 to 1000 and not in bytes, since the dialog counts in int. 1500000 of
    // 6000000 bytes gives 0.25 and so 250. A total of zero shows 0, and more than the total stays
    // at 1000.
    const double fraction = total == 0 ? 0 : static_cast<double>(received) / static_cast<double>(total);
    progress_->setValue(static_cast<int>(std::min(1.0, fraction) * 1000));
}

// Does nothing without a window. Afterwards the pointer is null, so the next download builds a new
// one.
void StandardUpdateUserDriver::dismissDownloadProgress() {
    // Deleted rather than closed: closing reports a cancel.
    delete progress_.data();
}

void StandardUpdateUserDriver::showInstallerOpened(const UpdateItem&) {
    showMessage(QMessageBox::Information, texts_.installerOpenedTitle, texts_.installerOpenedMessage);
}

void StandardUpdateUserDriver::showInstallFailed(const std::string& message) {
    showMessage(QMessageBox::Warning, texts_.installFailedTitle, message);
}

}  // namespace brenlow
