#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>

#include "BrenlowCore/Controls/Dialogs.hpp"
#include "BrenlowProduct/Updates/UpdateUserDriver.hpp"


namespace brenlow {

/// The update framework's own windows: message boxes for what a check found and a progress window while a
/// package downloads. None of them is modal, so an automatic check never stops the user's work; a new message
/// replaces the one still open. The texts come from the program's text table.
class StandardUpdateUserDriver final : public UpdateUserDriver {
public:
    struct Texts {
        std::string updateFoundTitle;  // "A new version is available"
        std::function<std::string(const std::string& newVersion, const std::string& runningVersion)>
            updateFoundMessage;
        std::string installButton;
        std::string laterButton;
        std::string upToDateTitle;
        std::function<std::string(const std::string& runningVersion)> upToDateMessage;
        std::string unavailableTitle;
        std::string unavailableMessage;
        std::string checkFailedTitle;
        std::string downloadingTitle;
        std::string cancelButton;
        std::string installerOpenedTitle;
        std::string installerOpenedMessage;
        std::string installFailedTitle;
        std::string okButton;
    };

    /// `parent`: the window the messages belong to; none: the active window when each is shown.
    explicit StandardUpdateUserDriver(Texts texts, std::function<QWidget*()> parent = nullptr);
    ~StandardUpdateUserDriver() override;

    void showUpdateFound(const UpdateItem& item, const std::string& runningVersion,
                         std::function<void(Choice)> reply) override;
    void showUpToDate(const std::string& runningVersion) override;
    void showUpdatesUnavailable() override;
    void showCheckFailed(const std::string& message) override;
    void showDownloadProgress(std::uint64_t received, std::uint64_t total, std::function<void()> cancel) override;
    void dismissDownloadProgress() override;
    void showInstallerOpened(const UpdateItem& item) override;
    void showInstallFailed(const std::string& message) override;

    /// The message shown now, or none (for tests).
    QMessageBox* currentMessage() const { return message_; }
    QProgressDialog* currentProgress() const { return progress_; }

private:
    static dialogs::Message message(int icon, const std::string& title, const std::string& text);
    /// Makes `box` the message shown now; the one it replaces goes.
    void replaceMessage(QMessageBox* box);
    void showMessage(int icon, const std::string& title, const std::string& text);
    QWidget* parentWindow() const;

    Texts texts_;
    std::function<QWidget*()> parent_;
    QPointer<QMessageBox> message_;
    QPointer<QProgressDialog> progress_;
};

}  // namespace brenlow
