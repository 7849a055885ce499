/*
 * Keeps the feedback topics, their items and the user's votes in one observable state, fills it
 * from backend replies and caches it in the user defaults. The factory loads the cache before it
 * starts the delayed saving, and configure must come before any call that is to reach the backend.
 * Replies hold the manager weakly, so a late one still completes its caller but changes nothing
 * once the manager is gone. Logs and automatic attachments are gathered on a private work queue
 * and handed back through API::later. Records whose identifier is marked as pending are known only
 * locally, so votes, comments and item fetches for them are stopped before sending.
 */
#include "BrenlowProduct/Feedback/FeedbackManager.hpp"

#include <ctime>

#include <QUuid>

#include "BrenlowCore/Utility/DeviceInfo.hpp"
#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowProduct/Backend/JSONReader.hpp"
#include "BrenlowProduct/Feedback/FeedbackAPI.hpp"
#include "BrenlowProduct/Feedback/LogQuery.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace brenlow {

namespace {

constexpr const char* kDefaultDomain = "org.brenlow.Korvel";

// Puts breaks between lines only, none after the last: three lines get two breaks. limitLogText
// counts sizes by the same rule, so the two must stay in step.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

// ["id: title", ...] as the standard array text.
std::string arrayText(const std::vector<std::string>& entries) {
    // Entries are copied as they are, inner quotes included, so the result is for reading in the
    // log and not for parsing.
    std::string text = "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) text += ", ";
        text += "\"" + entries[i] + "\"";
    }
    return text + "]";
}

std::exception_ptr apiError(const std::string& message) { return std::make_exception_ptr(APIError(message)); }

}  // namespace

// Leaves now, makeUUID and the clock unset; the constructor supplies the first two, and the clock
// is handed to the debounce as it stands.
FeedbackManager::Dependencies FeedbackManager::Dependencies::standard() {
    Dependencies dependencies;
    dependencies.defaults = platform::UserDefaults::shared(Bundle::main().bundleIdentifier().value_or(kDefaultDomain));
    dependencies.deviceIdentity = [] { return DeviceInfo::machineIdentifier(); };
    dependencies.bundleIdentifier = [] { return Bundle::main().bundleIdentifier(); };
    dependencies.collectLogLines = [](const std::string& predicate, std::int64_t hours, std::int64_t lines) {
        return LogQuery::collect(predicate, hours, lines);
    };
    return dependencies;
}

const std::shared_ptr<FeedbackManager>& FeedbackManager::shared() {
    static const std::shared_ptr<FeedbackManager> manager = make(Dependencies::standard());
    return manager;
}

std::shared_ptr<FeedbackManager> FeedbackManager::make(Dependencies dependencies) {
    // The manager must be owned by a shared_ptr, because the asynchronous calls take
    // weak_from_this(). Loading comes before startSaving, whose subscription drops its first
    // value, so restoring the cache does not by itself cause a write.
    std::shared_ptr<FeedbackManager> manager(new FeedbackManager(std::move(dependencies)));
    manager->loadStoredState();
    manager->startSaving();
    return manager;
}

FeedbackManager::FeedbackManager(Dependencies dependencies)
    : state(FeedbackState{}, &objectWillChange()),
      isLoading(false, &objectWillChange()),
      dependencies_(std::move(dependencies)) {
    // Empty hooks are replaced here so that later code can call them unchecked. The defaults and
    // collectLogLines may stay empty and are tested where they are used.
    if (!dependencies_.now) dependencies_.now = [] { return std::chrono::system_clock::now(); };
    if (!dependencies_.makeUUID)
        dependencies_.makeUUID = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(); };
    // With this fallback and no user id in the configuration, userId stays none, and votes and
    // reports are refused.
    if (!dependencies_.deviceIdentity) dependencies_.deviceIdentity = [] { return std::optional<std::string>(); };
    if (!dependencies_.bundleIdentifier) dependencies_.bundleIdentifier = [] { return std::optional<std::string>(); };
    AppLogger::setIcon("\U0001F4AC");
}

// Jobs on the work queue capture copies of what they need and not the manager, so they can still
// run to their end while it is being destroyed.
FeedbackManager::~FeedbackManager() {
    saving_.cancel();
    workQueue_.reset();  // runs what is queued; its answers find the manager gone
}

// The queue is made on first use. Test and creation are not locked, so call this only from the
// thread that uses the manager.
platform::DispatchQueue& FeedbackManager::workQueue() {
    if (!workQueue_) workQueue_ = std::make_unique<platform::DispatchQueue>("org.brenlow.feedback.attachments");
    return *workQueue_;
}

void FeedbackManager::loadStoredState() {
    if (!dependencies_.defaults) return;
    // A stored value that is not a string is skipped like an absent one, and the state stays
    // empty.
    if (const auto stored = dependencies_.defaults->object(kStateKey); stored && stored->is_string()) {
        try {
            state.set(FeedbackState::decoded(stored->get<std::string>()));
            AppLogger::info("Loaded cached feedback state (" + std::to_string(state.get().topics.size()) + " topics)");
        } catch (const std::exception&) {
            // A cache we cannot read is ignored; the next save replaces it.
        }
    }
    // Each old key has its own try block, so a failure on one does not keep the others from being
    // removed.
    for (const char* key : kLegacyKeys) {
        try {
            if (dependencies_.defaults->object(key)) dependencies_.defaults->remove(key);
        } catch (const std::exception&) {
            // Logged by the defaults; the old key is tried again at the next start.
        }
    }
}

void FeedbackManager::startSaving() {
    if (!dependencies_.defaults) return;
    // The flag is shared because the filter may be copied, and all copies must see the same value.
    // The first value finds true, is dropped and leaves false behind; later values find false and
    // pass. The debounce then turns a burst of changes into one write of the latest state.
    auto skipCurrent = std::make_shared<bool>(true);
    // Held weakly, so a pending save does not keep the store alive; if the store is gone, the save
    // does nothing.
    std::weak_ptr<platform::UserDefaults> defaults = dependencies_.defaults;
    saving_ = state.publisher()
                  .filter([skipCurrent](const FeedbackState&) { return !std::exchange(*skipCurrent, false); })
                  .debounce(kSaveDelay, platform::DispatchQueue::main(), dependencies_.clock)
                  .sink([defaults](const FeedbackState& value) {
                      const auto store = defaults.lock();
                      if (!store) return;
                      try {
                          store->set(kStateKey, value.encoded());
                      } catch (const std::exception&) {
                          // A failed write is logged by the defaults; the cache is rebuilt by the next fetch.
                      }
                  });
}

void FeedbackManager::setTopics(std::vector<FeedbackTopic> topics) {
    state.modify([&](FeedbackState& value) { value.topics = std::move(topics); });
}

void FeedbackManager::setVotedTopicIds(std::set<std::string> ids) {
    state.modify([&](FeedbackState& value) { value.votedTopicIds = std::move(ids); });
}

void FeedbackManager::setVotedItemIds(std::set<std::string> ids) {
    state.modify([&](FeedbackState& value) { value.votedItemIds = std::move(ids); });
}

void FeedbackManager::configure(Config config) {
    // A configured id wins, then an id already set, then the device identity. Configuring with
    // "u1" and later without an id therefore keeps "u1". An empty string counts as set here but is
    // refused when voting or reporting.
    if (config.userId) userId = config.userId;
    else if (!userId) userId = dependencies_.deviceIdentity();
    // Logged before the move below, which empties the parameter.
    AppLogger::info("FeedbackManager configured for " + config.productId + ", userId: " + userId.value_or("nil"));
    config_ = std::move(config);
}

bool FeedbackManager::hasService() const {
    // One function's address stands for the whole service: an empty one means there is no backend
    // to call.
    return config_ && !config_->api.urlString(std::string_view("listFeedbackTopics")).empty();
}

void FeedbackManager::fetchTopics(std::optional<FeedbackStatus> status, std::function<void()> done) {
    // Calling an empty std::function throws, so a missing completion becomes one that does
    // nothing.
    if (!done) done = [] {};
    if (!config_) {
        AppLogger::warning(kNotConfiguredMessage);
        API::later(std::move(done));
        return;
    }
    isLoading.set(true);
    std::weak_ptr<FeedbackManager> weak = weak_from_this();
    FeedbackAPI::listFeedbackTopics(
        config_->productId, status, userId, config_->api,
        [weak, done = std::move(done)](Outcome<ListFeedbackTopicsResponse> outcome) {
            const auto self = weak.lock();
            if (self) {
                if (outcome) {
                    self->applyTopics(outcome.value());
                } else {
                    // The error is stored as an exception_ptr and must be rethrown to reach its
                    // type. A failed fetch is only logged: the cached topics stay, and done is not
                    // told of the failure.
                    try {
                        std::rethrow_exception(outcome.error());
                    } catch (const std::exception& error) {
                        AppLogger::logError(error);
                    }
                }
                // Cleared after the state is applied and before done runs, so the completion sees
                // both settled.
                self->isLoading.set(false);
            }
            done();
        });
}

void FeedbackManager::applyTopics(const ListFeedbackTopicsResponse& response) {
    std::vector<FeedbackTopic> topics;
    // Merged and rejected topics are dropped before anything else looks at the list, so the
    // identifiers gathered below cover only the topics that are shown.
    for (const auto& topic : response.topics)
        if (!topic.mergedInto && topic.status != FeedbackStatus::rejected) topics.push_back(topic);
    // Passed as a copy, since the list is read again below.
    setTopics(topics);
    // An absent list means the reply says nothing about votes and the old set stays; a present
    // one, even if empty, replaces it.
    if (response.votedTopicIds)
        setVotedTopicIds(std::set<std::string>(response.votedTopicIds->begin(), response.votedTopicIds->end()));
    if (response.items) {
        std::set<std::string> topicIds;
        for (const auto& topic : topics) topicIds.insert(topic.id);
        std::vector<std::string> unfiled;
        for (const auto& item : *response.items)
            if (!item.topicId && item.status == FeedbackStatus::pending) unfiled.push_back(item.id + ": " + item.title);
        if (!unfiled.empty())
            AppLogger::info("Found " + std::to_string(unfiled.size()) + " pending items without topicId: " +
                            arrayText(unfiled));
        std::map<std::string, std::vector<FeedbackItem>> map;
        std::vector<FeedbackTopic> pending;
        // Sorts each item into one place. A rejected item is dropped; one with a topic goes under
        // that topic; a pending one without a topic becomes a topic of its own with that single
        // item; an item without a topic in any other status is left out. For example, A in T1 and
        // B pending without a topic give a list for T1 and a local topic for B.
        for (const auto& item : *response.items) {
            if (item.status == FeedbackStatus::rejected) continue;
            if (item.topicId) {
                map[*item.topicId].push_back(item);
            } else if (item.status == FeedbackStatus::pending) {
                auto topic = pendingTopic(item);
                // The reply already has a topic with this identifier, so adding another would show
                // it twice.
                if (topicIds.count(topic.id)) continue;
                map[topic.id] = {item};
                pending.push_back(std::move(topic));
            }
        }
        // Replaces the whole map, so placeholders and lists fetched earlier survive only if the
        // reply contains their items. Map and pending topics change in one step, so observers do
        // not see one without the other.
        state.modify([&](FeedbackState& value) {
            value.topicItems = std::move(map);
            value.topics.insert(value.topics.end(), pending.begin(), pending.end());
        });
    }
    if (response.votedItemIds)
        setVotedItemIds(std::set<std::string>(response.votedItemIds->begin(), response.votedItemIds->end()));
    // The two counts differ in kind: topics are those kept, pending ones included, while items are
    // all those in the reply, rejected ones too.
    AppLogger::info("Fetched " + std::to_string(state.get().topics.size()) + " topics, " +
                    std::to_string(response.items ? response.items->size() : 0) + " items");
}

// Returns a copy, empty for an unknown topic. It looks up with find, so asking does not add an
// entry to the state.
std::vector<FeedbackItem> FeedbackManager::items(const std::string& topicId) const {
    const auto found = state.get().topicItems.find(topicId);
    return found == state.get().topicItems.end() ? std::vector<FeedbackItem>{} : found->second;
}

void FeedbackManager::fetchItems(const std::string& topicId, std::function<void()> done) {
    if (!done) done = [] {};
    // A pending topic's items live only here; the backend would answer with none and drop the user's report.
    if (!config_ || isPendingIdentifier(topicId)) {
        API::later(std::move(done));
        return;
    }
    std::weak_ptr<FeedbackManager> weak = weak_from_this();
    FeedbackAPI::listFeedbackItems(
        config_->productId, topicId, userId, config_->api,
        [weak, topicId, done = std::move(done)](Outcome<ListFeedbackItemsResponse> outcome) {
            if (const auto self = weak.lock()) {
                if (outcome) {
                    std::vector<FeedbackItem> kept;
                    for (const auto& item : outcome.value().items)
                        if (item.status != FeedbackStatus::rejected) kept.push_back(item);
                    const auto& voted = outcome.value().votedItemIds;
                    // The reply covers a single topic, so its voted ids are added to the set.
                    // Replacing the set, as applyTopics does, would lose the votes on items of
                    // other topics.
                    self->state.modify([&](FeedbackState& value) {
                        value.topicItems[topicId] = std::move(kept);
                        if (voted) value.votedItemIds.insert(voted->begin(), voted->end());
                    });
                } else {
                    try {
                        std::rethrow_exception(outcome.error());
                    } catch (const std::exception& error) {
                        AppLogger::logError(error);
                    }
                }
            }
            done();
        });
}

// The topic is located in the read-only state, and only its index is carried into modify, where
// the write happens. An unknown topic returns early and causes no change notice.
void FeedbackManager::updateTopicVoteCount(const std::string& topicId, std::int64_t voteCount) {
    const auto& topics = state.get().topics;
    const auto found = std::find_if(topics.begin(), topics.end(), [&](const auto& topic) { return topic.id == topicId; });
    if (found == topics.end()) return;
    const auto index = static_cast<std::size_t>(found - topics.begin());
    state.modify([&](FeedbackState& value) { value.topics[index].voteCount = voteCount; });
}

void FeedbackManager::updateItemVotes(const std::string& itemId, std::int64_t votes) {
    for (const auto& [topicId, list] : state.get().topicItems) {
        const auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.id == itemId; });
        if (found == list.end()) continue;
        const auto index = static_cast<std::size_t>(found - list.begin());
        // Copied because topicId refers into the very map that modify is about to change.
        const std::string key = topicId;
        state.modify([&](FeedbackState& value) { value.topicItems[key][index].votes = votes; });
        // Leaves the loop at once: its iterators belong to the map just modified. Only the first
        // list holding the item is updated.
        return;
    }
}

// Null means the vote may go ahead. Callers rely on this check before they dereference config_ and
// userId, so both tests must stay here. Configuration is tested first, then the user, then the
// identifier, and the first failure decides the message.
std::exception_ptr FeedbackManager::identityRefusal(const std::string& identifier) const {
    if (!config_) return apiError(kNotConfiguredMessage);
    if (!userId || userId->empty()) return apiError(kNoDeviceIdentityMessage);
    if (isPendingIdentifier(identifier)) return apiError(kPendingRecordMessage);
    return nullptr;
}

void FeedbackManager::voteTopic(const std::string& topicId, std::function<void(Outcome<TopicVote>)> done) {
    // The refusal is posted through API::later, so done does not run inside this call, just as
    // with a real reply.
    if (auto refusal = identityRefusal(topicId)) {
        API::later([done = std::move(done), refusal] { done(Outcome<TopicVote>::failure(refusal)); });
        return;
    }
    std::weak_ptr<FeedbackManager> weak = weak_from_this();
    FeedbackAPI::voteFeedbackTopic(
        topicId, *userId, config_->api,
        [weak, topicId, done = std::move(done)](Outcome<VoteFeedbackTopicResponse> outcome) {
            if (!outcome) return done(Outcome<TopicVote>::failure(outcome.error()));
            // The backend's answer is taken over as it is, not computed from the local count. A
            // reply of voted false and count 4 sets the topic to 4 and removes its id from the
            // voted set; a failed call leaves both untouched.
            const TopicVote vote{outcome.value().voted, outcome.value().voteCount};
            if (const auto self = weak.lock()) {
                self->updateTopicVoteCount(topicId, vote.voteCount);
                self->state.modify([&](FeedbackState& value) {
                    if (vote.voted) value.votedTopicIds.insert(topicId);
                    else value.votedTopicIds.erase(topicId);
                });
                AppLogger::info("Vote on topic " + topicId + ": voted=" + (vote.voted ? "true" : "false") +
                                ", count=" + std::to_string(vote.voteCount));
            }
            // Reported even if the manager is gone, since the vote itself was accepted.
            done(Outcome<TopicVote>::success(vote));
        });
}

void FeedbackManager::voteItem(const std::string& itemId, std::function<void(Outcome<ItemVote>)> done) {
    if (auto refusal = identityRefusal(itemId)) {
        API::later([done = std::move(done), refusal] { done(Outcome<ItemVote>::failure(refusal)); });
        return;
    }
    std::weak_ptr<FeedbackManager> weak = weak_from_this();
    FeedbackAPI::voteFeedbackItem(
        itemId, *userId, config_->api,
        [weak, itemId, done = std::move(done)](Outcome<VoteFeedbackItemResponse> outcome) {
            if (!outcome) return done(Outcome<ItemVote>::failure(outcome.error()));
            const ItemVote vote{outcome.value().voted, outcome.value().votes};
            if (const auto self = weak.lock()) {
                // The voted set changes even when the item is in no loaded list; updateItemVotes
                // then finds nothing to update.
                self->state.modify([&](FeedbackState& value) {
                    if (vote.voted) value.votedItemIds.insert(itemId);
                    else value.votedItemIds.erase(itemId);
                });
                self->updateItemVotes(itemId, vote.votes);
                AppLogger::info("Vote on item " + itemId + ": voted=" + (vote.voted ? "true" : "false") +
                                ", votes=" + std::to_string(vote.votes));
            }
            done(Outcome<ItemVote>::success(vote));
        });
}

std::optional<std::string> FeedbackManager::limitLogText(const std::string& text, const std::vector<std::string>& lines,
                                                         std::int64_t limit) {
    // Tested before the cast below, which would turn a negative limit into a huge unsigned bound.
    if (limit <= 0) return std::nullopt;
    const auto bound = static_cast<std::uint64_t>(limit);
    if (text.size() <= bound) return text;
    const std::string marker = kTruncationMarker;
    // A marker that fills the limit leaves no room for any log text, so there is no attachment at
    // all.
    if (marker.size() >= bound) return std::nullopt;
    std::uint64_t size = marker.size();
    std::vector<const std::string*> kept;
    // Walks back from the newest line and counts one byte for the break between kept lines. With a
    // marker of 10 bytes, a limit of 20 and five lines of 4 bytes, the text has 24 bytes and is
    // too long; the sizes run 14, 19, 24, so the last two lines are kept and the result has 19
    // bytes.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::uint64_t next = size + line->size() + (kept.empty() ? 0 : 1);
        // Stops at the first line that does not fit instead of trying older, shorter ones, so the
        // kept lines are an unbroken tail of the log. If even the newest line is too long, only
        // the marker is returned.
        if (next > bound) break;
        kept.push_back(&*line);
        size = next;
    }
    // Nothing is put between the marker and the first kept line; a break there has to be part of
    // the marker.
    std::string result = marker;
    for (auto line = kept.rbegin(); line != kept.rend(); ++line) {
        if (line != kept.rbegin()) result += '\n';
        result += **line;
    }
    return result;
}

std::string FeedbackManager::logFilename(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // Uses the reentrant call because this runs on the work queue, and localtime would share one
    // static buffer with other threads. The formatted time is 15 characters for a four-digit year,
    // well within the buffer.
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return std::string("logs-") + text + ".log";
}

void FeedbackManager::collectLogAttachment(std::function<void(std::optional<FeedbackUploadAttachment>)> done) {
    // Wraps done so that each way out, on this thread or on the work queue, delivers through
    // API::later.
    auto answer = [done](std::optional<FeedbackUploadAttachment> attachment) {
        API::later([done, attachment = std::move(attachment)] { done(attachment); });
    };
    if (!config_) return answer(std::nullopt);
    // A configured predicate is used as it is; otherwise one is built from the bundle identifier.
    // Without either there is nothing to select the logs by, and the answer is none.
    std::optional<std::string> predicate = config_->logPredicate;
    if (!predicate) {
        const auto identifier = dependencies_.bundleIdentifier();
        if (!identifier) return answer(std::nullopt);
        predicate = "subsystem BEGINSWITH \"" + *identifier + "\"";
    }
    if (!dependencies_.collectLogLines) return answer(std::nullopt);
    // Everything the job needs is copied now, so it does not touch the manager from the other
    // thread, and a later configure does not affect it. The time is also taken here, so the file
    // name tells when the logs were asked for, not when collecting ended.
    workQueue().async([collect = dependencies_.collectLogLines, predicate = *predicate, hours = config_->logHours,
                       lines = config_->maxLogEntries, limit = config_->maxLogAttachmentBytes,
                       time = dependencies_.now(), answer] {
        std::vector<std::string> collected;
        try {
            collected = collect(predicate, hours, lines);
        } catch (const std::exception& error) {
            // A failed collection is answered with none, like an empty log, so the caller learns
            // only that there is no log attachment.
            AppLogger::warning(std::string("Unable to collect feedback logs: ") + error.what());
            return answer(std::nullopt);
        }
        if (collected.empty()) return answer(std::nullopt);
        auto text = limitLogText(joined(collected), collected, limit);
        if (!text) return answer(std::nullopt);
        answer(FeedbackUploadAttachment{logFilename(time), "text/plain", std::move(*text)});
    });
}

void FeedbackManager::collectAutomaticAttachments(std::function<void(std::vector<FeedbackUploadAttachment>)> done) {
    if (!config_ || config_->automaticAttachmentProviders.empty()) {
        API::later([done = std::move(done)] { done({}); });
        return;
    }
    // Providers run one after another on the work queue, so they must be callable off the caller's
    // thread. Attachments keep the providers' order.
    workQueue().async([providers = config_->automaticAttachmentProviders, done = std::move(done)] {
        std::vector<FeedbackUploadAttachment> attachments;
        for (const auto& provider : providers) {
            try {
                // A provider may return none to add nothing. One that throws a standard exception
                // loses only its own attachment, and the loop goes on.
                if (auto attachment = provider()) attachments.push_back(std::move(*attachment));
            } catch (const std::exception& error) {
                AppLogger::warning(std::string("Unable to collect automatic feedback attachment: ") + error.what());
            }
        }
        API::later([done, attachments = std::move(attachments)] { done(attachments); });
    });
}

std::string FeedbackManager::reportErrorMessage(int status, const std::string& body) {
    try {
        const auto json = nlohmann::json::parse(body);
        if (json.is_object() && json.contains("error")) {
            // The error text is used only if every value in the object is a string. The body
            // {"error":"Full"} gives Full, while {"error":"Full","code":7} falls through to the
            // general message, as does a body that is not JSON.
            bool textsOnly = true;
            for (const auto& [key, value] : json.items()) textsOnly = textsOnly && value.is_string();
            if (textsOnly) return json["error"].get<std::string>();
        }
    } catch (const nlohmann::json::exception&) {
    }
    return API::serverErrorMessage(status, body);
}

void FeedbackManager::createFeedback(const std::string& title, const std::string& description,
                                     std::optional<std::string> email, std::optional<std::string> topicId,
                                     std::optional<FeedbackCategory> category,
                                     std::vector<FeedbackUploadAttachment> attachments,
                                     std::function<void(std::exception_ptr)> done) {
    // Captures by reference because it is called only before this function returns; the posted
    // closure inside copies done and the error.
    auto refuse = [&](std::exception_ptr error) { API::later([done, error] { done(error); }); };
    if (!config_) return refuse(apiError(kNotConfiguredMessage));
    if (!userId || userId->empty()) return refuse(apiError(kNoDeviceIdentityMessage));
    // A pending topic exists only here: the backend has no such topic to file a comment under.
    if (topicId && isPendingIdentifier(*topicId)) return refuse(apiError(kPendingRecordMessage));

    // Only a comment on an existing topic gets a placeholder, shown at once while the request is
    // under way. A report without a topic appears after the backend has stored it.
    std::optional<std::string> placeholderId;
    if (topicId) {
        const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(dependencies_.now());
        FeedbackItem placeholder{.id = std::string(kPendingPrefix) + dependencies_.makeUUID(),
                                 .productId = config_->productId,
                                 .topicId = topicId,
                                 .title = title,
                                 .description = description,
                                 .status = FeedbackStatus::pending,
                                 .votes = 0,
                                 .creatorEmail = email,
                                 .category = category,
                                 .createdAt = now,
                                 .updatedAt = now};
        // The id is copied before the placeholder is moved into the list; it is the only means of
        // finding the placeholder again.
        placeholderId = placeholder.id;
        state.modify([&](FeedbackState& value) {
            auto& list = value.topicItems[*topicId];
            list.insert(list.begin(), std::move(placeholder));
        });
    }

    CreateFeedbackRequest record{config_->productId, title, description, email, *userId, topicId, category,
                                 std::nullopt};
    platform::HttpRequest request;
    std::weak_ptr<FeedbackManager> weak = weak_from_this();
    // Every failure from here on must go through this closure: it takes the placeholder back
    // before telling the caller, or the unsent comment would stay in the list.
    auto fail = [weak, topicId, placeholderId, done](std::exception_ptr error) {
        if (const auto self = weak.lock(); self && placeholderId) self->removePlaceholder(*topicId, *placeholderId);
        done(error);
    };
    try {
        request = config_->api.makeRequest("createFeedback");
        if (!attachments.empty()) {
            // The same boundary has to be in the header and the body, since the receiver splits
            // the parts by it. Without attachments the record goes as plain JSON.
            const std::string boundary = "BrenlowFeedback-" + dependencies_.makeUUID();
            request.setHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
            request.body = FeedbackAPI::makeMultipartBody(record, attachments, boundary);
        } else {
            request.body = encode(record).dump();
        }
    } catch (...) {
        API::later([fail, error = std::current_exception()] { fail(error); });
        return;
    }
    platform::HttpTransport::shared()->send(
        std::move(request), [weak, title, topicId, placeholderId, fail, done](
                                std::optional<platform::HttpResponse> response, std::exception_ptr error) {
            // Tested first, because the response is dereferenced without a check below.
            if (error) return fail(error);
            FeedbackItem stored;
            // A missing status, a status outside 200 to 299 and a body that does not decode all
            // end in the same failure path. Filing the report comes after this block, so the
            // placeholder is not withdrawn for an error in filing.
            try {
                if (!response->status) throw APIError("Invalid response");
                const int status = *response->status;
                if (status < 200 || status > 299) throw APIError(reportErrorMessage(status, response->body));
                stored = FeedbackAPI::decode<CreateFeedbackResponse>(response->body).item;
            } catch (...) {
                return fail(std::current_exception());
            }
            if (const auto self = weak.lock()) {
                self->fileReport(stored, topicId, placeholderId);
                AppLogger::info("Created feedback: " + title);
            }
            done(nullptr);
        });
}

void FeedbackManager::removePlaceholder(const std::string& topicId, const std::string& placeholderId) {
    // Looks the topic up first, since operator[] inside modify would add an empty list for an
    // unknown one. The placeholder may already be gone if a fetch replaced the list; then nothing
    // is erased.
    const auto found = state.get().topicItems.find(topicId);
    if (found == state.get().topicItems.end()) return;
    state.modify([&](FeedbackState& value) {
        std::erase_if(value.topicItems[topicId], [&](const FeedbackItem& item) { return item.id == placeholderId; });
    });
}

void FeedbackManager::fileReport(const FeedbackItem& stored, const std::optional<std::string>& topicId,
                                 const std::optional<std::string>& placeholderId) {
    if (topicId) {
        // The placeholder goes before the stored item comes in, so the report is not listed twice.
        if (placeholderId) removePlaceholder(*topicId, *placeholderId);
        // The topic named by the backend wins over the one asked for: a comment sent to T1 but
        // stored under T2 is listed under T2. Without one in the reply it stays under T1.
        const std::string key = stored.topicId.value_or(*topicId);
        state.modify([&](FeedbackState& value) {
            auto& list = value.topicItems[key];
            list.insert(list.begin(), stored);
        });
    } else if (stored.topicId) {
        // The report was sent without a topic and the backend chose one, so only that topic's item
        // list grows; the topic list is not touched.
        state.modify([&](FeedbackState& value) {
            auto& list = value.topicItems[*stored.topicId];
            list.insert(list.begin(), stored);
        });
    } else {
        // Still without a topic, the report becomes a local pending topic with itself as the only
        // item, placed first in the list. applyTopics builds such topics the same way but puts
        // them at the end.
        auto topic = pendingTopic(stored);
        state.modify([&](FeedbackState& value) {
            // The items are stored before the topic is inserted, because the insertion moves the
            // topic and its id could not be read afterwards.
            value.topicItems[topic.id] = {stored};
            value.topics.insert(value.topics.begin(), std::move(topic));
        });
    }
}

}  // namespace brenlow
