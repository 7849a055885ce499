#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "BrenlowProduct/Feedback/FeedbackRecords.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackAttachments.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brenlow {

class FeedbackLabel;
class FeedbackSpinner;
class FeedbackSymbolButton;
class FeedbackTextEditor;

/// The form for a new report, a feature request or a problem report. A problem report carries the user's chosen
/// files (at most 3, 10 MB each, 20 MB in all), the recent log lines and the automatic attachments. Input lives
/// in the form only; a closed form forgets it. Sending reads the chosen files off the GUI thread (checked again
/// and read no further than the limits allow), gathers the rest through the shared manager and sends; success
/// runs `onCreated` and then `onDismiss`, a failure shows its text in red and keeps everything for another try.
/// A form that is closed while it sends is gone: the report still goes out through the manager, but nothing of
/// it reaches whatever the presenter shows by then.
class CreateFeedbackView final : public QWidget {
public:
    static constexpr int maxWidth = 480;
    static constexpr int maxHeight = 620;
    static constexpr double cornerRadius = 16;

    /// The files dialog and the alerts of "Add"; tests replace them.
    struct Environment {
        std::function<std::vector<std::filesystem::path>(QWidget* parent)> chooseFiles;
        std::function<void(QWidget* parent, const AttachmentAlert& alert)> showAlert;
        static Environment system();
    };
    static void setEnvironment(Environment environment);

    CreateFeedbackView(std::function<void()> onDismiss, std::function<void()> onCreated, QWidget* parent = nullptr);
    ~CreateFeedbackView() override;

    FeedbackCategory feedbackType() const { return type_; }
    void setFeedbackType(FeedbackCategory type);
    QString title() const;
    QString descriptionText() const;
    QString email() const;
    const std::vector<SelectedFeedbackAttachment>& selectedAttachments() const { return attachments_; }
    bool isSubmitting() const { return submitting_; }
    bool isCollectingLogs() const { return collectingLogs_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    std::optional<std::string> attachmentValidationMessage() const;
    bool canSubmit() const;

    /// "Add": the files dialog, then the limits; the files' status is read off the GUI thread.
    void chooseAttachments();
    /// Appends what the limits let through of `paths` and shows at most one alert (what "Add" does once the
    /// dialog has answered).
    void addAttachments(const std::vector<std::filesystem::path>& paths);
    void removeAttachment(const std::string& id);
    void submit();

    QComboBox* typePicker() const { return typePicker_; }
    QLineEdit* titleField() const { return titleField_; }
    FeedbackTextEditor* descriptionField() const { return description_; }
    QLineEdit* emailField() const { return emailField_; }
    QPushButton* submitButton() const { return submitButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* addButton() const { return addButton_; }
    FeedbackSymbolButton* closeButton() const { return close_; }
    QWidget* attachmentsSection() const { return attachmentsSection_; }
    FeedbackLabel* errorLabel() const { return error_; }
    FeedbackLabel* validationLabel() const { return validation_; }
    FeedbackLabel* maximumNote() const { return maximumNote_; }
    FeedbackSpinner* progress() const { return spinner_; }
    QLabel* collectingLabel() const { return collecting_; }
    /// The attachment rows' remove buttons, in list order.
    std::vector<FeedbackSymbolButton*> removeButtons() const;
    std::vector<QString> attachmentRowTexts() const;

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void rebuildAttachmentRows();
    void fail(std::exception_ptr error);
    void gatherLogs(std::vector<FeedbackUploadAttachment> attachments);
    void send(std::vector<FeedbackUploadAttachment> attachments);

    std::function<void()> onDismiss_;
    std::function<void()> onCreated_;
    FeedbackCategory type_ = FeedbackCategory::feature;
    std::vector<SelectedFeedbackAttachment> attachments_;
    bool submitting_ = false;
    bool serviceAvailable_ = true;
    bool collectingLogs_ = false;
    std::optional<std::string> errorMessage_;

    QScrollArea* scroll_ = nullptr;
    QComboBox* typePicker_ = nullptr;
    QLineEdit* titleField_ = nullptr;
    FeedbackTextEditor* description_ = nullptr;
    QLineEdit* emailField_ = nullptr;
    QPushButton* submitButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* addButton_ = nullptr;
    FeedbackSymbolButton* close_ = nullptr;
    QWidget* attachmentsSection_ = nullptr;
    QWidget* attachmentList_ = nullptr;
    QVBoxLayout* attachmentRows_ = nullptr;
    std::vector<FeedbackSymbolButton*> removeButtons_;
    std::vector<QString> rowTexts_;
    FeedbackLabel* validation_ = nullptr;
    FeedbackLabel* maximumNote_ = nullptr;
    QWidget* errorRow_ = nullptr;
    FeedbackLabel* error_ = nullptr;
    QWidget* progressRow_ = nullptr;
    FeedbackSpinner* spinner_ = nullptr;
    QLabel* collecting_ = nullptr;
};

}  // namespace brenlow
