#pragma once

#include <string>
#include <vector>

#include "BrenlowProduct/Feedback/FeedbackState.hpp"

namespace brenlow::testing {

/// A topic or a request with the fields the screens read; the dates are fixed.
FeedbackTopic fixtureTopic(const std::string& id, const std::string& title, FeedbackStatus status,
                           std::optional<FeedbackCategory> category = FeedbackCategory::feature,
                           std::int64_t votes = 0, std::int64_t items = 0, const std::string& summary = "");
FeedbackItem fixtureItem(const std::string& id, const std::string& topicId, const std::string& title,
                         const std::string& description, std::int64_t votes = 0,
                         FeedbackStatus status = FeedbackStatus::open);

/// A product's feedback as the screens show it: open, pending, completed and rejected topics, requests under
/// the first one, and a vote on the second.
FeedbackState fixtureState();

/// The backend's reply to "listFeedbackTopics" holding `topics` (dates as ISO 8601 texts).
std::string topicListReply(const std::vector<FeedbackTopic>& topics, const std::vector<FeedbackItem>& items = {});

}  // namespace brenlow::testing
