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

StandardUpdateUserDriver::~StandardUpdateUserDriver() {
    delete message_.data();
    delete progress_.data();
}

QWidget* StandardUpdateUserDriver::parentWindow() const {
    if (parent_) return parent_();
    return QApplication::activeWindow();
}

QMessageBox* StandardUpdateUserDriver::makeMessage(int icon, const std::string& title, const std::string& text) {
    delete message_.data();
    auto* box = new QMessageBox(static_cast<QMessageBox::Icon>(icon), q(title), q(title), QMessageBox::NoButton,
                                parentWindow());
    box->setInformativeText(q(text));
    // A window of its own beside the program's: it never holds up the window behind it.
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    dialogs::prepare(*box);  // versions and failure texts come from the network
    // Room for a sentence or two per line: the box would otherwise wrap to the width of its short title.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setMinimumWidth(320);
    message_ = box;
    return box;
}

void StandardUpdateUserDriver::showMessage(int icon, const std::string& title, const std::string& text) {
    QMessageBox* box = makeMessage(icon, title, text);
    box->setDefaultButton(box->addButton(q(texts_.okButton), QMessageBox::AcceptRole));
    box->show();
}

void StandardUpdateUserDriver::showUpdateFound(const UpdateItem& item, const std::string& runningVersion,
                                               std::function<void(Choice)> reply) {
    QMessageBox* box = makeMessage(QMessageBox::Information, texts_.updateFoundTitle,
                                   texts_.updateFoundMessage(item.displayVersionString, runningVersion));
    QPushButton* install = box->addButton(q(texts_.installButton), QMessageBox::AcceptRole);
    QPushButton* later = box->addButton(q(texts_.laterButton), QMessageBox::RejectRole);
    box->setDefaultButton(install);
    box->setEscapeButton(later);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [install, reply, answered](QAbstractButton* button) {
        *answered = true;
        reply(button == install ? Choice::install : Choice::later);
    });
    // Closed another way (replaced, or the window closed): the same as "Later".
    QObject::connect(box, &QObject::destroyed, [reply, answered] {
        if (!*answered) reply(Choice::later);
    });
    box->show();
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

void StandardUpdateUserDriver::showDownloadProgress(std::uint64_t received, std::uint64_t total,
                                                    std::function<void()> cancel) {
    if (!progress_) {
        auto* dialog = new QProgressDialog(q(texts_.downloadingTitle), q(texts_.cancelButton), 0, 1000, parentWindow());
        dialog->setWindowTitle(q(texts_.downloadingTitle));
        dialog->setWindowModality(Qt::NonModal);
        dialog->setMinimumWidth(360);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setMinimumDuration(0);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QProgressDialog::canceled, dialog, [cancel] { cancel(); });
        progress_ = dialog;
        dialog->show();
    }
    const double fraction = total == 0 ? 0 : static_cast<double>(received) / static_cast<double>(total);
    progress_->setValue(static_cast<int>(std::min(1.0, fraction) * 1000));
}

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
