#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrenlowProduct/Feedback/FeedbackRecords.hpp"

namespace brenlow {

/// What the feedback screens show, as the manager keeps and stores it.
struct FeedbackState {
    /// The backend's topics in its order, with the user's pending topics after them (a fetch) or in front (a new
    /// report).
    std::vector<FeedbackTopic> topics;
    /// The known items of each topic, pending topics included.
    std::map<std::string, std::vector<FeedbackItem>> topicItems;
    std::set<std::string> votedTopicIds;
    std::set<std::string> votedItemIds;

    bool operator==(const FeedbackState&) const = default;

    /// The stored form: an object with exactly "topics", "topicItems", "votedTopicIds" and "votedItemIds", in
    /// that order; dates as seconds since 2001.
    std::string encoded() const;
    /// Reads the stored form; all four keys are required. Throws DecodingError.
    static FeedbackState decoded(std::string_view text);
};

/// Identifiers of records the backend has not filed under a topic: a pending topic ("pending-" + its item's id)
/// and the placeholder of a report being sent ("pending-" + a UUID). They exist only on this device.
inline constexpr std::string_view kPendingPrefix = "pending-";
bool isPendingIdentifier(std::string_view identifier);

/// The pending topic that stands for an item without a topic.
FeedbackTopic pendingTopic(const FeedbackItem& item);

}  // namespace brenlow
