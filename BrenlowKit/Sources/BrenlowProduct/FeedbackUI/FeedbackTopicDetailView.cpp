/*
 * Shows one topic as a card and keeps it in step with the manager's published state. The
 * constructor builds the widgets and subscribes last; from then on each state goes through apply,
 * which picks the topic's current copy, its vote flag and its requests and ends in
 * refreshControls. Votes and comments go out through the voting helper and the manager, and their
 * effect on counts and rows comes back as a new state. refreshControls derives the buttons and the
 * error line from the fields, so code that changes those fields has to call it afterwards.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackTopicDetailView.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "BrenlowProduct/Feedback/FeedbackManager.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackBadge.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackControls.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackErrors.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackItemRow.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackLabel.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTextRules.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTexts.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackVoteButton.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackVoting.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace brenlow {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QWidget* separator(QWidget* parent) { return new FeedbackDivider(parent); }

const platform::ViewAnimation listSpring = platform::ViewAnimation::springAnimation(0.4, 0.85, 0);

}  // namespace

// Members are initialised in the order they are declared: topic_ takes over the argument, then
// current_ and readOnly_ read topic_ and not the moved-from parameter. Keep topic_ declared ahead
// of both.
FeedbackTopicDetailView::FeedbackTopicDetailView(FeedbackTopic topic, std::function<void()> onDismiss,
                                                 QWidget* parent)
    : QWidget(parent),
      topic_(std::move(topic)),
      current_(topic_),
      onDismiss_(std::move(onDismiss)),
      readOnly_(isPendingIdentifier(topic_.id)) {
    const auto& texts = FeedbackTexts::shared();
    setMaximumSize(maxWidth, maxHeight);
    setAccessibleName(q(topic_.title));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header.
    auto* header = new QVBoxLayout;
    header->setContentsMargins(20, 20, 20, 20);
    header->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    title_ = new FeedbackLabel(q(topic_.title), feedbackstyle::title2(), feedbackstyle::primary, this);
    titleRow->addWidget(title_, 1, Qt::AlignTop);
    badges_ = new QWidget(this);
    auto* badgeRow = new QHBoxLayout(badges_);
    badgeRow->setContentsMargins(0, 1, 0, 0);
    badgeRow->setSpacing(6);
    badgeRow->addWidget(makeStatusBadge(topic_.status, badges_));
    if (showsCategoryBadge(topic_.category)) badgeRow->addWidget(makeCategoryBadge(*topic_.category, badges_));
    titleRow->addWidget(badges_, 0, Qt::AlignTop);
    close_ = new FeedbackSymbolButton("xmark.circle.fill", 18, feedbackstyle::secondary, q(texts.close), this);
    connect(close_, &QAbstractButton::clicked, this, [this] {
        if (onDismiss_) onDismiss_();
    });
    titleRow->addWidget(close_, 0, Qt::AlignTop);
    header->addLayout(titleRow);
    summary_ = new FeedbackLabel(q(topic_.summary), feedbackstyle::body(), feedbackstyle::secondary, this);
    summary_->setVisible(!topic_.summary.empty());
    header->addWidget(summary_);
    auto* stats = new QHBoxLayout;
    stats->setSpacing(16);
    voteButton_ = new FeedbackVoteButton(FeedbackVoteButton::detailStyle(), this);
    connect(voteButton_, &QAbstractButton::clicked, this, [this] { vote(); });
    stats->addWidget(voteButton_, 0, Qt::AlignVCenter);
    auto* countRow = new QHBoxLayout;
    countRow->setSpacing(5);
    countRow->addWidget(new FeedbackSymbolView("text.bubble", 13, feedbackstyle::secondary, this), 0,
                        Qt::AlignVCenter);
    requestCount_ = new FeedbackLabel({}, feedbackstyle::callout(), feedbackstyle::secondary, this);
    requestCount_->setMaximumLines(1);
    countRow->addWidget(requestCount_, 0, Qt::AlignVCenter);
    stats->addLayout(countRow);
    stats->addStretch(1);
    header->addLayout(stats);
    column->addLayout(header);
    column->addWidget(separator(this));

    // The requests, or the empty state in the middle of the free height.
    scroll_ = new QScrollArea(this);
    scroll_->setAccessibleName(q(topic_.title));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    list_ = new QWidget(scroll_);
    list_->setAutoFillBackground(false);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(16, 16, 16, 16);
    listLayout_->setSpacing(8);
    // This stretch stays the last item of the layout. showItems inserts rows from index 0, ahead
    // of it, so a short list sits at the top instead of spreading over the height.
    listLayout_->addStretch(1);
    scroll_->setWidget(list_);
    list_->setAutoFillBackground(false);  // setWidget turns it on; the card shows through
    column->addWidget(scroll_, 1);
    emptyState_ = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(emptyState_);
    emptyColumn->setSpacing(8);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(new FeedbackSymbolView("tray", 28, feedbackstyle::secondary, emptyState_), 0,
                           Qt::AlignHCenter);
    empty_ = new FeedbackLabel(q(texts.noRequestsYet), feedbackstyle::subheadline(), feedbackstyle::secondary,
                               emptyState_);
    empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    emptyColumn->addWidget(empty_);
    emptyColumn->addStretch(1);
    emptyState_->setMinimumHeight(120);
    // Has the same stretch factor as the scroll area. showItems makes exactly one of the two
    // visible, and that one takes the free height.
    column->addWidget(emptyState_, 1);
    column->addWidget(separator(this));

    // The error line and the comment bar, or the note of a topic waiting for review.
    error_ = new FeedbackLabel({}, feedbackstyle::callout(), feedbackstyle::red, this);
    error_->setContentsMargins(16, 8, 16, 0);
    error_->hide();
    column->addWidget(error_);
    commentBar_ = new QWidget(this);
    auto* bar = new QHBoxLayout(commentBar_);
    bar->setContentsMargins(16, 12, 16, 12);
    bar->setSpacing(8);
    comment_ = new FeedbackTextEditor(feedbacktext::maxCharacters, commentBar_);
    comment_->setFrameShape(QFrame::NoFrame);
    comment_->setPlaceholderText(q(texts.shareYourThoughts));
    comment_->setAccessibleName(q(texts.shareYourThoughts));
    comment_->viewport()->setAutoFillBackground(false);
    comment_->setStyleSheet("QPlainTextEdit { background: transparent; }");
    comment_->setFont(feedbackstyle::body());
    comment_->setGrowingLines(1, 6);
    // An edit can carry the comment over or under its minimum length, so the send button is worked
    // out again. Nine characters followed by spaces still leave it disabled, since the count is
    // taken after trimming.
    comment_->onChange = [this] { refreshControls(); };
    bar->addWidget(comment_, 1, Qt::AlignVCenter);
    send_ = new FeedbackSymbolButton("arrow.up.circle.fill", 22, feedbackstyle::secondary, q(texts.sendComment),
                                     commentBar_);
    connect(send_, &QAbstractButton::clicked, this, [this] { submitComment(); });
    bar->addWidget(send_, 0, Qt::AlignVCenter);
    column->addWidget(commentBar_);
    readOnlyNote_ = new FeedbackLabel(q(texts.localTopicNote), feedbackstyle::callout(), feedbackstyle::secondary,
                                      this);
    readOnlyNote_->setContentsMargins(16, 12, 16, 12);
    column->addWidget(readOnlyNote_);
    // The bar and the note are both built for every topic and only their visibility differs,
    // because refreshControls uses the send button for a read-only topic too.
    commentBar_->setVisible(!readOnly_);
    readOnlyNote_->setVisible(readOnly_);

    // Comes last because a state delivered during this call runs apply at once, and that needs the
    // list layout, the labels, the editor and both buttons. The callback holds a bare this, so the
    // subscription is kept as a member of the card.
    stateSubscription_ = FeedbackManager::shared()->state.publisher().sink(
        [this](const FeedbackState& state) { apply(state); });
}

FeedbackTopicDetailView::~FeedbackTopicDetailView() = default;

QSize FeedbackTopicDetailView::sizeHint() const {
    QSize hint = QWidget::sizeHint();
    // The width is always the full 520, and the height follows the content between 360 and 500: a
    // hint of 200 gives 360, 430 stays 430 and 700 gives 500.
    return {maxWidth, std::min(maxHeight, std::max(hint.height(), 360))};
}

void FeedbackTopicDetailView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each showing asks for the requests again; the manager files them and the card follows its state. A topic
    // that only exists here has none at the backend, so the manager keeps its local one.
    if (!readOnly_) FeedbackManager::shared()->fetchItems(topic_.id);
}

void FeedbackTopicDetailView::apply(const FeedbackState& state) {
    // Starts again from the opening topic, so a topic that has left the manager's list falls back
    // to its first values. Opened with 4 votes and later seen with 6, it shows 4 again once it is
    // missing.
    current_ = topic_;
    for (const auto& t : state.topics)
        if (t.id == topic_.id) {
            current_ = t;
            break;
        }
    hasVoted_ = state.votedTopicIds.count(topic_.id) != 0;
    const auto found = state.topicItems.find(topic_.id);
    // A topic with no entry in the state is treated like one with an empty list, and the card
    // shows its empty state.
    showItems(found == state.topicItems.end() ? std::vector<FeedbackItem>{} : found->second);
    refreshControls();
}

void FeedbackTopicDetailView::showItems(const std::vector<FeedbackItem>& items) {
    // Rows of the first fill appear at once and only later arrivals fade in. The flag is set even
    // if the first list is empty, so requests that arrive after an empty start do fade in.
    const bool animate = filled_;
    filled_ = true;
    items_ = items;
    // Rows are kept by request identifier: a request that stays keeps its row (renewed in place), a new one fades
    // in, one that went is taken out.
    std::map<std::string, QPointer<FeedbackItemRow>> kept;
    for (const auto& item : items_) {
        auto found = rows_.find(item.id);
        FeedbackItemRow* row = nullptr;
        // The QPointer turns null if the row was destroyed elsewhere; such an entry counts as
        // missing and gets a new row.
        if (found != rows_.end() && found->second) {
            row = found->second;
            row->setItem(item);
            // Taking out each reused row leaves in rows_ only those whose request is gone. With
            // rows a, b, c and items b, d, row b is reused, d is created, and a and c are left for
            // deletion below.
            rows_.erase(found);
        } else {
            row = new FeedbackItemRow(item, list_);
            if (animate) {
                platform::ViewFade::set(row, 0);
                platform::ViewFade::fade(row, 1, listSpring);
            }
        }
        kept[item.id] = row;
    }
    // deleteLater waits for the event loop, so a row that is still handling an event is not
    // destroyed under it. Until then it stands behind the rows that are inserted from index 0.
    for (auto& [id, row] : rows_)
        if (row) row->deleteLater();
    rows_ = std::move(kept);
    // Lay them out in the manager's order, before the closing stretch.
    int index = 0;
    for (const auto& item : items_) {
        FeedbackItemRow* row = rows_[item.id];
        // Takes the row out of the layout without deleting it, so that index counts positions
        // without this row. For a new row, which is not in the layout yet, this does nothing.
        listLayout_->removeWidget(row);
        listLayout_->insertWidget(index++, row);
    }
    const bool none = items_.empty();
    scroll_->setVisible(!none);
    emptyState_->setVisible(none);
    requestCount_->setText(q(FeedbackTexts::shared().requestCount(static_cast<std::int64_t>(items_.size()))));
}

// Walks items_ because the map is sorted by identifier and not in display order. Rows that no
// longer exist are skipped, so the result can be shorter than the list.
std::vector<FeedbackItemRow*> FeedbackTopicDetailView::itemRows() const {
    std::vector<FeedbackItemRow*> rows;
    for (const auto& item : items_) {
        auto found = rows_.find(item.id);
        if (found != rows_.end() && found->second) rows.push_back(found->second);
    }
    return rows;
}

void FeedbackTopicDetailView::refreshControls() {
    voteButton_->setState(hasVoted_, current_.voteCount,
                          q(FeedbackTexts::shared().voteCount(current_.voteCount)));
    // Reads the status from the manager's copy, so voting closes on a card already on screen when
    // a state brings another status.
    voteButton_->setEnabled(current_.status == FeedbackStatus::open && !readOnly_);
    const bool ready = canSubmit();
    send_->setEnabled(ready);
    send_->setColor(ready ? feedbackstyle::accent : feedbackstyle::secondary);
    error_->setText(errorMessage_ ? q(*errorMessage_) : QString());
    error_->setVisible(errorMessage_.has_value());
}

bool FeedbackTopicDetailView::canSubmit() const {
    return !readOnly_ && feedbacktext::canSubmitComment(comment_->text(), submitting_);
}

QString FeedbackTopicDetailView::commentText() const { return comment_->text(); }
void FeedbackTopicDetailView::setCommentText(const QString& text) { comment_->setText(text); }

void FeedbackTopicDetailView::vote() {
    // Repeats the condition that enables the button, because vote() is public and can be called
    // without a click.
    if (readOnly_ || current_.status != FeedbackStatus::open) return;
    feedbackvoting::voteTopic(topic_.id, current_.voteCount);
}

void FeedbackTopicDetailView::submitComment() {
    // canSubmit includes submitting_, so a second call while a comment is on its way ends here and
    // files nothing twice.
    if (!canSubmit()) return;
    submitting_ = true;
    errorMessage_.reset();
    // One trimmed copy serves both as the text to send and as the value the completion compares
    // with.
    const QString sent = feedbacktext::trimWhitespace(comment_->text());
    // Runs before the request starts, so the send button is already disabled and an earlier error
    // hidden while the comment is under way.
    refreshControls();
    QPointer<FeedbackTopicDetailView> self(this);
    FeedbackManager::shared()->createFeedback(
        "", sent.toStdString(), std::nullopt, topic_.id, std::nullopt, {},
        [self, sent](std::exception_ptr error) {
            // Logged ahead of the check on the card, so a failure is recorded even when the card
            // is gone.
            if (error) logFailure(error, AppLogger::Location(__FILE__, "submitComment()", __LINE__));
            // The card may have closed meanwhile: the request is filed by the manager either way.
            if (!self) return;
            // Reset on failure as well as on success; otherwise canSubmit would refuse every later
            // comment on this card.
            self->submitting_ = false;
            if (error) {
                // The typed text stays, so the user can send it again.
                self->errorMessage_ = failureText(error);
            } else if (feedbacktext::trimWhitespace(self->comment_->text()) == sent) {
                // The editor is emptied only if it still holds what was sent. Words added while
                // sending stay, whereas an added space or line break at the end makes no
                // difference, since both sides are trimmed.
                self->comment_->setText(QString());
            }
            self->refreshControls();
        });
}

}  // namespace brenlow
