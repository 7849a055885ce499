#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "BrenlowProduct/Feedback/FeedbackRecords.hpp"
#include "BrenlowProduct/Feedback/FeedbackState.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

class QScrollArea;
class QVBoxLayout;

namespace brenlow {

class FeedbackItemRow;
class FeedbackLabel;
class FeedbackSymbolButton;
class FeedbackTextEditor;
class FeedbackVoteButton;

/// The card of one topic: its title, badges and summary, the vote button and the number of requests, the
/// requests filed under it, and a bar to comment on it (a comment is filed as a new request). Title, summary and
/// badges stay those of the topic it opened with; the count and whether it can be voted on follow the
/// manager's copy. A topic that only exists on this device (waiting for review) is shown read-only: its
/// requests are the local ones and it takes no votes and no comments. The presenter draws the card's surface
/// and closes it when `onDismiss` runs.
class FeedbackTopicDetailView final : public QWidget {
public:
    static constexpr int maxWidth = 520;
    static constexpr int maxHeight = 500;
    static constexpr double cornerRadius = 16;

    FeedbackTopicDetailView(FeedbackTopic topic, std::function<void()> onDismiss, QWidget* parent = nullptr);
    ~FeedbackTopicDetailView() override;

    const FeedbackTopic& topic() const { return topic_; }
    /// The manager's copy of the topic, else the one it opened with.
    const FeedbackTopic& currentTopic() const { return current_; }
    bool hasVoted() const { return hasVoted_; }
    bool isReadOnly() const { return readOnly_; }
    bool canSubmit() const;
    bool isSubmitting() const { return submitting_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    QString commentText() const;
    void setCommentText(const QString& text);

    void vote();
    void submitComment();

    FeedbackVoteButton* voteButton() const { return voteButton_; }
    FeedbackSymbolButton* closeButton() const { return close_; }
    FeedbackSymbolButton* sendButton() const { return send_; }
    FeedbackTextEditor* commentField() const { return comment_; }
    FeedbackLabel* titleLabel() const { return title_; }
    FeedbackLabel* summaryLabel() const { return summary_; }
    FeedbackLabel* requestCountLabel() const { return requestCount_; }
    FeedbackLabel* errorLabel() const { return error_; }
    FeedbackLabel* emptyLabel() const { return empty_; }
    /// The note shown in place of the comment bar for a topic waiting for review.
    FeedbackLabel* readOnlyNote() const { return readOnlyNote_; }
    QWidget* commentBar() const { return commentBar_; }
    /// The request rows in their order.
    std::vector<FeedbackItemRow*> itemRows() const;
    QWidget* badgesRow() const { return badges_; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void apply(const FeedbackState& state);
    void showItems(const std::vector<FeedbackItem>& items);
    void refreshControls();

    FeedbackTopic topic_;
    FeedbackTopic current_;
    std::function<void()> onDismiss_;
    bool readOnly_ = false;
    bool hasVoted_ = false;
    bool submitting_ = false;
    bool filled_ = false;
    std::optional<std::string> errorMessage_;
    std::vector<FeedbackItem> items_;

    FeedbackLabel* title_ = nullptr;
    FeedbackLabel* summary_ = nullptr;
    QWidget* badges_ = nullptr;
    FeedbackSymbolButton* close_ = nullptr;
    FeedbackVoteButton* voteButton_ = nullptr;
    FeedbackLabel* requestCount_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QWidget* emptyState_ = nullptr;
    FeedbackLabel* empty_ = nullptr;
    std::map<std::string, QPointer<FeedbackItemRow>> rows_;
    FeedbackLabel* error_ = nullptr;
    QWidget* commentBar_ = nullptr;
    FeedbackTextEditor* comment_ = nullptr;
    FeedbackSymbolButton* send_ = nullptr;
    FeedbackLabel* readOnlyNote_ = nullptr;
    platform::AnyCancellable stateSubscription_;
};

}  // namespace brenlow
