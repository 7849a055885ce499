#pragma once

#include <QWidget>

#include "BrenlowProduct/Feedback/FeedbackRecords.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

namespace brenlow {

class FeedbackLabel;
class FeedbackVoteButton;

/// One request filed under a topic, in the detail card: the vote button beside its title and description, on
/// the glass card. The voted state follows the shared manager; a vote changes it at once and is undone when
/// the backend refuses it. Requests that are not open cannot be voted on.
class FeedbackItemRow final : public QWidget {
public:
    static constexpr double cornerRadius = 14;

    explicit FeedbackItemRow(FeedbackItem item, QWidget* parent = nullptr);
    ~FeedbackItemRow() override;

    const FeedbackItem& item() const { return item_; }
    /// Shows a newer copy of the same request.
    void setItem(FeedbackItem item);
    bool hasVoted() const { return hasVoted_; }
    void vote();

    FeedbackVoteButton* voteButton() const { return voteButton_; }
    FeedbackLabel* titleLabel() const { return title_; }
    FeedbackLabel* descriptionLabel() const { return description_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void showVotedState();

    FeedbackItem item_;
    bool hasVoted_ = false;
    FeedbackVoteButton* voteButton_ = nullptr;
    FeedbackLabel* title_ = nullptr;
    FeedbackLabel* description_ = nullptr;
    platform::AnyCancellable votedSubscription_;
};

}  // namespace brenlow
