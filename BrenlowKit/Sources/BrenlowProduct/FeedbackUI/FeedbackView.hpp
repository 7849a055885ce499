#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "BrenlowProduct/Feedback/FeedbackRecords.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

class QAbstractButton;
class QButtonGroup;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brenlow {

class FeedbackGlow;
class FeedbackHeading;
class FeedbackLabel;
class OverlayView;
class FeedbackSpinner;
class FeedbackTopicRow;

/// The two ways the topic list is filtered. `active` lists open topics and those waiting for review,
/// `completed` the completed ones; rejected topics are in neither.
enum class FeedbackFilter { active, completed };
inline constexpr std::array<FeedbackFilter, 2> allFeedbackFilters{FeedbackFilter::active, FeedbackFilter::completed};
/// The segment's label, shown as it is: "Active", "Completed".
std::string_view segmentLabel(FeedbackFilter filter);
/// The topics a filter of the feedback screen lists, in the manager's order.
std::vector<FeedbackTopic> filteredTopics(const std::vector<FeedbackTopic>& topics, FeedbackFilter filter);

/// What the host supplies to the screen.
struct FeedbackScreenSettings {
    /// The product named in the heading; none: "App".
    std::optional<std::string> productName;
    /// The community page behind the "Discord" button; the button is left out while it is not an http or https
    /// address.
    std::string communityAddress;
    /// Opens an address in the user's browser.
    std::function<void(const QUrl&)> openURL;

    static const FeedbackScreenSettings& shared();
    static void setShared(FeedbackScreenSettings settings);
};

/// The feedback screen: a heading over the product's topics, filtered to the active or the completed ones;
/// a topic's card opens over the list, and so does the form for a new report. It follows the shared manager's
/// topics and loading flag, fetches every topic each time it is shown and, while a topic waits for review,
/// again every 5 seconds until none does or the screen is hidden. A bar at its top holds the filter, the
/// community button and "Submit".
class FeedbackView final : public QWidget {
public:
    static constexpr int pollSeconds = 5;

    struct OverlayMode {
        struct None {
            bool operator==(const None&) const = default;
        };
        struct Create {
            bool operator==(const Create&) const = default;
        };
        std::variant<FeedbackTopic, None, Create> value = None{};
        bool operator==(const OverlayMode&) const = default;
        bool isNone() const { return std::holds_alternative<None>(value); }
        const FeedbackTopic* detail() const { return std::get_if<FeedbackTopic>(&value); }
        bool isCreate() const { return std::holds_alternative<Create>(value); }
    };

    /// The application's form: the heading names the product of the shared settings.
    FeedbackView(std::vector<QColor> colors, double bottomInset, QWidget* parent = nullptr);
    FeedbackView(std::string title, std::vector<std::string> description, std::vector<QColor> colors,
                 double bottomInset, QWidget* parent = nullptr);
    ~FeedbackView() override;

    const std::string& title() const { return title_; }
    const std::vector<std::string>& description() const { return description_; }
    const std::vector<QColor>& colors() const { return colors_; }
    /// Repaints the heading and the glow in other colours (a change of appearance).
    void setColors(std::vector<QColor> colors);
    double bottomInset() const { return bottomInset_; }

    const std::vector<FeedbackTopic>& topics() const { return topics_; }
    bool isLoading() const { return loading_; }
    FeedbackFilter selectedFilter() const { return filter_; }
    void setSelectedFilter(FeedbackFilter filter);
    std::vector<FeedbackTopic> shownTopics() const { return filteredTopics(topics_, filter_); }
    const OverlayMode& overlayMode() const { return overlayMode_; }
    bool isPolling() const { return pollActive_; }

    void openDetail(const FeedbackTopic& topic);
    void openCreate();
    void closeOverlay();
    void openCommunity();

    /// The rows in their order on screen.
    std::vector<FeedbackTopicRow*> rows() const;
    FeedbackSpinner* loadingIndicator() const { return loadingIndicator_; }
    QWidget* emptyState() const { return emptyState_; }
    QWidget* headingView() const { return heading_; }
    FeedbackHeading* headingTitle() const { return headingTitle_; }
    FeedbackGlow* glow() const { return glow_; }
    QAbstractButton* filterButton(FeedbackFilter filter) const;
    QPushButton* communityButton() const { return community_; }
    QPushButton* submitButton() const { return submit_; }
    OverlayView* overlay() const { return overlay_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void subscribe();
    void setTopics(std::vector<FeedbackTopic> topics);
    void setLoading(bool loading);
    void showTopicArea();
    void updatePolling();
    void schedulePoll();
    void stopPolling();
    QRect rowFrame(const std::string& topicId) const;

    std::string title_;
    std::vector<std::string> description_;
    std::vector<QColor> colors_;
    double bottomInset_;
    std::vector<FeedbackTopic> topics_;
    bool loading_ = false;
    FeedbackFilter filter_ = FeedbackFilter::active;
    std::optional<std::string> hoveredTopicId_;
    OverlayMode overlayMode_;
    bool pollActive_ = false;
    QTimer pollTimer_;
    bool filled_ = false;

    QWidget* bar_ = nullptr;
    QButtonGroup* filterGroup_ = nullptr;
    QPushButton* community_ = nullptr;
    QPushButton* submit_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    FeedbackGlow* glow_ = nullptr;
    QWidget* heading_ = nullptr;
    FeedbackHeading* headingTitle_ = nullptr;
    QWidget* topicArea_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QWidget* list_ = nullptr;
    FeedbackSpinner* loadingIndicator_ = nullptr;
    QWidget* loadingArea_ = nullptr;
    QWidget* emptyState_ = nullptr;
    FeedbackLabel* emptyText_ = nullptr;
    std::map<std::string, QPointer<FeedbackTopicRow>> rows_;
    std::vector<std::string> rowOrder_;
    OverlayView* overlay_ = nullptr;
    platform::AnyCancellable topicsSubscription_;
    platform::AnyCancellable loadingSubscription_;
};

}  // namespace brenlow
