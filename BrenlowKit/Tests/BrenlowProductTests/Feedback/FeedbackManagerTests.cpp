/*
 * Drives a FeedbackManager against a scripted loopback HTTP server, with defaults, clock, device
 * identity, log source and identifier generator all supplied by the fixture. A test queues replies
 * in server.script, calls the manager, pumps waitFor until the completion has run, and then checks
 * the published state, the log messages and the requests the server received. Stored state goes
 * through the defaults, and its delayed write moves only when the manual clock is advanced. The
 * limitLogText cases need none of this and run as a plain table without the fixture.
 */
#include "BrenlowProduct/Feedback/FeedbackManager.hpp"

#include "BrenlowProduct/Feedback/FeedbackAPI.hpp"

#include "BrenlowKit/Tests/BrenlowProductTests/BackendTestSupport.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace brenlow {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// Expected as the userId in requests whenever a test configures no user of its own.
constexpr const char* kDevice = "6F1E2D3C-0000-4000-8000-00000000D0D0";

// The extra text lands after the fixed keys, so it can repeat one of them. nlohmann::json keeps
// the last value of a repeated key, which is how a topic written as open becomes rejected when
// extra carries another status.
std::string topicText(const std::string& id, const std::string& extra = "") {
    return R"({"id":")" + id + R"(","productId":"korvel","title":"Title )" + id +
           R"(","summary":"s","status":"open","itemCount":1,"voteCount":3,"lastActivityAt":"2024-05-01T10:00:00Z",)"
           R"("createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T10:00:00Z")" +
           extra + "}";
}

// updatedAt lies one hour after createdAt, so a value derived from the wrong one of the two can be
// noticed.
std::string itemText(const std::string& id, const std::string& status, const std::string& extra = "") {
    return R"({"id":")" + id + R"(","productId":"korvel","title":"Item )" + id +
           R"(","description":"d","status":")" + status +
           R"(","votes":1,"createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T11:00:00Z")" + extra + "}";
}

FeedbackItem item(const std::string& id, std::optional<std::string> topicId = std::nullopt) {
    return FeedbackItem{.id = id, .productId = "korvel", .topicId = std::move(topicId), .title = "T " + id,
                        .description = "d", .status = FeedbackStatus::open, .votes = 1};
}

FeedbackTopic topic(const std::string& id, std::int64_t votes = 0) {
    return FeedbackTopic{.id = id, .productId = "korvel", .title = "T " + id, .summary = "s", .voteCount = votes};
}

// The dependencies capture this fixture, so a manager must not use them after the test ends.
// Device, log lines and log failure are read when the manager asks for them, which lets a test
// change them after the manager has been made.
class FeedbackManagerTest : public testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        log = std::make_shared<platform::MemoryLogSink>();
        // The sinks are set globally, not per manager. A fresh memory sink for each test keeps
        // logged() from finding messages of an earlier one.
        platform::UnifiedLog::setSinks({log});
        defaults = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel", folder.path());
    }
    void TearDown() override {
        // Detaches this test's sink from the global log so that later messages don't keep landing
        // in it.
        platform::UnifiedLog::setSinks({});
        BackendTest::TearDown();
    }

    FeedbackManager::Dependencies dependencies() {
        FeedbackManager::Dependencies result;
        result.defaults = defaults;
        result.deviceIdentity = [this] { return device; };
        result.bundleIdentifier = [] { return std::optional<std::string>("org.brenlow.Korvel"); };
        result.collectLogLines = [this](const std::string& predicate, std::int64_t hours, std::int64_t lines) {
            // The query is recorded before the failure is thrown, so a failing collection still
            // leaves its arguments behind.
            queries.push_back({predicate, hours, lines});
            if (logFailure) throw std::runtime_error(*logFailure);
            return logLines;
        };
        // Time stands still unless a test advances it, which makes the delay before a write exact
        // to the millisecond.
        result.clock = clock;
        // Counts up before use, so the first identifier is UUID-1. The expected placeholder ids
        // and multipart boundaries depend on how many identifiers were drawn before them.
        result.makeUUID = [this] { return "UUID-" + std::to_string(++uuids); };
        return result;
    }
    std::shared_ptr<FeedbackManager> make() { return FeedbackManager::make(dependencies()); }
    // Without a userId the manager falls back to the device identity. The 2 hours and 800 entries
    // come back in the recorded log query, and the byte limit is far above the short log texts
    // used here, so nothing is truncated.
    std::shared_ptr<FeedbackManager> configured(std::optional<std::string> userId = std::nullopt) {
        auto manager = make();
        manager->configure({.api = API::prod, .productId = "korvel", .userId = std::move(userId), .logHours = 2,
                            .maxLogEntries = 800, .maxLogAttachmentBytes = 2'000'000});
        return manager;
    }

    bool logged(const std::string& text) const {
        for (const auto& record : log->records())
            if (record.message.find(text) != std::string::npos) return true;
        return false;
    }
    // Returning says only that the completion ran. It also runs when the manager is unconfigured
    // or the request fails, so callers have to check the state or the log for the result.
    void fetch(FeedbackManager& manager) {
        bool done = false;
        manager.fetchTopics(std::nullopt, [&] { done = true; });
        waitFor([&] { return done; });
    }
    // Sends a report and blocks until its completion has run, returning a null pointer on success.
    // The meanwhile callback runs after createFeedback has returned but before waiting starts,
    // which is the moment to look at a placeholder.
    std::exception_ptr send(FeedbackManager& manager, std::optional<std::string> topicId,
                            std::vector<FeedbackUploadAttachment> attachments = {},
                            const std::function<void()>& meanwhile = {}) {
        // Two levels are needed: an empty optional means the completion has not run, while a held
        // null exception_ptr means it ran without an error.
        std::optional<std::exception_ptr> result;
        manager.createFeedback("Title", "Text", std::nullopt, std::move(topicId), FeedbackCategory::feature,
                               std::move(attachments), [&](std::exception_ptr error) { result = error; });
        if (meanwhile) meanwhile();
        waitFor([&] { return result.has_value(); });
        return *result;
    }
    // The int is only a type argument; no outcome value is involved in describing the error.
    static std::string message(std::exception_ptr error) { return Outcome<int>::describe(error); }

    // Declared before defaults, so it is destroyed after them: members go in reverse order, and
    // this fixture's reference to the defaults is released while the folder still exists.
    korvel::testsupport::TemporaryFolder folder{"feedback-manager"};
    std::shared_ptr<platform::MemoryLogSink> log;
    std::shared_ptr<platform::UserDefaults> defaults;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    // Reset by a test to act as a device without an identity.
    std::optional<std::string> device = std::string(kDevice);
    struct Query {
        std::string predicate;
        std::int64_t hours, lines;
    };
    std::vector<Query> queries;
    std::vector<std::string> logLines;
    std::optional<std::string> logFailure;
    // Shared by all managers of one test, so the numbering goes on across them.
    int uuids = 0;
};

TEST_F(FeedbackManagerTest, AFirstStartIsEmptyAndWritesNothing) {
    auto manager = make();
    EXPECT_EQ(manager->state.get(), FeedbackState{});
    EXPECT_FALSE(logged("Loaded cached feedback state"));
    // Well past the 200 ms delay, so a write scheduled merely by starting up would have happened
    // by now.
    clock->advance(1s);
    EXPECT_FALSE(defaults->object(FeedbackManager::kStateKey));
    EXPECT_FALSE(std::filesystem::exists(defaults->file()));
}

TEST_F(FeedbackManagerTest, TheStoredStateIsReadBackAndOldKeysAreRemoved) {
    // Planted before the manager exists, because the cleanup is expected as part of making it.
    for (const char* key : FeedbackManager::kLegacyKeys) defaults->set(key, "old");
    FeedbackState stored;
    stored.topics = {topic("t1", 4), topic("t2")};
    stored.topicItems["t1"] = {item("i1", "t1")};
    stored.votedTopicIds = {"t1"};
    stored.votedItemIds = {"i1"};
    defaults->set(FeedbackManager::kStateKey, stored.encoded());

    auto manager = make();
    EXPECT_EQ(manager->state.get(), stored);
    EXPECT_TRUE(logged("Loaded cached feedback state (2 topics)"));
    for (const char* key : FeedbackManager::kLegacyKeys) EXPECT_FALSE(defaults->object(key)) << key;
    // The key order of the stored text is checked on the raw string, since parsing would lose it.
    // A default nlohmann::json object sorts its keys and would put topicItems before topics, so
    // the encoder has to write the order itself.
    const auto text = defaults->object(FeedbackManager::kStateKey)->get<std::string>();
    EXPECT_EQ(text.rfind("{\"topics\":", 0), 0u);
    EXPECT_LT(text.find("\"topicItems\""), text.find("\"votedTopicIds\""));
    EXPECT_LT(text.find("\"votedTopicIds\""), text.find("\"votedItemIds\""));
}

TEST_F(FeedbackManagerTest, AStoredStateMissingAKeyIsIgnoredWhole) {
    // The braces fill topics, topicItems, votedTopicIds and votedItemIds in that order. Only the
    // last, empty one is then erased, yet the topic t1 must be lost with it: a state is taken over
    // completely or not at all.
    auto json = Json::parse(FeedbackState{{topic("t1")}, {}, {}, {}}.encoded());
    json.erase("votedItemIds");
    defaults->set(FeedbackManager::kStateKey, json.dump());
    EXPECT_EQ(make()->state.get(), FeedbackState{});
    // Text that doesn't parse must end in an empty state as well, not in an exception from make().
    defaults->set(FeedbackManager::kStateKey, "{not json");
    EXPECT_EQ(make()->state.get(), FeedbackState{});
    EXPECT_FALSE(logged("Loaded cached feedback state"));
}

// Each change restarts the 200 ms wait. The first comes at 0 ms and the second at 150 ms, so
// nothing may be written at 349 ms and the write falls at 350 ms. Without the restart it would
// already have come at 200 ms.
TEST_F(FeedbackManagerTest, ChangesAreStoredOnceTheyHaveBeenQuietFor200ms) {
    auto manager = make();
    int writes = 0;
    auto observation = defaults->observe(FeedbackManager::kStateKey, [&](const auto&) { ++writes; });
    manager->setTopics({topic("t1")});
    clock->advance(150ms);
    manager->setVotedTopicIds({"t1"});
    clock->advance(199ms);
    EXPECT_EQ(writes, 0);
    clock->advance(1ms);
    EXPECT_EQ(writes, 1);
    // The single write holds both changes, the topic and the vote, because the state is encoded as
    // it stands when the wait ends.
    EXPECT_EQ(FeedbackState::decoded(defaults->object(FeedbackManager::kStateKey)->get<std::string>()),
              manager->state.get());
    // Shows that the write is not repeated while nothing changes.
    clock->advance(1s);
    EXPECT_EQ(writes, 1);
}

TEST_F(FeedbackManagerTest, TheUserIdentityIsTheConfiguredOneOrThisDevicesForKorvel) {
    auto manager = make();
    manager->configure({.productId = "korvel"});
    EXPECT_EQ(manager->userId, kDevice);
    manager->configure({.productId = "korvel", .userId = "configured"});
    EXPECT_EQ(manager->userId, "configured");
    // Configuring again without a userId keeps the one already held; it neither clears it nor goes
    // back to the device identity.
    manager->configure({.productId = "korvel"});
    EXPECT_EQ(manager->userId, "configured");
    EXPECT_TRUE(logged("FeedbackManager configured for korvel, userId: configured"));
}

TEST_F(FeedbackManagerTest, WithoutADeviceIdentityVotesAndReportsAreRefused) {
    // Has to come before configured(), because the device identity is already in userId once
    // configure returns.
    device.reset();
    auto manager = configured();
    EXPECT_EQ(manager->userId, std::nullopt);
    EXPECT_TRUE(logged("FeedbackManager configured for korvel, userId: nil"));
    std::optional<Outcome<FeedbackManager::TopicVote>> topicVote;
    std::optional<Outcome<FeedbackManager::ItemVote>> itemVote;
    manager->voteTopic("t1", [&](auto outcome) { topicVote = outcome; });
    manager->voteItem("i1", [&](auto outcome) { itemVote = outcome; });
    // Both votes are started before waiting, so each must reach its own completion even though
    // neither is sent.
    waitFor([&] { return topicVote && itemVote; });
    EXPECT_EQ(topicVote->errorMessage(), FeedbackManager::kNoDeviceIdentityMessage);
    EXPECT_EQ(itemVote->errorMessage(), FeedbackManager::kNoDeviceIdentityMessage);
    EXPECT_EQ(message(send(*manager, std::nullopt)), FeedbackManager::kNoDeviceIdentityMessage);
    EXPECT_EQ(std::string(FeedbackManager::kNoDeviceIdentityMessage).find("iCloud"), std::string::npos);
    // The refusal happens before any network traffic, so no anonymous vote or report reaches the
    // backend.
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(FeedbackManagerTest, UnconfiguredItFetchesNothingAndRefusesTheRest) {
    auto manager = make();
    // Would hang in waitFor if an unconfigured manager returned without calling the completion.
    fetch(*manager);
    EXPECT_TRUE(logged("FeedbackManager not configured"));
    EXPECT_FALSE(manager->isLoading.get());
    bool done = false;
    manager->fetchItems("t1", [&] { done = true; });
    waitFor([&] { return done; });
    std::optional<Outcome<FeedbackManager::TopicVote>> vote;
    manager->voteTopic("t1", [&](auto outcome) { vote = outcome; });
    waitFor([&] { return vote.has_value(); });
    EXPECT_EQ(vote->errorMessage(), "FeedbackManager not configured");
    EXPECT_EQ(message(send(*manager, "t1")), "FeedbackManager not configured");
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(FeedbackManagerTest, AFetchKeepsLiveTopicsAndTurnsUnfiledPendingItemsIntoTopics) {
    auto manager = configured();
    // An entry for a topic the reply doesn't know. When the reply carries items, the whole map is
    // rebuilt from them, so this one has to disappear.
    manager->state.modify([](FeedbackState& s) { s.topicItems["gone"] = {item("old", "gone")}; });
    // Of the topics, merged has a mergedInto and no is rejected, so only t1 and t2 stay. Of the
    // items, a is filed under t1, x is dropped as rejected, p1 and p2 are pending without a topic
    // and become topics of their own, o is open without a topic and shows up nowhere, and b is
    // kept under a topic that is not in the list.
    const std::string reply = R"({"topics":[)" + topicText("t1") + "," + topicText("merged", R"(,"mergedInto":"t1")") +
                              "," + topicText("t2") + "," +
                              topicText("no", R"(,"status":"rejected")") + R"(],"items":[)" +
                              itemText("a", "open", R"(,"topicId":"t1")") + "," + itemText("p1", "pending") + "," +
                              itemText("x", "rejected", R"(,"topicId":"t1")") + "," + itemText("o", "open") + "," +
                              itemText("p2", "pending") + "," + itemText("b", "open", R"(,"topicId":"elsewhere")") +
                              R"(],"votedTopicIds":["t2"],"votedItemIds":["a"]})";
    server.script = {{.body = reply}};
    // Must be gone after the fetch: a reply with votedTopicIds replaces the set instead of adding
    // to it.
    manager->setVotedTopicIds({"old"});
    std::vector<bool> loading;
    // The sink receives the current value on subscribing, which accounts for the first false in
    // the expected sequence false, true, false.
    auto watch = manager->isLoading.publisher().sink([&](bool value) { loading.push_back(value); });
    fetch(*manager);

    const auto& state = manager->state.get();
    std::vector<std::string> ids;
    for (const auto& t : state.topics) ids.push_back(t.id);
    // Backend topics come first in the order of the reply, then the topics made from pending items
    // in the order of those items.
    EXPECT_EQ(ids, (std::vector<std::string>{"t1", "t2", "pending-p1", "pending-p2"}));
    const auto& pending = state.topics[2];
    // A topic made from an item takes its title from the item and its summary from the item's
    // description, counts that one item and starts at zero votes, although the item itself has
    // one.
    EXPECT_EQ(pending.status, FeedbackStatus::pending);
    EXPECT_EQ(pending.itemCount, 1);
    EXPECT_EQ(pending.voteCount, 0);
    EXPECT_EQ(pending.title, "Item p1");
    EXPECT_EQ(pending.summary, "d");
    EXPECT_EQ(pending.lastActivityAt, pending.createdAt);
    std::vector<std::string> keys;
    for (const auto& [key, list] : state.topicItems) keys.push_back(key);
    // The key elsewhere is kept although no such topic is listed, so code reading topicItems can't
    // assume that each key has a topic.
    EXPECT_EQ(keys, (std::vector<std::string>{"elsewhere", "pending-p1", "pending-p2", "t1"}));
    ASSERT_EQ(state.topicItems.at("t1").size(), 1u);
    EXPECT_EQ(state.topicItems.at("t1")[0].id, "a");
    EXPECT_EQ(state.votedTopicIds, (std::set<std::string>{"t2"}));
    EXPECT_EQ(state.votedItemIds, (std::set<std::string>{"a"}));
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(logged("Found 2 pending items without topicId: [\"p1: Item p1\", \"p2: Item p2\"]"));
    // The 6 counts the items as received. Only a, b, p1 and p2 end up in a list.
    EXPECT_TRUE(logged("Fetched 4 topics, 6 items"));
    EXPECT_EQ(Json::parse(server.requests[0].body)["userId"], kDevice);
}

// A missing key means no news, so items and votes stay as they were. An empty list is different:
// it does replace what was there, as the test for fetched items shows.
TEST_F(FeedbackManagerTest, AFetchWithoutItemsOrVotesLeavesThemAsTheyWere) {
    auto manager = configured();
    manager->state.modify([](FeedbackState& s) {
        s.topicItems["t1"] = {item("i1", "t1")};
        s.votedTopicIds = {"t1"};
    });
    server.script = {{.body = R"({"topics":[)" + topicText("t1") + "]}"}};
    fetch(*manager);
    EXPECT_EQ(manager->state.get().topicItems.at("t1").size(), 1u);
    EXPECT_EQ(manager->votedTopicIds(), (std::set<std::string>{"t1"}));
    EXPECT_TRUE(logged("Fetched 1 topics, 0 items"));
}

TEST_F(FeedbackManagerTest, AFailedFetchLogsAndChangesNothing) {
    auto manager = configured();
    manager->setTopics({topic("kept")});
    // A copy, not a reference, so it still holds the old state after the fetch.
    const auto before = manager->state.get();
    server.script = {{.status = 500, .body = "down"}};
    fetch(*manager);
    EXPECT_EQ(manager->state.get(), before);
    // Loading has to end on the failure path too, or the manager would look busy for good.
    EXPECT_FALSE(manager->isLoading.get());
    EXPECT_TRUE(logged("Server error: 500 - down"));
}

TEST_F(FeedbackManagerTest, FetchedItemsReplaceTheTopicsListAndAddVotes) {
    auto manager = configured();
    manager->state.modify([](FeedbackState& s) {
        s.topicItems["t1"] = {item("old", "t1")};
        s.votedItemIds = {"earlier"};
    });
    server.script = {{.body = R"({"items":[],"votedItemIds":["i2"]})"}};
    bool done = false;
    manager->fetchItems("t1", [&] { done = true; });
    waitFor([&] { return done; });
    EXPECT_TRUE(manager->items("t1").empty());
    // The list is now empty but its key remains, so a topic fetched without items can still be
    // told from one that has no entry.
    EXPECT_TRUE(manager->state.get().topicItems.count("t1"));
    // Votes are merged here, unlike in fetchTopics: the earlier vote stays and i2 joins it.
    EXPECT_EQ(manager->votedItemIds(), (std::set<std::string>{"earlier", "i2"}));
    EXPECT_TRUE(manager->items("unknown").empty());
}

// A topic whose id starts with pending- exists only in this state. Fetching its items completes
// with the local list untouched, while votes and comments are refused, all without a request.
TEST_F(FeedbackManagerTest, APendingTopicsItemsStayLocal) {
    auto manager = configured();
    manager->state.modify([](FeedbackState& s) { s.topicItems["pending-p1"] = {item("p1")}; });
    bool done = false;
    manager->fetchItems("pending-p1", [&] { done = true; });
    waitFor([&] { return done; });
    EXPECT_EQ(manager->items("pending-p1").size(), 1u);

    std::optional<Outcome<FeedbackManager::TopicVote>> vote;
    manager->voteTopic("pending-p1", [&](auto outcome) { vote = outcome; });
    waitFor([&] { return vote.has_value(); });
    EXPECT_EQ(vote->errorMessage(), FeedbackManager::kPendingRecordMessage);
    EXPECT_EQ(message(send(*manager, "pending-p1")), FeedbackManager::kPendingRecordMessage);
    // Still one item, so the refused comment left no placeholder behind.
    EXPECT_EQ(manager->items("pending-p1").size(), 1u);
    EXPECT_TRUE(server.requests.empty());
}

// Identifiers are repeated on purpose: only the first match changes. For items the search passes
// the empty list a, changes the first i1 in b and leaves both the second one there and the one in
// c.
TEST_F(FeedbackManagerTest, VoteCountsChangeOnlyWhereTheIdentifierIs) {
    auto manager = configured();
    manager->setTopics({topic("t1", 1), topic("t1", 1), topic("t2", 1)});
    manager->state.modify([](FeedbackState& s) {
        s.topicItems["a"] = {};
        s.topicItems["b"] = {item("i1", "b"), item("i1", "b")};
        s.topicItems["c"] = {item("i1", "c")};
    });
    int changes = 0;
    auto watch = manager->state.publisher().sink([&](const auto&) { ++changes; });
    // Discards whatever was delivered on subscribing, so that only later changes are counted.
    changes = 0;
    manager->updateTopicVoteCount("none", 9);
    manager->updateItemVotes("none", 9);
    // An unknown identifier must not even publish an equal state, since observers would be
    // notified for nothing.
    EXPECT_EQ(changes, 0);
    manager->updateTopicVoteCount("t1", 7);
    manager->updateItemVotes("i1", 8);
    EXPECT_EQ(manager->topics()[0].voteCount, 7);
    EXPECT_EQ(manager->topics()[1].voteCount, 1);
    EXPECT_EQ(manager->items("b")[0].votes, 8);
    EXPECT_EQ(manager->items("b")[1].votes, 1);
    EXPECT_EQ(manager->items("c")[0].votes, 1);
}

TEST_F(FeedbackManagerTest, VotesFollowTheBackendsAnswer) {
    auto manager = configured();
    manager->setTopics({topic("t1", 1)});
    manager->setVotedTopicIds({"t1"});
    manager->state.modify([](FeedbackState& s) { s.topicItems["t1"] = {item("i1", "t1")}; });
    // The replies are used up in order: one for the topic vote, one for the item vote and one
    // failure for the second item vote.
    server.script = {{.body = R"({"voted":false,"voteCount":12})"}, {.body = R"({"voted":true,"votes":5})"},
                     {.status = 500, .body = "no"}};
    std::optional<Outcome<FeedbackManager::TopicVote>> topicVote;
    manager->voteTopic("t1", [&](auto outcome) { topicVote = outcome; });
    waitFor([&] { return topicVote.has_value(); });
    ASSERT_TRUE(topicVote->succeeded());
    EXPECT_FALSE(topicVote->value().voted);
    // The count is the backend's 12, not a local calculation: withdrawing a vote from a count of 1
    // would have given 0. The answer voted=false also takes t1 out of the voted set.
    EXPECT_EQ(manager->topics()[0].voteCount, 12);
    EXPECT_FALSE(manager->votedTopicIds().count("t1"));
    EXPECT_TRUE(logged("Vote on topic t1: voted=false, count=12"));

    std::optional<Outcome<FeedbackManager::ItemVote>> itemVote;
    manager->voteItem("i1", [&](auto outcome) { itemVote = outcome; });
    waitFor([&] { return itemVote.has_value(); });
    EXPECT_TRUE(manager->votedItemIds().count("i1"));
    EXPECT_EQ(manager->items("t1")[0].votes, 5);
    EXPECT_TRUE(logged("Vote on item i1: voted=true, votes=5"));

    const auto before = manager->state.get();
    itemVote.reset();
    manager->voteItem("i1", [&](auto outcome) { itemVote = outcome; });
    waitFor([&] { return itemVote.has_value(); });
    EXPECT_EQ(itemVote->errorMessage(), "Server error: 500 - no");
    // After a failed vote both the count and the voted set are as before, so i1 stays voted with 5
    // votes.
    EXPECT_EQ(manager->state.get(), before);
    EXPECT_EQ(Json::parse(server.requests[0].body), (Json{{"topicId", "t1"}, {"userId", kDevice}}));
}

TEST_F(FeedbackManagerTest, ACommentShowsAsAPlaceholderUntilTheStoredItemArrives) {
    auto manager = configured();
    manager->state.modify([](FeedbackState& s) { s.topicItems["t1"] = {item("i0", "t1")}; });
    server.script = {{.body = R"({"item":)" + itemText("new", "open", R"(,"topicId":"t1")") + "}"}};
    const auto error = send(*manager, "t1", {}, [&] {
        const auto list = manager->items("t1");
        // A failing ASSERT inside this lambda leaves only the lambda; send() goes on waiting and
        // the test continues.
        ASSERT_EQ(list.size(), 2u);
        // The placeholder goes to the front of the list, and its id is pending- followed by the
        // first generated identifier.
        EXPECT_EQ(list[0].id, "pending-UUID-1");
        EXPECT_EQ(list[0].status, FeedbackStatus::pending);
        EXPECT_EQ(list[0].topicId, "t1");
        EXPECT_EQ(list[0].description, "Text");
    });
    ASSERT_FALSE(error) << message(error);
    const auto list = manager->items("t1");
    // Still two: the stored item takes the placeholder's position at the front instead of joining
    // it.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "new");
    EXPECT_EQ(list[1].id, "i0");
    EXPECT_EQ(server.requests[0].header("content-type"), "application/json");
    const auto body = Json::parse(server.requests[0].body);
    EXPECT_FALSE(body.contains("attachments"));
    // The argument passed as nullopt has no key in the body, not even one with null.
    EXPECT_EQ(body, (Json{{"productId", "korvel"}, {"title", "Title"}, {"description", "Text"}, {"userId", kDevice},
                          {"topicId", "t1"}, {"category", "feature"}}));
    EXPECT_TRUE(logged("Created feedback: Title"));
}

TEST_F(FeedbackManagerTest, AFailedReportRemovesItsPlaceholderAndSaysWhy) {
    struct Case {
        platform::testing::LoopbackHttpServer::Reply reply;
        std::string message;
    };
    // The 400 body holds nothing but an error text, which is shown bare. The other failing
    // statuses quote status and raw body, even when the body is empty or, as with 422, has an
    // error next to another key. The last case succeeds over HTTP but fails in decoding, and the
    // message names the path of the missing key.
    const std::vector<Case> cases{
        {{.status = 400, .body = R"({"error":"Too short"})"}, "Too short"},
        {{.status = 500, .body = "oops", .contentType = "text/plain"}, "Server error: 500 - oops"},
        {{.status = 503, .body = ""}, "Server error: 503 - "},
        {{.status = 422, .body = R"({"error":"Bad","code":4})"}, R"(Server error: 422 - {"error":"Bad","code":4})"},
        {{.status = 200, .body = R"({"item":{}})"}, "No value for the key item.id"},
    };
    auto manager = configured();
    manager->state.modify([](FeedbackState& s) { s.topicItems["t1"] = {item("i0", "t1")}; });
    const auto before = manager->state.get();
    for (const auto& c : cases) {
        server.script = {c.reply};
        EXPECT_EQ(message(send(*manager, "t1")), c.message);
        // Also makes the cases independent: each begins with the same single item i0, so a
        // placeholder left by one would fail the comparison at once.
        EXPECT_EQ(manager->state.get(), before) << c.message;
    }
}

TEST_F(FeedbackManagerTest, ReportsWithFilesAreMultipartWithANewBoundaryEachTime) {
    auto manager = configured();
    const std::string stored = R"({"item":)" + itemText("n", "pending") + "}";
    server.script = {{.body = stored}, {.body = stored}};
    const std::vector<FeedbackUploadAttachment> files{{"a.txt", "text/plain", "A"}, {"b.bin", std::nullopt, "B"}};
    ASSERT_FALSE(send(*manager, std::nullopt, files));
    ASSERT_FALSE(send(*manager, std::nullopt, files));
    ASSERT_EQ(server.requests.size(), 2u);
    const std::string first = server.requests[0].header("content-type");
    // The first identifier goes to the boundary, because a report without a topic draws none for a
    // placeholder. Only the presence of files switches the request from JSON to multipart.
    EXPECT_EQ(first, "multipart/form-data; boundary=BrenlowFeedback-UUID-1");
    EXPECT_EQ(server.requests[1].header("content-type"), "multipart/form-data; boundary=BrenlowFeedback-UUID-2");
    CreateFeedbackRequest record{"korvel", "Title", "Text", std::nullopt, kDevice, std::nullopt,
                                 FeedbackCategory::feature};
    // The expected body is built by the same FeedbackAPI function, so this checks which record,
    // files and boundary the manager hands over, not the multipart layout itself.
    EXPECT_EQ(server.requests[0].body, FeedbackAPI::makeMultipartBody(record, files, "BrenlowFeedback-UUID-1"));
}

TEST_F(FeedbackManagerTest, AStoredReportIsFiledWhereTheBackendPutIt) {
    auto manager = configured();
    manager->setTopics({topic("t1")});
    // A new report the backend has not filed: a pending topic at the front.
    server.script = {{.body = R"({"item":)" + itemText("n1", "pending") + "}"},
                     {.body = R"({"item":)" + itemText("n2", "open", R"(,"topicId":"t2")") + "}"},
                     {.body = R"({"item":)" + itemText("n3", "open", R"(,"topicId":"t3")") + "}"}};
    ASSERT_FALSE(send(*manager, std::nullopt));
    // The pending topic made from n1 plus the existing t1.
    ASSERT_EQ(manager->topics().size(), 2u);
    EXPECT_EQ(manager->topics()[0].id, "pending-n1");
    EXPECT_EQ(manager->topics()[0].itemCount, 1);
    EXPECT_EQ(manager->topics()[0].voteCount, 0);
    ASSERT_EQ(manager->items("pending-n1").size(), 1u);
    // A comment on t1 that the backend filed under t2.
    ASSERT_FALSE(send(*manager, "t1"));
    // The placeholder was shown under t1, but the stored item's own topicId decides where it ends
    // up, so t1 must be left empty.
    EXPECT_TRUE(manager->items("t1").empty());
    EXPECT_EQ(manager->items("t2").at(0).id, "n2");
    // A new report filed at once.
    ASSERT_FALSE(send(*manager, std::nullopt));
    EXPECT_EQ(manager->items("t3").at(0).id, "n3");
    // Filing items under t2 and t3 creates lists for them but no topics; the count is still that
    // of the first report.
    EXPECT_EQ(manager->topics().size(), 2u);
}

// Text over the limit is cut from the old end. The marker's bytes are taken off the limit first,
// then whole lines are added from the newest backwards, each further one costing a byte for its
// newline.
TEST(FeedbackLogLimitTest, TheNewestLinesThatFitAreKeptBehindTheMarker) {
    auto line = [](std::size_t bytes, char c) { return std::string(bytes, c); };
    auto join = [](const std::vector<std::string>& lines) {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
        return text;
    };
    const std::string marker = FeedbackManager::kTruncationMarker;
    // The limits in the table are worked out from this length, so a changed marker should stop the
    // test here and not in confusing size mismatches.
    ASSERT_EQ(marker.size(), 62u);
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::int64_t limit;
        std::optional<std::string> result;
    };
    // The first case is 10+20+30 bytes plus two newlines, exactly 62, and stays whole. In the
    // second, 100-62 leaves 38 bytes, and 20+1+15 = 36 fit. In the third, the 10-byte line would
    // still fit after the 20 but lies behind a misfit, and taking it would leave a gap. A limit of
    // 63 leaves one byte and yields the bare marker; 62 leaves none and yields nothing.
    const std::vector<Case> cases{
        {"fits", {line(10, 'a'), line(20, 'b'), line(30, 'c')}, 62, join({line(10, 'a'), line(20, 'b'), line(30, 'c')})},
        {"two newest fit", {line(100, 'a'), line(15, 'b'), line(20, 'c')}, 100,
         marker + line(15, 'b') + "\n" + line(20, 'c')},
        {"the walk stops at the first misfit", {line(10, 'a'), line(100, 'b'), line(20, 'c')}, 100,
         marker + line(20, 'c')},
        {"the newest alone does not fit", {line(10, 'a'), line(60, 'b')}, 63, marker},
        {"the marker does not fit", {line(100, 'a')}, 62, std::nullopt},
        {"zero", {"x"}, 0, std::nullopt},
        {"negative", {"x"}, -5, std::nullopt},
    };
    for (const auto& c : cases) {
        // The joined text and the separate lines have to describe the same log, so both are built
        // from c.lines.
        const auto result = FeedbackManager::limitLogText(join(c.lines), c.lines, c.limit);
        EXPECT_EQ(result, c.result) << c.name;
        if (result) {
            EXPECT_LE(static_cast<std::int64_t>(result->size()), c.limit) << c.name;
        }
    }
}

TEST_F(FeedbackManagerTest, TheLogAttachmentUsesTheBundlesPredicateAndItsLimit) {
    auto manager = configured();
    logLines = {"first", "second"};
    // The outer optional tells whether the completion has run, the inner one whether there is an
    // attachment.
    std::optional<std::optional<FeedbackUploadAttachment>> result;
    manager->collectLogAttachment([&](auto attachment) { result = attachment; });
    waitFor([&] { return result.has_value(); });
    ASSERT_TRUE(*result);
    EXPECT_EQ((*result)->data, "first\nsecond");
    EXPECT_EQ((*result)->contentType, "text/plain");
    EXPECT_EQ((*result)->filename.rfind("logs-", 0), 0u);
    // The name contains the time of collection, so only its prefix and length can be compared.
    EXPECT_EQ((*result)->filename.size(), std::string("logs-20240101-101010.log").size());
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].predicate, "subsystem BEGINSWITH \"org.brenlow.Korvel\"");
    EXPECT_EQ(queries[0].hours, 2);
    EXPECT_EQ(queries[0].lines, 800);

    // An empty log gives no attachment at all, not an empty file.
    logLines.clear();
    result.reset();
    manager->collectLogAttachment([&](auto attachment) { result = attachment; });
    waitFor([&] { return result.has_value(); });
    EXPECT_FALSE(*result);

    logFailure = "journalctl failed with exit status 1: No journal files were found.";
    result.reset();
    manager->collectLogAttachment([&](auto attachment) { result = attachment; });
    waitFor([&] { return result.has_value(); });
    // A failing log source is logged and reported as no attachment; the completion still runs.
    EXPECT_FALSE(*result);
    EXPECT_TRUE(logged("Unable to collect feedback logs: journalctl failed with exit status 1"));
}

TEST_F(FeedbackManagerTest, ProvidersRunInOrderAndAFailingOneIsSkipped) {
    auto manager = make();
    std::vector<std::string> calls;
    // Kind 0 delivers an attachment, 1 throws and 2 has nothing to offer. Name and kind are
    // captured by value because they are parameters of this outer lambda and are gone by the time
    // the manager calls the provider.
    auto provider = [&](std::string name, int kind) -> FeedbackManager::AttachmentProvider {
        return [&calls, name, kind]() -> std::optional<FeedbackUploadAttachment> {
            calls.push_back(name);
            if (kind == 1) throw std::runtime_error("archive failed");
            if (kind == 2) return std::nullopt;
            return FeedbackUploadAttachment{name, std::nullopt, name};
        };
    };
    manager->configure({.productId = "korvel",
                        .automaticAttachmentProviders = {provider("A", 0), provider("B", 1), provider("C", 2),
                                                         provider("D", 0)}});
    std::optional<std::vector<FeedbackUploadAttachment>> result;
    manager->collectAutomaticAttachments([&](auto attachments) { result = attachments; });
    waitFor([&] { return result.has_value(); });
    // B and C leave no gap in the result, and D still runs after B has thrown.
    ASSERT_EQ(result->size(), 2u);
    EXPECT_EQ((*result)[0].filename, "A");
    EXPECT_EQ((*result)[1].filename, "D");
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_TRUE(logged("Unable to collect automatic feedback attachment: archive failed"));
}

}  // namespace
}  // namespace brenlow
