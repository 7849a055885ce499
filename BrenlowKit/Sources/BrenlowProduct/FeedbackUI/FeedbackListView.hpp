#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "BrenlowProduct/Feedback/FeedbackRecords.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackView.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

class QButtonGroup;
class QDialog;
class QVBoxLayout;

namespace brenlow {

class FeedbackSpinner;
class FeedbackSymbolButton;
class FeedbackTopicRow;

/// A plainer feedback list for a host of its own: "Feature Requests" with a refresh and an add button, the same
/// filter (here "Active" lists only open topics, never those waiting for review), and the topic rows; a topic's
/// card and the form open as sheets. It fetches by itself only when the manager holds no topics yet, again on
/// the refresh button and after a new report, and never polls. GUI thread.
class FeedbackListView final : public QWidget {
public:
    explicit FeedbackListView(QWidget* parent = nullptr);
    ~FeedbackListView() override;

    /// The topics a filter of this list shows, in the manager's order.
    static std::vector<FeedbackTopic> listedTopics(const std::vector<FeedbackTopic>& topics, FeedbackFilter filter);

    const std::vector<FeedbackTopic>& topics() const { return topics_; }
    bool isLoading() const { return loading_; }
    FeedbackFilter selectedFilter() const { return filter_; }
    void setSelectedFilter(FeedbackFilter filter);
    const std::optional<FeedbackTopic>& selectedTopic() const { return selectedTopic_; }
    bool isShowingCreateSheet() const { return createSheet_ != nullptr; }

    void refresh();
    void openTopic(const FeedbackTopic& topic);
    void openCreateSheet();

    std::vector<FeedbackTopicRow*> rows() const;
    FeedbackSymbolButton* refreshButton() const { return refresh_; }
    FeedbackSymbolButton* addButton() const { return add_; }
    FeedbackSpinner* loadingIndicator() const { return loadingIndicator_; }
    QWidget* emptyState() const { return emptyState_; }
    QDialog* sheet() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTopics();

    std::vector<FeedbackTopic> topics_;
    bool loading_ = false;
    FeedbackFilter filter_ = FeedbackFilter::active;
    std::optional<FeedbackTopic> selectedTopic_;
    QPointer<QDialog> detailSheet_;
    QPointer<QDialog> createSheet_;

    FeedbackSymbolButton* refresh_ = nullptr;
    FeedbackSymbolButton* add_ = nullptr;
    QButtonGroup* filterGroup_ = nullptr;
    QWidget* loadingArea_ = nullptr;
    FeedbackSpinner* loadingIndicator_ = nullptr;
    QWidget* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QWidget* emptyState_ = nullptr;
    std::map<std::string, QPointer<FeedbackTopicRow>> rows_;
    std::vector<std::string> order_;
    platform::AnyCancellable topicsSubscription_;
    platform::AnyCancellable loadingSubscription_;
};

}  // namespace brenlow
