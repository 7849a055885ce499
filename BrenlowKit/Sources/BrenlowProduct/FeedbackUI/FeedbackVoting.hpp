#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "Platform/Core/Publishers/AnyCancellable.hpp"

namespace brenlow::feedbackvoting {

/// Votes as the screens make them: the shared manager's voted set and count change at once, the backend is
/// asked, and a refusal puts back exactly what this press saw (each press keeps its own earlier values, so two
/// quick presses each undo only themselves). The backend's answer itself is stored by the manager. A refusal
/// is only logged. GUI thread.

/// Calls `changed` with the manager's voted topic ids now and after every change of them.
platform::AnyCancellable observeVotedTopics(std::function<void(const std::set<std::string>&)> changed);
platform::AnyCancellable observeVotedItems(std::function<void(const std::set<std::string>&)> changed);

/// Toggles this user's vote on the topic; `earlierCount` is the count the caller shows.
void voteTopic(const std::string& topicId, std::int64_t earlierCount);
/// Toggles this user's vote on a request; a refusal restores `earlierVotes`, the count the row was made with.
void voteItem(const std::string& itemId, std::int64_t earlierVotes);

}  // namespace brenlow::feedbackvoting
