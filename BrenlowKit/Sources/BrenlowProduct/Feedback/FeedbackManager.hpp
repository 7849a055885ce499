#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BrenlowProduct/Backend/API.hpp"
#include "BrenlowProduct/Feedback/FeedbackRecords.hpp"
#include "BrenlowProduct/Feedback/FeedbackState.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/Published.hpp"

namespace platform {
class Clock;
class DispatchQueue;
class UserDefaults;
}  // namespace platform

namespace brenlow {

/// The store and service behind the feedback screens: the product's topics, their items and this user's votes,
/// kept in the user defaults ("FeedbackManager.state", written once the state has been quiet for 200 ms),
/// refreshed from the backend, and the operations that vote and send reports.
///
/// Confined to the GUI thread: every operation is called there and every completion runs there, later (never
/// inline). Each completion applies its result to the state as it is when it arrives, so of two overlapping
/// fetches the later answer wins. Operations outlive the screen that started them. Log collection and the
/// automatic attachment providers run on a queue of the manager's own, never on the GUI thread.
///
/// Records whose identifier starts with "pending-" exist only on this device: the manager never sends them to the
/// backend (fetching their items, voting on them and commenting on them are refused or skipped).
class FeedbackManager : public platform::ObservableObject, public std::enable_shared_from_this<FeedbackManager> {
public:
    /// Gives an automatic attachment, none, or throws. Called on the manager's work queue, one at a time.
    using AttachmentProvider = std::function<std::optional<FeedbackUploadAttachment>()>;
    /// Collects log lines: a predicate, hours, the most lines. Called on the work queue; throws on failure.
    using LogCollector =
        std::function<std::vector<std::string>(const std::string& predicate, std::int64_t hours, std::int64_t lines)>;

    struct Config {
        API api = API::prod;
        std::string productId;
        /// None: the device identity.
        std::optional<std::string> userId;
        /// None: the lines whose subsystem starts with the main bundle's identifier.
        std::optional<std::string> logPredicate;
        std::int64_t logHours = 0;
        std::int64_t maxLogEntries = 0;
        std::int64_t maxLogAttachmentBytes = 0;
        std::vector<AttachmentProvider> automaticAttachmentProviders;
    };

    /// What the manager uses of its surroundings; tests replace them.
    struct Dependencies {
        /// The standard user defaults (Korvel's domain).
        std::shared_ptr<platform::UserDefaults> defaults;
        /// This machine's identity for Korvel (DeviceInfo); none when it cannot be read.
        std::function<std::optional<std::string>()> deviceIdentity;
        /// The main bundle's identifier, for the default log predicate.
        std::function<std::optional<std::string>()> bundleIdentifier;
        LogCollector collectLogLines;
        /// The debounce's clock; none: the main queue's.
        std::shared_ptr<platform::Clock> clock;
        std::function<std::chrono::system_clock::time_point()> now;
        /// A new UUID's text, 8-4-4-4-12, without braces.
        std::function<std::string()> makeUUID;

        /// The running program's.
        static Dependencies standard();
    };

    /// The vote's answer: whether the user's vote now stands, and the new count.
    struct TopicVote {
        bool voted = false;
        std::int64_t voteCount = 0;
    };
    struct ItemVote {
        bool voted = false;
        std::int64_t votes = 0;
    };

    static constexpr const char* kStateKey = "FeedbackManager.state";
    static constexpr const char* kLegacyKeys[] = {"FeedbackManager.topicsCache", "FeedbackManager.votedTopicIds",
                                                  "FeedbackManager.votedItemIds"};
    static constexpr std::chrono::milliseconds kSaveDelay{200};
    static constexpr const char* kNotConfiguredMessage = "FeedbackManager not configured";
    static constexpr const char* kNoDeviceIdentityMessage =
        "Unable to read this computer's device identity, so voting and sending feedback are unavailable.";
    static constexpr const char* kPendingRecordMessage =
        "This report is waiting to be filed under a topic; it can take votes and comments once it is.";
    static constexpr const char* kTruncationMarker = "[Logs truncated to fit automatic feedback upload size limit.]\n";

    /// The program's one manager, made on first use (on the GUI thread).
    static const std::shared_ptr<FeedbackManager>& shared();
    /// A manager of its own (tests); reads the stored state at once.
    static std::shared_ptr<FeedbackManager> make(Dependencies dependencies);
    ~FeedbackManager() override;

    platform::Published<FeedbackState> state;
    platform::Published<bool> isLoading;
    /// Sent with list requests, votes and reports; not published.
    std::optional<std::string> userId;

    // Pass-through to the fields of `state`; a write is a write of `state`.
    const std::vector<FeedbackTopic>& topics() const { return state.get().topics; }
    void setTopics(std::vector<FeedbackTopic> topics);
    const std::set<std::string>& votedTopicIds() const { return state.get().votedTopicIds; }
    void setVotedTopicIds(std::set<std::string> ids);
    const std::set<std::string>& votedItemIds() const { return state.get().votedItemIds; }
    void setVotedItemIds(std::set<std::string> ids);

    /// Replaces the configuration and settles `userId`: the configured one, else (when none is set yet) the
    /// device identity.
    void configure(Config config);
    bool isConfigured() const { return config_.has_value(); }
    /// Configured, and the backend's settings form an address to send to: without one every call fails, so the
    /// screens say so before anybody writes.
    bool hasService() const;

    /// Refreshes `state` from the backend's topic list; `isLoading` while it waits. Failures are logged.
    void fetchTopics(std::optional<FeedbackStatus> status, std::function<void()> done = {});
    /// The stored items of a topic, or none.
    std::vector<FeedbackItem> items(const std::string& topicId) const;
    /// Refreshes the items of one topic. A pending topic's are local and are not fetched.
    void fetchItems(const std::string& topicId, std::function<void()> done = {});
    /// Sets the count of the first topic with this id; nothing (and no publishing) when there is none.
    void updateTopicVoteCount(const std::string& topicId, std::int64_t voteCount);
    /// Sets the votes of the first stored item with this id, visiting the topics in identifier order.
    void updateItemVotes(const std::string& itemId, std::int64_t votes);
    /// Toggles this user's vote; the state changes only once the backend has answered.
    void voteTopic(const std::string& topicId, std::function<void(Outcome<TopicVote>)> done);
    void voteItem(const std::string& itemId, std::function<void(Outcome<ItemVote>)> done);

    /// The recent log lines as a text attachment, cut to `maxLogAttachmentBytes`; none without lines or when the
    /// collection fails (logged).
    void collectLogAttachment(std::function<void(std::optional<FeedbackUploadAttachment>)> done);
    /// What the providers give, in their order; a provider that throws is logged and skipped.
    void collectAutomaticAttachments(std::function<void(std::vector<FeedbackUploadAttachment>)> done);

    /// Sends a report: JSON without attachments, a multipart form with them. A report on a topic shows at once
    /// as a placeholder at the front of the topic's items. `done` gets null on success or the error.
    void createFeedback(const std::string& title, const std::string& description, std::optional<std::string> email,
                        std::optional<std::string> topicId, std::optional<FeedbackCategory> category,
                        std::vector<FeedbackUploadAttachment> attachments,
                        std::function<void(std::exception_ptr)> done);

    /// The log text cut to a byte limit: unchanged when it fits; else the marker and as many of the newest lines
    /// as fit; none for a limit of zero or less or one the marker alone does not fit under.
    static std::optional<std::string> limitLogText(const std::string& text, const std::vector<std::string>& lines,
                                                   std::int64_t limit);
    /// "logs-yyyyMMdd-HHmmss.log" in local time.
    static std::string logFilename(std::chrono::system_clock::time_point time);
    /// The answer of a failed report: the text of an "error" member when the body is an object of texts only,
    /// else the reply rule's message.
    static std::string reportErrorMessage(int status, const std::string& body);

private:
    explicit FeedbackManager(Dependencies dependencies);
    void loadStoredState();
    void startSaving();
    /// The guards of the operations that need an identity: none, or the error to answer with.
    std::exception_ptr identityRefusal(const std::string& identifier) const;
    void applyTopics(const ListFeedbackTopicsResponse& response);
    void fileReport(const FeedbackItem& stored, const std::optional<std::string>& topicId,
                    const std::optional<std::string>& placeholderId);
    void removePlaceholder(const std::string& topicId, const std::string& placeholderId);
    platform::DispatchQueue& workQueue();

    Dependencies dependencies_;
    std::optional<Config> config_;
    std::unique_ptr<platform::DispatchQueue> workQueue_;
    platform::AnyCancellable saving_;
};

}  // namespace brenlow
