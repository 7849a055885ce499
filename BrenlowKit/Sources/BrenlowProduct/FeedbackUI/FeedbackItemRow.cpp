/*
 * Shows one request as a vote button beside a title and a description, fed from two sides: the
 * item handed in and the observed set of voted ids. A new item goes through rebuild() and a
 * changed vote through the subscription, and both end in showVotedState(), which hands the button
 * its state and count. A click only passes the id and count to feedbackvoting, and hasVoted_ turns
 * when the observed set does.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackItemRow.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "BrenlowProduct/FeedbackUI/FeedbackLabel.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTexts.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackVoteButton.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackVoting.hpp"

namespace brenlow {

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

FeedbackItemRow::FeedbackItemRow(FeedbackItem item, QWidget* parent) : QWidget(parent), item_(std::move(item)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    voteButton_ = new FeedbackVoteButton(FeedbackVoteButton::itemRowStyle(), this);
    connect(voteButton_, &QAbstractButton::clicked, this, [this] { vote(); });
    row->addWidget(voteButton_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    title_ = new FeedbackLabel({}, feedbackstyle::systemFont(14, QFont::Medium), feedbackstyle::primary, this);
    column->addWidget(title_);
    description_ = new FeedbackLabel({}, feedbackstyle::systemFont(13), feedbackstyle::secondary, this);
    column->addWidget(description_);
    column->addStretch(1);
    row->addLayout(column, 1);
    rebuild();
    // Subscribed once the button exists, because the handler reaches it through showVotedState().
    // A change to another request's vote arrives here too and stops at the comparison.
    votedSubscription_ = feedbackvoting::observeVotedItems([this](const std::set<std::string>& voted) {
        const bool now = voted.count(item_.id) != 0;
        if (now == hasVoted_) return;
        hasVoted_ = now;
        showVotedState();
    });
}

FeedbackItemRow::~FeedbackItemRow() = default;

// The new item must carry the same id: hasVoted_ is kept as it is and looked up again only when
// the voted set is next delivered.
void FeedbackItemRow::setItem(FeedbackItem item) {
    if (item == item_) return;
    item_ = std::move(item);
    rebuild();
}

void FeedbackItemRow::rebuild() {
    voteButton_->setEnabled(item_.status == FeedbackStatus::open);
    title_->setText(q(item_.title));
    title_->setVisible(!item_.title.empty());
    description_->setText(q(item_.description));
    description_->setVisible(!item_.description.empty());
    // Without a title the description is the row's main text.
    description_->setFont(feedbackstyle::systemFont(item_.title.empty() ? 13 : 12));
    setAccessibleName(q(item_.title.empty() ? item_.description : item_.title));
    showVotedState();
}

void FeedbackItemRow::showVotedState() {
    voteButton_->setState(hasVoted_, item_.votes, q(FeedbackTexts::shared().voteCount(item_.votes)));
}

void FeedbackItemRow::vote() {
    // The disabled button stops clicks, but vote() is public and can be called without it.
    if (item_.status != FeedbackStatus::open) return;
    feedbackvoting::voteItem(item_.id, item_.votes);
}

void FeedbackItemRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    feedbackstyle::paintGlassFallback(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius);
}

}  // namespace brenlow
