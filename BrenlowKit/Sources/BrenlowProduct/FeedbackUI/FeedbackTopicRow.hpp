#pragma once

#include <functional>

#include <QWidget>

#include "BrenlowProduct/Feedback/FeedbackRecords.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

namespace brenlow {

class FeedbackBadge;
class FeedbackLabel;
class FeedbackSpinner;
class FeedbackVoteButton;

/// One topic of the topic lists: the vote button (a spinner while the topic waits for review), the title with
/// its category and status badges, the summary in at most two lines and the number of requests, on the glass
/// card. The card grows a little and takes a faint tint under the pointer; a click outside the vote button, or
/// Return or Space while it has the focus, runs `onSelect`. The voted state follows the shared manager; the
/// count is the topic's, which the presenter renews from the manager's topics.
class FeedbackTopicRow final : public QWidget {
public:
    static constexpr double cornerRadius = 16;
    static constexpr double hoverScale = 1.01;
    static constexpr double hoverTint = 0.04;

    explicit FeedbackTopicRow(FeedbackTopic topic, std::function<void()> onSelect = {},
                              std::function<void(bool)> onHoverChanged = {}, QWidget* parent = nullptr);
    ~FeedbackTopicRow() override;

    const FeedbackTopic& topic() const { return topic_; }
    /// Shows a newer copy of the same topic (its count, its status).
    void setTopic(FeedbackTopic topic);
    bool hasVoted() const { return hasVoted_; }
    /// The optimistic vote with its rollback (the row's vote button).
    void vote();

    bool isHovered() const { return hovered_; }
    /// The card's scale and the tint's opacity drawn now.
    double scale() const;
    double tintOpacity() const;

    FeedbackVoteButton* voteButton() const { return voteButton_; }
    FeedbackSpinner* spinner() const { return spinner_; }
    FeedbackLabel* titleLabel() const { return title_; }
    FeedbackLabel* summaryLabel() const { return summary_; }
    FeedbackLabel* requestCountLabel() const { return requests_; }
    FeedbackBadge* statusBadge() const { return statusBadge_; }
    /// None for a topic without a category or in the spam category.
    FeedbackBadge* categoryBadge() const { return categoryBadge_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void showVotedState();
    void setHovered(bool hovered);
    void reportHover();

    FeedbackTopic topic_;
    std::function<void()> onSelect_;
    std::function<void(bool)> onHoverChanged_;
    bool hasVoted_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
    platform::AnimatedValue<double> hover_;
    FeedbackVoteButton* voteButton_ = nullptr;
    FeedbackSpinner* spinner_ = nullptr;
    FeedbackLabel* title_ = nullptr;
    FeedbackLabel* summary_ = nullptr;
    FeedbackLabel* requests_ = nullptr;
    FeedbackBadge* statusBadge_ = nullptr;
    FeedbackBadge* categoryBadge_ = nullptr;
    QWidget* badges_ = nullptr;
    platform::AnyCancellable votedSubscription_;
};

}  // namespace brenlow
