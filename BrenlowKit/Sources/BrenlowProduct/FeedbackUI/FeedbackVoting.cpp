/*
 * Records a user's votes on topics and requests in the shared FeedbackManager and lets screens
 * watch the two voted sets. A vote is optimistic: the toggled set and the adjusted count are
 * written first, then the backend is asked, and a failed outcome writes the earlier values back.
 * Both observers run through one template, which narrows the manager's whole state to a single set
 * and passes on only real changes of it.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackVoting.hpp"

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowProduct/Feedback/FeedbackManager.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackErrors.hpp"

namespace brenlow::feedbackvoting {

namespace {

template <class Select>
platform::AnyCancellable observe(Select select, std::function<void(const std::set<std::string>&)> changed) {
    return FeedbackManager::shared()->state.publisher().sink(
        [select, changed = std::move(changed), last = std::optional<std::set<std::string>>()](
            const FeedbackState& state) mutable {
            const auto& now = select(state);
            // The state is published for other changes too, so equal sets are filtered here.
            // `last` starts empty, so the first delivery passes even when the set itself is empty.
            if (last && *last == now) return;
            // Stored before the call, so a delivery raised from inside `changed` would be compared
            // with this set.
            last = now;
            changed(now);
        });
}

// Works on its own copy and writes the whole set back. Inserting a present id or erasing an absent
// one leaves the set as it was.
void setVoted(std::set<std::string> ids, const std::string& id, bool voted, bool topics) {
    auto& manager = *FeedbackManager::shared();
    if (voted) ids.insert(id);
    else ids.erase(id);
    if (topics) manager.setVotedTopicIds(std::move(ids));
    else manager.setVotedItemIds(std::move(ids));
}

}  // namespace

platform::AnyCancellable observeVotedTopics(std::function<void(const std::set<std::string>&)> changed) {
    // The spelled-out return type matters: without it the lambda would return a copy of the set at
    // each delivery.
    return observe([](const FeedbackState& s) -> const std::set<std::string>& { return s.votedTopicIds; },
                   std::move(changed));
}

platform::AnyCancellable observeVotedItems(std::function<void(const std::set<std::string>&)> changed) {
    return observe([](const FeedbackState& s) -> const std::set<std::string>& { return s.votedItemIds; },
                   std::move(changed));
}

void voteTopic(const std::string& topicId, std::int64_t earlierCount) {
    const auto& manager = FeedbackManager::shared();
    // Must be read before the toggle below, since both the count's direction and the undo depend
    // on it. With a count of 5, a new vote shows 6 and a withdrawn one 4; a refusal writes 5
    // again.
    const bool earlierVoted = manager->votedTopicIds().count(topicId) != 0;
    setVoted(manager->votedTopicIds(), topicId, !earlierVoted, true);
    manager->updateTopicVoteCount(topicId, earlierVoted ? earlierCount - 1 : earlierCount + 1);
    manager->voteTopic(topicId, [topicId, earlierVoted, earlierCount](Outcome<FeedbackManager::TopicVote> outcome) {
        if (outcome) return;
        const auto& manager = FeedbackManager::shared();
        // Starts from the set as it is now, not as it was at the press, so votes on other topics
        // made in the meantime survive the undo.
        setVoted(manager->votedTopicIds(), topicId, earlierVoted, true);
        manager->updateTopicVoteCount(topicId, earlierCount);
        logFailure(outcome.error(), AppLogger::Location(__FILE__, "vote()", __LINE__));
    });
}

void voteItem(const std::string& itemId, std::int64_t earlierVotes) {
    const auto& manager = FeedbackManager::shared();
    const bool earlierVoted = manager->votedItemIds().count(itemId) != 0;
    setVoted(manager->votedItemIds(), itemId, !earlierVoted, false);
    manager->updateItemVotes(itemId, earlierVoted ? earlierVotes - 1 : earlierVotes + 1);
    manager->voteItem(itemId, [itemId, earlierVoted, earlierVotes](Outcome<FeedbackManager::ItemVote> outcome) {
        if (outcome) return;
        const auto& manager = FeedbackManager::shared();
        setVoted(manager->votedItemIds(), itemId, earlierVoted, false);
        manager->updateItemVotes(itemId, earlierVotes);
        logFailure(outcome.error(), AppLogger::Location(__FILE__, "vote()", __LINE__));
    });
}

}  // namespace brenlow::feedbackvoting
