/*
 * Draws one topic as a row that reacts to the pointer, can be selected and carries a vote button.
 * A new topic enters through setTopic and rebuild, which refills the labels and replaces the
 * badges; the voted flag arrives separately through a subscription, and both paths end in
 * showVotedState. Hovering drives a single animated value from which painting takes the card's
 * scale and tint. Mouse and keyboard selection both run onSelect_, and a row without that callback
 * takes no focus and leaves presses to the base class.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackTopicRow.hpp"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "BrenlowProduct/FeedbackUI/FeedbackBadge.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackLabel.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackSpinner.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTexts.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackVoteButton.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackVoting.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace brenlow {

namespace {
constexpr double hoverSeconds = 0.15;
QString q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

FeedbackTopicRow::FeedbackTopicRow(FeedbackTopic topic, std::function<void()> onSelect,
                                   std::function<void(bool)> onHoverChanged, QWidget* parent)
    : QWidget(parent),
      topic_(std::move(topic)),
      onSelect_(std::move(onSelect)),
      onHoverChanged_(std::move(onHoverChanged)),
      hover_(0, [this] { update(); }) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(onSelect_ ? Qt::StrongFocus : Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (onSelect_) {
        setCursor(Qt::PointingHandCursor);
        platform::KeyboardFocusRing::attach(this, cornerRadius);
        platform::markAsPushButton(this, [this] { if (onSelect_) onSelect_(); });
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    voteButton_ = new FeedbackVoteButton(FeedbackVoteButton::topicRowStyle(), this);
    // Enter and leave events of the button go to the button itself, so the row watches them in
    // eventFilter to report its hover state.
    voteButton_->installEventFilter(this);
    connect(voteButton_, &QAbstractButton::clicked, this, [this] { vote(); });
    row->addWidget(voteButton_, 0, Qt::AlignVCenter);
    spinner_ = new FeedbackSpinner(16, this);
    spinner_->setFixedSize(40, 24);
    // Button and spinner stand side by side in the layout, but rebuild shows only one of them: the
    // spinner while the topic is pending, otherwise the button.
    row->addWidget(spinner_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    title_ = new FeedbackLabel({}, feedbackstyle::systemFont(15, QFont::DemiBold), feedbackstyle::primary, this);
    title_->setMaximumLines(1);
    titleRow->addWidget(title_, 1, Qt::AlignTop);
    badges_ = new QWidget(this);
    auto* badgeRow = new QHBoxLayout(badges_);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->setSpacing(6);
    titleRow->addWidget(badges_, 0, Qt::AlignTop);
    column->addLayout(titleRow);
    summary_ = new FeedbackLabel({}, feedbackstyle::systemFont(13), feedbackstyle::secondary, this);
    summary_->setMaximumLines(2);
    column->addWidget(summary_);
    requests_ = new FeedbackLabel({}, feedbackstyle::systemFont(12), feedbackstyle::tertiary, this);
    requests_->setMaximumLines(1);
    column->addWidget(requests_);
    row->addLayout(column, 1);

    // Fills the row before subscribing, so a callback that runs during the subscription finds the
    // widgets complete.
    rebuild();
    votedSubscription_ = feedbackvoting::observeVotedTopics([this](const std::set<std::string>& voted) {
        const bool now = voted.count(topic_.id) != 0;
        // The set covers all voted topics, so it can change without touching this one; the button
        // is then left alone.
        if (now == hasVoted_) return;
        hasVoted_ = now;
        showVotedState();
    });
}

FeedbackTopicRow::~FeedbackTopicRow() = default;

void FeedbackTopicRow::setTopic(FeedbackTopic topic) {
    // An equal topic keeps the present badges, which rebuild would delete and create again.
    if (topic == topic_) return;
    topic_ = std::move(topic);
    rebuild();
}

void FeedbackTopicRow::rebuild() {
    const bool pending = topic_.status == FeedbackStatus::pending;
    voteButton_->setVisible(!pending);
    spinner_->setVisible(pending);
    voteButton_->setEnabled(topic_.status == FeedbackStatus::open);
    title_->setText(q(topic_.title));
    summary_->setText(q(topic_.summary));
    summary_->setVisible(!topic_.summary.empty());
    requests_->setText(q(FeedbackTexts::shared().requestCount(topic_.itemCount)));
    // The category stands left of the status, both at the trailing edge.
    delete categoryBadge_;
    // Deleting a child widget also takes it out of its layout, so the new badges can simply be
    // appended.
    delete statusBadge_;
    // Not every topic gets a category badge, and without this reset the next rebuild would delete
    // the old one a second time. statusBadge_ needs none, since it is assigned again on every
    // pass.
    categoryBadge_ = nullptr;
    auto* badgeRow = static_cast<QHBoxLayout*>(badges_->layout());
    if (showsCategoryBadge(topic_.category)) {
        categoryBadge_ = makeCategoryBadge(*topic_.category, badges_);
        badgeRow->addWidget(categoryBadge_);
    }
    statusBadge_ = makeStatusBadge(topic_.status, badges_);
    badgeRow->addWidget(statusBadge_);
    setAccessibleName(q(topic_.title));
    setAccessibleDescription(q(topic_.summary));
    // The vote count belongs to the topic and may have changed with it, even if the voted flag did
    // not.
    showVotedState();
}

void FeedbackTopicRow::showVotedState() {
    voteButton_->setState(hasVoted_, topic_.voteCount, q(FeedbackTexts::shared().voteCount(topic_.voteCount)));
}

void FeedbackTopicRow::vote() {
    if (topic_.status != FeedbackStatus::open) return;
    feedbackvoting::voteTopic(topic_.id, topic_.voteCount);
}

// Goes from 1 at rest to hoverScale at full hover; with hover_ at 0.5 the card has half of the
// extra size.
double FeedbackTopicRow::scale() const { return 1.0 + (hoverScale - 1.0) * hover_.value(); }
double FeedbackTopicRow::tintOpacity() const { return hoverTint * hover_.value(); }

void FeedbackTopicRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card grows around its centre under the pointer; the content keeps its place, which at this scale
    // (a few points on a wide row) reads the same.
    const double s = scale();
    // Painting is clipped to the widget, and this inset is the room the card has to grow. A row of
    // 400 by 80 has a card of 398 by 78 at rest.
    const QRectF base = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QPointF centre = base.center();
    const QRectF card(centre.x() - base.width() * s / 2, centre.y() - base.height() * s / 2, base.width() * s,
                      base.height() * s);
    feedbackstyle::paintGlassFallback(painter, card, cornerRadius);
    if (tintOpacity() > 0)
        painter.fillPath(feedbackstyle::roundedRect(card, cornerRadius),
                         feedbackstyle::withAlpha(feedbackstyle::primary(), tintOpacity()));
}

void FeedbackTopicRow::setHovered(bool hovered) {
    // A repeated enter or leave neither restarts the animation nor reports again.
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    hover_.set(hovered ? 1.0 : 0.0, platform::ViewAnimation::easeOut(hoverSeconds));
    reportHover();
}

void FeedbackTopicRow::reportHover() {
    // The pointer over the vote button counts as over the row. The callback can get the same value
    // twice running, for example when the pointer moves from the row onto its button.
    if (onHoverChanged_) onHoverChanged_(hovered_ || voteButton_->isPointerOver());
}

void FeedbackTopicRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void FeedbackTopicRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

bool FeedbackTopicRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == voteButton_ && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        reportHover();
    // The filter only observes; handing over the base result lets the event go on to the button.
    return QWidget::eventFilter(watched, event);
}

void FeedbackTopicRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onSelect_) {
        pressed_ = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FeedbackTopicRow::mouseReleaseEvent(QMouseEvent* event) {
    // Any release clears the flag, so an old press cannot pair with a later release. Selection
    // needs a left press that began on this row and a release inside it, so dragging off the row
    // cancels it.
    const bool wasPressed = std::exchange(pressed_, false);
    if (event->button() == Qt::LeftButton && wasPressed && rect().contains(event->position().toPoint()) && onSelect_) {
        event->accept();
        onSelect_();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FeedbackTopicRow::keyPressEvent(QKeyEvent* event) {
    if (onSelect_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        // The focus ring learns of the key before the callback runs, and no member is used after
        // onSelect_.
        if (auto* ring = platform::KeyboardFocusRing::of(this)) ring->keyboardUsed();
        onSelect_();
        return;
    }
    // Other keys, and every key on a row without a callback, go to the base class, which leaves
    // them unaccepted for the parent.
    QWidget::keyPressEvent(event);
}

}  // namespace brenlow
