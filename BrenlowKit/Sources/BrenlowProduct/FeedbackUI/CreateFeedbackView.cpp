/*
 * Builds the form for a new feedback report and takes the report from the fields to the feedback
 * manager. The handlers change a few members (type, attachments, error, progress flags) and then
 * call refresh(), which derives the widgets' state from them. submit() sends a feature request
 * directly; for a bug it reads the chosen files on a background queue, gathers the logs and then
 * calls send(). Failures on that way come together in fail(), which makes the form usable again.
 * Work that finishes later holds the form through a QPointer and stops if it is gone.
 */
#include "BrenlowProduct/FeedbackUI/CreateFeedbackView.hpp"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "BrenlowCore/Controls/Dialogs.hpp"
#include "BrenlowProduct/Feedback/FeedbackManager.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackControls.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackErrors.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackLabel.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackSpinner.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTextRules.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTexts.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/Desktop/OpenPanel.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/PlainText.hpp"

namespace brenlow {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// One environment shared by all forms, made on first use. It is looked up at each use, so a
// replacement also reaches forms that are already open.
CreateFeedbackView::Environment& environment() {
    static CreateFeedbackView::Environment current = CreateFeedbackView::Environment::system();
    return current;
}

/// Where the chosen files are looked at and read: never the GUI thread, since a file on a slow or hung
/// mount blocks whoever reads it.
platform::DispatchQueue& fileQueue() {
    static platform::DispatchQueue queue("org.brenlow.Feedback.attachments", platform::QualityOfService::userInitiated);
    return queue;
}

QWidget* divider(QWidget* parent) { return new FeedbackDivider(parent); }

FeedbackLabel* fieldLabel(const std::string& text, QWidget* parent) {
    auto* label = new FeedbackLabel(q(text), feedbackstyle::callout(QFont::Medium), feedbackstyle::primary, parent);
    label->setMaximumLines(1);
    return label;
}

FeedbackUploadAttachment toUpload(LoadedAttachment loaded) {
    FeedbackUploadAttachment upload;
    upload.filename = std::move(loaded.filename);
    upload.contentType = std::move(loaded.contentType);
    upload.data = loaded.data.toStdString();
    return upload;
}

}  // namespace

CreateFeedbackView::Environment CreateFeedbackView::Environment::system() {
    Environment e;
    e.chooseFiles = [](QWidget* parent) { return platform::OpenPanel::chooseFiles(parent); };
    // The button's text is looked up when the alert is shown, not when the environment is made.
    e.showAlert = [](QWidget* parent, const AttachmentAlert& alert) {
        dialogs::inform(parent, QMessageBox::Warning, q(alert.title), q(alert.message), q(FeedbackTexts::shared().ok));
    };
    return e;
}

void CreateFeedbackView::setEnvironment(Environment e) { environment() = std::move(e); }

// Builds the form from top to bottom: header, scrolled fields, error row, footer. Only the fields
// scroll. refresh() touches widgets from all of these parts, so nothing may trigger it before the
// last of them exists.
CreateFeedbackView::CreateFeedbackView(std::function<void()> onDismiss, std::function<void()> onCreated,
                                       QWidget* parent)
    : QWidget(parent), onDismiss_(std::move(onDismiss)), onCreated_(std::move(onCreated)) {
    const auto& texts = FeedbackTexts::shared();
    setMaximumSize(maxWidth, maxHeight);
    setAccessibleName(q(texts.submitFeedback));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 20, 24, 16);
    auto* heading = new FeedbackLabel(q(texts.submitFeedback), feedbackstyle::title2(), feedbackstyle::primary, this);
    heading->setMaximumLines(1);
    header->addWidget(heading, 1, Qt::AlignVCenter);
    close_ = new FeedbackSymbolButton("xmark.circle.fill", 18, feedbackstyle::secondary, q(texts.close), this);
    connect(close_, &QAbstractButton::clicked, this, [this] {
        // Either callback may be empty, and calling an empty std::function throws.
        if (onDismiss_) onDismiss_();
    });
    header->addWidget(close_, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(divider(this));

    // The fields.
    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setAccessibleName(q(texts.submitFeedback));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* fields = new QWidget(scroll);
    fields->setAutoFillBackground(false);
    auto* form = new QVBoxLayout(fields);
    form->setContentsMargins(24, 24, 24, 24);
    form->setSpacing(16);

    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(fieldLabel(texts.type, fields), 0, Qt::AlignVCenter);
    typeRow->addStretch(1);
    typePicker_ = new QComboBox(fields);
    // The choices are added before the signal is connected: the first item moves the index from -1
    // to 0, and the handler would then call refresh() while most widgets do not exist yet.
    typePicker_->addItem(q(std::string(displayName(FeedbackCategory::feature))),
                         static_cast<int>(FeedbackCategory::feature));
    typePicker_->addItem(q(std::string(displayName(FeedbackCategory::bug))), static_cast<int>(FeedbackCategory::bug));
    typePicker_->setAccessibleName(q(texts.type));
    connect(typePicker_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means no choice. Its missing data would convert to 0, which is the value
        // of bug.
        if (index < 0) return;
        // The type comes from the item's data, not from its row: feature is in row 0 but has the
        // value 1.
        type_ = static_cast<FeedbackCategory>(typePicker_->itemData(index).toInt());
        refresh();
    });
    typeRow->addWidget(typePicker_);
    form->addLayout(typeRow);

    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(6);
    titleBlock->addWidget(fieldLabel(texts.title, fields));
    titleField_ = new QLineEdit(fields);
    titleField_->setAccessibleName(q(texts.title));
    connect(titleField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (feedbacktext::characterCount(text) > feedbacktext::maxCharacters) {
            // Setting the shortened text emits textChanged again, and that inner call does the
            // refresh, hence the return. It ends there because the new text is within the limit.
            titleField_->setText(feedbacktext::limitCharacters(text));
            return;
        }
        refresh();
    });
    titleBlock->addWidget(titleField_);
    form->addLayout(titleBlock);

    auto* descriptionBlock = new QVBoxLayout;
    descriptionBlock->setSpacing(6);
    descriptionBlock->addWidget(fieldLabel(texts.description, fields));
    auto* box = new FeedbackRoundedBox(
        6, [] { return feedbackstyle::withAlpha(feedbackstyle::quaternary(), 0.5); },
        [] { return feedbackstyle::withAlpha(feedbackstyle::secondary(), 0.2); }, fields);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(8, 8, 8, 8);
    description_ = new FeedbackTextEditor(feedbacktext::maxCharacters, box);
    description_->setFrameShape(QFrame::NoFrame);
    description_->setFont(feedbackstyle::body());
    description_->setStyleSheet("QPlainTextEdit { background: transparent; }");
    description_->viewport()->setAutoFillBackground(false);
    description_->setFixedHeight(100);
    description_->setAccessibleName(q(texts.description));
    description_->onChange = [this] { refresh(); };
    boxLayout->addWidget(description_);
    descriptionBlock->addWidget(box);
    form->addLayout(descriptionBlock);

    auto* emailBlock = new QVBoxLayout;
    emailBlock->setSpacing(6);
    emailBlock->addWidget(fieldLabel(texts.email, fields));
    // Has no change handler, since nothing in refresh() depends on the email; send() reads the
    // field when the report goes out.
    emailField_ = new QLineEdit(fields);
    emailField_->setPlaceholderText(q(texts.optional));
    emailField_->setAccessibleName(q(texts.email));
    emailBlock->addWidget(emailField_);
    form->addLayout(emailBlock);

    // The attachments of a problem report.
    attachmentsSection_ = new QWidget(fields);
    auto* section = new QVBoxLayout(attachmentsSection_);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(8);
    auto* attachHeader = new QHBoxLayout;
    attachHeader->addWidget(fieldLabel(texts.attachFiles, attachmentsSection_), 0, Qt::AlignVCenter);
    attachHeader->addStretch(1);
    addButton_ = new QPushButton(q(texts.add), attachmentsSection_);
    addButton_->setIcon(QIcon(QPixmap::fromImage(platform::SymbolImage::image(
        "paperclip", {14, 14}, feedbackstyle::primary(), devicePixelRatioF()))));
    addButton_->setAccessibleName(q(texts.add));
    connect(addButton_, &QPushButton::clicked, this, [this] { chooseAttachments(); });
    attachHeader->addWidget(addButton_);
    section->addLayout(attachHeader);
    attachmentList_ = new FeedbackRoundedBox(
        6, [] { return feedbackstyle::withAlpha(feedbackstyle::quaternary(), 0.35); }, {}, attachmentsSection_);
    attachmentRows_ = new QVBoxLayout(attachmentList_);
    attachmentRows_->setContentsMargins(10, 10, 10, 10);
    attachmentRows_->setSpacing(6);
    section->addWidget(attachmentList_);
    auto* note = new FeedbackLabel(q(texts.attachmentsNote), feedbackstyle::caption(), feedbackstyle::secondary,
                                   attachmentsSection_);
    section->addWidget(note);
    // Starts empty; refresh() fills it and shows it only while there is something to say.
    validation_ = new FeedbackLabel({}, feedbackstyle::caption(), feedbackstyle::red, attachmentsSection_);
    section->addWidget(validation_);
    maximumNote_ = new FeedbackLabel(
        q(texts.maximumFilesReached(static_cast<std::int64_t>(feedbackattachments::maxAttachmentCount))),
        feedbackstyle::caption(), feedbackstyle::secondary, attachmentsSection_);
    section->addWidget(maximumNote_);
    form->addWidget(attachmentsSection_);

    form->addStretch(1);
    // The fields have their complete layout by now, as QScrollArea expects of a widget it is
    // given.
    scroll->setWidget(fields);
    fields->setAutoFillBackground(false);  // setWidget turns it on; the card shows through
    // The stretch gives spare height to the scroll area; the error row and the footer keep their
    // own.
    column->addWidget(scroll, 1);
    // The error stands above the footer, outside the scrolled fields: always in view, however long the form.
    // Its margins are a row's, shown and hidden with it: the label draws and wraps its lines across its whole
    // width.
    errorRow_ = new QWidget(this);
    auto* errorRow = new QHBoxLayout(errorRow_);
    errorRow->setContentsMargins(20, 8, 20, 8);
    error_ = new FeedbackLabel({}, feedbackstyle::callout(), feedbackstyle::red, errorRow_);
    errorRow->addWidget(error_);
    column->addWidget(errorRow_);
    column->addWidget(divider(this));

    // Footer.
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 20, 20, 20);
    cancelButton_ = new QPushButton(q(texts.cancel), this);
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        if (onDismiss_) onDismiss_();
    });
    footer->addWidget(cancelButton_);
    footer->addStretch(1);
    // Shown during the whole submission, while the label in it appears only during the log
    // collection. The spinner therefore stays on while files are read and while the report is
    // sent.
    progressRow_ = new QWidget(this);
    auto* progress = new QHBoxLayout(progressRow_);
    progress->setContentsMargins(0, 0, 8, 0);
    progress->setSpacing(8);
    spinner_ = new FeedbackSpinner(16, progressRow_);
    progress->addWidget(spinner_);
    auto* collecting = new FeedbackLabel(q(texts.collectingLogs), feedbackstyle::callout(), feedbackstyle::secondary,
                                         progressRow_);
    collecting->setMaximumLines(1);
    collecting_ = collecting;
    progress->addWidget(collecting_);
    footer->addWidget(progressRow_);
    submitButton_ = new QPushButton(q(texts.submit), this);
    // The default button (accent face; Return sends). Not made auto-default: outside a dialog (the page's card) an
    // auto-default button gives the default up whenever it loses the focus. In a sheet it is the sheet's default.
    submitButton_->setDefault(true);
    connect(submitButton_, &QPushButton::clicked, this, [this] { submit(); });
    footer->addWidget(submitButton_);
    column->addLayout(footer);

    setTabOrder(typePicker_, titleField_);
    setTabOrder(titleField_, description_);
    setTabOrder(description_, emailField_);
    // Said before anybody writes: without a service the report could not be sent.
    serviceAvailable_ = FeedbackManager::shared()->hasService();
    // The answer is taken once, here. Without a service canSubmit() stays false, so the submit
    // button remains disabled and the message explains why.
    if (!serviceAvailable_) errorMessage_ = texts.notSetUp;
    // The rows come first, so that refresh() updates the form's size with them in place.
    rebuildAttachmentRows();
    refresh();
}

CreateFeedbackView::~CreateFeedbackView() = default;

QSize CreateFeedbackView::sizeHint() const {
    // As tall as the fields need (the scroll area alone would ask for little), at most the form's limit. Both
    // parts are measured at the form's width, where the labels that wrap (the attachments note, a long error)
    // take the lines they will show there, not the one line of their widest text.
    const int fieldsHeight = scroll_->widget()->layout()->totalHeightForWidth(maxWidth);
    // The form's total counts the scroll area at its own size hint, so that is taken out and the
    // full height of the fields put in. With a total of 420, a hint of 200 and fields of 500 the
    // form asks for 220 + 500 = 720, or for maxHeight if that is less.
    const int others = layout()->totalHeightForWidth(maxWidth) - scroll_->sizeHint().height();
    return {maxWidth, std::min(maxHeight, others + fieldsHeight)};
}

// Goes through the picker, whose change handler sets type_ and refreshes, so the picker and the
// member cannot disagree. A type the picker does not offer, such as spam, is not found (-1) and
// leaves the choice as it is.
void CreateFeedbackView::setFeedbackType(FeedbackCategory type) {
    const int index = typePicker_->findData(static_cast<int>(type));
    if (index >= 0) typePicker_->setCurrentIndex(index);
}

QString CreateFeedbackView::title() const { return titleField_->text(); }
QString CreateFeedbackView::descriptionText() const { return description_->text(); }
QString CreateFeedbackView::email() const { return emailField_->text(); }

// Chosen files stay in attachments_ when the user switches to a feature request and are back when
// the type is bug again. The type is therefore passed along with the list.
std::optional<std::string> CreateFeedbackView::attachmentValidationMessage() const {
    return feedbackattachments::attachmentValidationMessage(type_ == FeedbackCategory::bug, attachments_);
}

// The one rule for sending, used for the button's state and again in submit(). A running
// submission makes it false, which keeps a report from being sent twice.
bool CreateFeedbackView::canSubmit() const {
    return serviceAvailable_ &&
           feedbacktext::canSubmitReport(title(), submitting_, attachmentValidationMessage().has_value());
}

// Brings the widgets in line with the members. It changes no report data and may run any number of
// times; code that changes the type, the attachments, the error or the progress flags has to call
// it afterwards.
void CreateFeedbackView::refresh() {
    const auto& texts = FeedbackTexts::shared();
    const bool bug = type_ == FeedbackCategory::bug;
    titleField_->setPlaceholderText(q(bug ? texts.titlePlaceholderBug : texts.titlePlaceholderIdea));
    attachmentsSection_->setVisible(bug);
    // Uses the same limit as the note below: the button goes off exactly when the note appears.
    addButton_->setEnabled(attachments_.size() < feedbackattachments::maxAttachmentCount);
    const auto validation = attachmentValidationMessage();
    validation_->setText(validation ? q(*validation) : QString());
    validation_->setVisible(validation.has_value());
    maximumNote_->setVisible(attachments_.size() >= feedbackattachments::maxAttachmentCount);
    error_->setText(errorMessage_ ? q(*errorMessage_) : QString());
    errorRow_->setVisible(errorMessage_.has_value());
    progressRow_->setVisible(submitting_);
    collecting_->setVisible(submitting_ && collectingLogs_);
    submitButton_->setEnabled(canSubmit());
    // The attachments section and the messages change the form's height. Each box between a changed row and the
    // form drops the size it measured, from the inside out: a layout that has not run yet (a form not shown, or
    // a change made since its last turn) would otherwise hand the form the old size of a nested box.
    for (QWidget* box : {attachmentList_, attachmentsSection_, scroll_->widget(), errorRow_}) box->updateGeometry();
    // Tells the surrounding layout that sizeHint() has to be read again.
    updateGeometry();
}

// Builds all rows anew from attachments_ instead of patching single ones. Afterwards
// removeButtons_ has one entry per file in the same order, and rowTexts_ has one more for the
// automatic row: two files give two buttons and three texts.
void CreateFeedbackView::rebuildAttachmentRows() {
    // The old rows leave the screen now (one may hold the remove button being clicked, so they are deleted later).
    while (QLayoutItem* item = attachmentRows_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // takeAt() gives up the layout item only. The item is deleted below, while the widget
            // still belongs to its parent and has to be removed separately.
            w->deleteLater();
        }
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (inner->widget()) {
                    inner->widget()->hide();
                    inner->widget()->deleteLater();
                }
                delete inner;
            }
        }
        delete item;
    }
    // These are plain pointers into the rows just given up, so they must go before anybody asks
    // for them.
    removeButtons_.clear();
    rowTexts_.clear();
    const auto& texts = FeedbackTexts::shared();
    auto addRow = [this](const QString& symbol, const QString& name, const QString& trailing,
                         FeedbackSymbolButton* remove) {
        auto* row = new QWidget(attachmentList_);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(new FeedbackSymbolView(symbol, 14, feedbackstyle::secondary, row), 0, Qt::AlignVCenter);
        auto* label = new FeedbackLabel({}, feedbackstyle::callout(), feedbackstyle::primary, row);
        label->setMaximumLines(1);
        // A long name keeps its start and its extension.
        label->setText(QFontMetrics(label->font()).elidedText(name, Qt::ElideMiddle, 260));
        // The label may show a shortened name, so the tool tip carries the full one.
        label->setToolTip(platform::plainToolTip(name));
        layout->addWidget(label, 1, Qt::AlignVCenter);
        auto* size = new FeedbackLabel(trailing, feedbackstyle::callout(), feedbackstyle::secondary, row);
        size->setMaximumLines(1);
        layout->addWidget(size, 0, Qt::AlignVCenter);
        if (remove) {
            // The button was made without a parent; from here the row owns it and takes it along
            // when it is deleted.
            remove->setParent(row);
            layout->addWidget(remove, 0, Qt::AlignVCenter);
        }
        attachmentRows_->addWidget(row);
        // Shown now, not on the next turn as a layout shows a new child of a shown widget: the form's size
        // counts the row from the moment it is added, whenever the card reads it.
        row->show();
        // Records the full name, not the shortened one on the label.
        rowTexts_.push_back(name + " | " + trailing);
    };
    for (const auto& file : attachments_) {
        auto* remove = new FeedbackSymbolButton("xmark", 12, feedbackstyle::secondary,
                                                q(texts.remove) + " " + q(file.filename), nullptr);
        // Copied for the handler, which runs long after the loop's reference is gone. An id also
        // stays right when earlier rows are removed, which an index would not.
        const std::string id = file.id;
        connect(remove, &QAbstractButton::clicked, this, [this, id] { removeAttachment(id); });
        removeButtons_.push_back(remove);
        addRow("doc", q(file.filename), q(feedbackattachments::formatBytes(file.sizeBytes)), remove);
    }
    // The last row is there even with no file chosen. It has no entry in attachments_ and so gets
    // no remove button.
    addRow("doc.text.magnifyingglass", q(texts.automaticRow), q(texts.automatic), nullptr);
}

std::vector<FeedbackSymbolButton*> CreateFeedbackView::removeButtons() const { return removeButtons_; }
std::vector<QString> CreateFeedbackView::attachmentRowTexts() const { return rowTexts_; }

void CreateFeedbackView::chooseAttachments() {
    const auto paths = environment().chooseFiles(window());
    // Nothing chosen, as after a cancelled panel: the list stays as it is.
    if (paths.empty()) return;
    addAttachments(paths);
}

// Works in two steps: the files are examined on the file queue, then the result is merged into the
// list on the main queue. The form pointer is only passed through the first step and is tested on
// the main queue, where widgets live.
void CreateFeedbackView::addAttachments(const std::vector<std::filesystem::path>& paths) {
    QPointer<CreateFeedbackView> self(this);
    fileQueue().async([self, paths] {
        std::vector<SelectedFeedbackAttachment> candidates;
        std::size_t unsupported = 0;
        for (const auto& path : paths) {
            if (auto record = feedbackattachments::makeSelectedAttachment(path)) candidates.push_back(*record);
            else ++unsupported;
        }
        platform::DispatchQueue::main().async([self, candidates = std::move(candidates), unsupported] {
            if (!self) return;
            // Judged against the list as it is now: a row removed meanwhile frees its place.
            auto choice = feedbackattachments::chooseAttachments(self->attachments_, candidates, unsupported);
            self->attachments_.insert(self->attachments_.end(), choice.accepted.begin(), choice.accepted.end());
            self->rebuildAttachmentRows();
            self->refresh();
            // Comes last, so the form already shows the accepted files while the alert is up.
            if (choice.alert) environment().showAlert(self->window(), *choice.alert);
        });
    });
}

// An id that is no longer in the list removes nothing.
void CreateFeedbackView::removeAttachment(const std::string& id) {
    std::erase_if(attachments_, [&](const SelectedFeedbackAttachment& file) { return file.id == id; });
    rebuildAttachmentRows();
    refresh();
}

void CreateFeedbackView::submit() {
    // Tested before canSubmit(), which would also refuse but without telling the user the reason.
    if (const auto validation = attachmentValidationMessage()) {
        errorMessage_ = validation;
        refresh();
        return;
    }
    if (!canSubmit()) return;
    // Set before any work starts, so a second click or Return is turned away by canSubmit().
    // fail() clears it; after a successful send the callbacks take over instead.
    submitting_ = true;
    collectingLogs_ = false;
    errorMessage_.reset();
    refresh();
    // Only bug reports carry files and logs, so other types skip both steps.
    if (type_ != FeedbackCategory::bug) {
        send({});
        return;
    }
    QPointer<CreateFeedbackView> self(this);
    // A copy, because the user can still add or remove files while the queue reads. The report
    // gets the files that were listed when it was submitted.
    const auto chosen = attachments_;
    fileQueue().async([self, chosen] {
        std::vector<FeedbackUploadAttachment> uploads;
        std::exception_ptr failure;
        try {
            for (auto& loaded : feedbackattachments::readAttachments(chosen)) uploads.push_back(toUpload(std::move(loaded)));
        } catch (...) {
            // An exception must not leave the queue's block, so it is carried to the main queue
            // and handled there.
            failure = std::current_exception();
        }
        // Must be mutable: captures are const otherwise, and the move below would copy the files'
        // bytes.
        platform::DispatchQueue::main().async([self, uploads = std::move(uploads), failure]() mutable {
            if (!self) return;
            if (failure) self->fail(failure);
            else self->gatherLogs(std::move(uploads));
        });
    });
}

// Adds to the chosen files first the log, then the automatic attachments, one after the other; the
// second collection starts in the callback of the first. A missing log is no error, the report
// just goes without it.
void CreateFeedbackView::gatherLogs(std::vector<FeedbackUploadAttachment> attachments) {
    collectingLogs_ = true;
    refresh();
    QPointer<CreateFeedbackView> self(this);
    auto manager = FeedbackManager::shared();
    manager->collectLogAttachment([self, manager, attachments = std::move(attachments)](
                                      std::optional<FeedbackUploadAttachment> log) mutable {
        // If the form was closed meanwhile, the chain ends here and no report is sent. The later
        // steps test the same.
        if (!self) return;
        if (log) attachments.push_back(std::move(*log));
        manager->collectAutomaticAttachments([self, attachments = std::move(attachments)](
                                                 std::vector<FeedbackUploadAttachment> automatic) mutable {
            if (!self) return;
            for (auto& attachment : automatic) attachments.push_back(std::move(attachment));
            // Only the log label goes away; submitting_ stays set, so the spinner runs on until
            // the report is sent.
            self->collectingLogs_ = false;
            self->refresh();
            self->send(std::move(attachments));
        });
    });
}

void CreateFeedbackView::send(std::vector<FeedbackUploadAttachment> attachments) {
    // The fields as they are now: edits made while the files and logs were gathered go out too.
    const std::string title = feedbacktext::trimSpacesAndTabs(titleField_->text()).toStdString();
    const std::string description = feedbacktext::trimSpacesAndTabs(description_->text()).toStdString();
    std::optional<std::string> email;
    // An empty field means no email at all, rather than an empty text.
    if (!emailField_->text().isEmpty()) email = feedbacktext::trimSpacesAndTabs(emailField_->text()).toStdString();
    // The type may have been changed while files and logs were gathered; a report that is no
    // longer a bug goes out without them.
    if (type_ != FeedbackCategory::bug) attachments.clear();
    QPointer<CreateFeedbackView> self(this);
    FeedbackManager::shared()->createFeedback(title, description, email, std::nullopt, type_, std::move(attachments),
                                              [self](std::exception_ptr error) {
                                                  if (!self) return;
                                                  if (error) {
                                                      self->fail(error);
                                                      return;
                                                  }
                                                  // Copied first: the callbacks may close and delete this form.
                                                  auto created = self->onCreated_;
                                                  auto dismiss = self->onDismiss_;
                                                  if (created) created();
                                                  // The form is tested again because the first
                                                  // callback may have deleted it, and then there is
                                                  // nothing left to dismiss.
                                                  if (self && dismiss) dismiss();
                                              });
}

// The common end of a failed file read and a failed send. Clearing both flags enables submitting
// again, and the fields and chosen files are kept, so the user can retry without typing anything
// anew.
void CreateFeedbackView::fail(std::exception_ptr error) {
    logFailure(error, AppLogger::Location(__FILE__, "submit()", __LINE__));
    errorMessage_ = failureText(error);
    submitting_ = false;
    collectingLogs_ = false;
    refresh();
}

// Gets the keys that the focused control did not use up. Return presses a focused push button, is
// left alone in the description editor, and submits from elsewhere; Escape dismisses the form.
void CreateFeedbackView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A push button that has the keyboard is the one Return presses, as in a sheet or any dialog: Return on
        // Cancel cancels rather than sending what the user meant to throw away. Other controls (the kind's
        // choices) leave Return to Submit, as a dialog leaves it to its default button.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button != submitButton_) {
            // A disabled button does nothing, but the key still ends here and does not fall
            // through to Submit.
            if (button->isEnabled()) button->click();
            return;
        }
        // In the description Return belongs to the text, so the key goes on to the base class
        // instead of sending the report.
        if (!dynamic_cast<FeedbackTextEditor*>(focusWidget())) {
            // Asks the button's state, so the keyboard can send only when a click could.
            if (submitButton_->isEnabled()) submit();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        if (onDismiss_) onDismiss_();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace brenlow
