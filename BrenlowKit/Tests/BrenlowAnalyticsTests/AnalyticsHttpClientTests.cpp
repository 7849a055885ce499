/*
 * Runs the analytics client against a server on the loopback interface and checks which batches
 * arrive and what they hold. Most tests follow one path: track events, flush, settle until the
 * upload has ended, then read the server's recorded requests. Time comes from a clock that moves
 * only when a test changes it, so event times and session numbers can be compared exactly.
 * Scripted status codes make the server refuse or fail batches.
 */
#include "BrenlowAnalytics/AnalyticsHttpClient.hpp"

#include <QTest>

#include <gtest/gtest.h>

#include "LoopbackIngestServer.hpp"

namespace brenlow {
namespace {

using testing::LoopbackIngestServer;
using namespace std::chrono_literals;

constexpr const char* key = "0123456789abcdef0123456789abcdef";

class AnalyticsHttpClientTest : public ::testing::Test {
protected:
    // The waiting in settle runs Qt's event loop, which needs the core application object to exist
    // before the first test.
    static void SetUpTestSuite() { platform::testing::ensureCoreApplication(); }

    AnalyticsClientConfiguration configuration(std::string apiKey) {
        AnalyticsClientConfiguration result;
        result.apiKey = std::move(apiKey);
        result.serverUrl = server.url();
        // Keeps a client's destruction from adding a request of its own, since the tests count
        // requests exactly.
        result.flushEventsOnClose = false;
        return result;
    }
    AnalyticsHttpClient::Dependencies clock() {
        // Captures the fixture, not a copy of the time, so a client already made sees a later
        // change such as now += 1s.
        return {.now = [this] { return now; }};
    }
    /// Waits until the client has no batch on its way.
    static void settle(const AnalyticsHttpClient& client) {
        // Gives up after 20 seconds. A failed assertion here ends only this helper: the calling
        // test is marked as failed but carries on with its next line.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !client.uploading(); }, 20000));
    }

    // GoogleTest makes a new fixture for each test, so each one starts with its own server and its
    // own count of requests.
    LoopbackIngestServer server;
    std::chrono::system_clock::time_point now{std::chrono::milliseconds(1'700'000'000'000)};
};

TEST_F(AnalyticsHttpClientTest, WithAnEmptyKeyNothingIsQueuedOrSent) {
    AnalyticsHttpClient silent(configuration(""), clock());
    EXPECT_FALSE(silent.enabled());
    silent.identify(AnalyticsProperties{{"app_id", "org.brenlow.Korvel"}});
    silent.track({"app_launched", std::nullopt});
    silent.flush();
    silent.flushAndWait(100ms);
    EXPECT_EQ(silent.queuedCount(), 0u);
    EXPECT_FALSE(silent.uploading());

    // A keyed client afterwards is the first and only one the server hears from.
    AnalyticsHttpClient keyed(configuration(key), clock());
    keyed.track({"app_launched", std::nullopt});
    keyed.flush();
    settle(keyed);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.connections, 1);
    const auto events = server.requests[0].json()["events"];
    for (const auto& event : events) EXPECT_NE(event.value("event_type", ""), "") << event.dump();
    // Looked up from the back because session tracking puts a session_start event ahead of the
    // first tracked one.
    EXPECT_EQ(events.back()["event_type"], "app_launched");
}

TEST_F(AnalyticsHttpClientTest, AddressesThatAreNotHttpsOrLoopbackDisableTheClient) {
    struct Case {
        std::string url;
        bool enabled;
    };
    // Plain http passes only for the two loopback hosts. The question goes to a static function,
    // so no client is made and none of these addresses is contacted.
    for (const auto& [url, enabled] : std::vector<Case>{{"https://ingest.example/batch", true},
                                                         {"http://127.0.0.1:9/batch", true},
                                                         {"http://localhost/batch", true},
                                                         {"http://ingest.example/batch", false},
                                                         {"ftp://ingest.example/batch", false},
                                                         {"", false},
                                                         {"not a url", false}}) {
        AnalyticsClientConfiguration c;
        c.apiKey = key;
        c.serverUrl = url;
        EXPECT_EQ(AnalyticsHttpClient::isEnabled(c), enabled) << url;
    }
    // The key and address would pass on their own, as the first row of the table shows, so the
    // opt-out alone decides this result.
    AnalyticsClientConfiguration optedOut;
    optedOut.apiKey = key;
    optedOut.serverUrl = "https://ingest.example/batch";
    optedOut.optOut = true;
    EXPECT_FALSE(AnalyticsHttpClient::isEnabled(optedOut));
}

TEST_F(AnalyticsHttpClientTest, ABatchCarriesTheKeyTheEventsAndTheirUsagePeriod) {
    AnalyticsHttpClient client(configuration(key), clock());
    client.identify(AnalyticsProperties{{"app_id", "org.brenlow.Korvel"}});
    client.setUserId("user-7");
    // Moves the clock after identify and before track, which lets the checks below tell the start
    // of the usage period from the time of the event.
    now += 1s;
    client.track({"route_changed", AnalyticsProperties{{"route_id", "cleaner"}}});
    client.flush();
    settle(client);
    ASSERT_EQ(server.requests.size(), 1u);
    const auto& request = server.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/batch");
    EXPECT_EQ(request.headers.at("content-type"), "application/json");
    const auto body = request.json();
    EXPECT_EQ(body["api_key"], key);
    const auto& events = body["events"];
    // Three events from two calls: the client adds session_start itself, and setUserId adds no
    // event but marks the later one with the user.
    ASSERT_EQ(events.size(), 3u) << body.dump();
    EXPECT_EQ(events[0]["event_type"], "session_start");
    EXPECT_EQ(events[1]["type"], "identify");
    EXPECT_EQ(events[1]["user_properties"], (nlohmann::json{{"app_id", "org.brenlow.Korvel"}}));
    EXPECT_EQ(events[2]["event_type"], "route_changed");
    EXPECT_EQ(events[2]["event_properties"], (nlohmann::json{{"route_id", "cleaner"}}));
    EXPECT_EQ(events[2]["user_id"], "user-7");
    // The event carries the moved clock, 1,000 ms after the start, while session_id keeps the time
    // at which the usage period began.
    EXPECT_EQ(events[2]["time"], 1'700'000'001'000LL);
    EXPECT_EQ(events[2]["session_id"], 1'700'000'000'000LL);
    EXPECT_FALSE(events[2].contains("device_id"));
    EXPECT_EQ(client.queuedCount(), 0u);
}

// Tries both sides of the limit: 299 seconds between "a" and "b" keep the period open, and exactly
// 300 between "b" and "c" end it.
TEST_F(AnalyticsHttpClientTest, AGapOfFiveMinutesEndsTheUsagePeriodAndStartsANewOne) {
    AnalyticsHttpClient client(configuration(key), clock());
    client.track({"a", std::nullopt});
    now += 299s;
    client.track({"b", std::nullopt});
    now += 300s;
    client.track({"c", std::nullopt});
    client.flush();
    settle(client);
    ASSERT_EQ(server.requests.size(), 1u);
    std::vector<std::string> types;
    std::vector<long long> sessions;
    const auto body = server.requests[0].json();
    for (const auto& event : body["events"]) {
        types.push_back(event["event_type"]);
        sessions.push_back(event["session_id"]);
    }
    EXPECT_EQ(types, (std::vector<std::string>{"session_start", "a", "b", "session_end", "session_start", "c"}));
    ASSERT_EQ(sessions.size(), 6u);
    // The closing event still belongs to the old period. The new one is numbered by the time of
    // "c": 299 + 300 = 599 seconds, or 599,000 ms, after the first.
    EXPECT_EQ(sessions[3], sessions[0]);
    EXPECT_EQ(sessions[4], sessions[0] + 599'000);
}

TEST_F(AnalyticsHttpClientTest, ThirtyQueuedEventsUploadWithoutWaitingForTheTimer) {
    auto c = configuration(key);
    // Session events would count toward the thirty as well, and the upload would start before the
    // thirtieth tracked event.
    c.trackSessions = false;
    AnalyticsHttpClient client(c, clock());
    for (int i = 0; i < 29; ++i) client.track({"e" + std::to_string(i), std::nullopt});
    // Twenty-nine events leave the client idle. The thirtieth starts the upload within track
    // itself, with no flush and no event loop run in between.
    EXPECT_FALSE(client.uploading());
    client.track({"e29", std::nullopt});
    EXPECT_TRUE(client.uploading());
    settle(client);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].json()["events"].size(), 30u);
}

TEST_F(AnalyticsHttpClientTest, AFailingBatchIsRetriedSixTimesThenDropped) {
    // Seven failures cover the first attempt and six retries. The eighth request, made further
    // down, is past the end of the script.
    server.script = std::vector<int>(7, 503);
    auto c = configuration(key);
    c.trackSessions = false;
    AnalyticsHttpClient client(c, clock());
    client.track({"a", std::nullopt});
    for (int attempt = 0; attempt < 7; ++attempt) {
        // Flushing by hand sends each retry at once, so the test does not depend on the client's
        // own timing.
        client.flush();
        settle(client);
    }
    EXPECT_EQ(server.requests.size(), 7u);
    // An empty queue after the seventh failure shows that the batch was given up, not put back
    // once more.
    EXPECT_EQ(client.queuedCount(), 0u);
    // Every attempt carried the same batch.
    for (const auto& request : server.requests) EXPECT_EQ(request.json()["events"][0]["event_type"], "a");

    // The next batch starts with a fresh retry count and goes through.
    client.track({"b", std::nullopt});
    client.flush();
    settle(client);
    ASSERT_EQ(server.requests.size(), 8u);
    EXPECT_EQ(server.requests[7].json()["events"][0]["event_type"], "b");
}

// The two codes are treated differently: 400 drops the batch at once, while 500 puts it back in
// the queue for another attempt.
TEST_F(AnalyticsHttpClientTest, ARefusedBatchIsDroppedAndARetriedOneKeepsItsOrder) {
    server.script = {400, 500};
    auto c = configuration(key);
    c.trackSessions = false;
    AnalyticsHttpClient client(c, clock());
    client.track({"refused", std::nullopt});
    client.flush();
    settle(client);
    EXPECT_EQ(client.queuedCount(), 0u);

    client.track({"first", std::nullopt});
    client.flush();
    client.track({"second", std::nullopt});  // queued while the first batch is on its way
    settle(client);
    // The failed "first" has returned to the queue and joined "second", which was never part of
    // that upload.
    EXPECT_EQ(client.queuedCount(), 2u);
    client.flush();
    settle(client);
    // The requests are the refused batch, the failed one with "first" alone, and the retry with
    // both. "first" must go back in front of "second", or the order would be reversed here.
    ASSERT_EQ(server.requests.size(), 3u);
    const auto events = server.requests[2].json()["events"];
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event_type"], "first");
    EXPECT_EQ(events[1]["event_type"], "second");
}

TEST_F(AnalyticsHttpClientTest, TurningSharingOffDropsTheQueueAndSendsNothing) {
    bool sharing = true;
    auto c = configuration(key);
    // Captures the variable by reference, so the client sees the switch change while it is
    // running.
    c.sharingAllowed = [&] { return sharing; };
    AnalyticsHttpClient client(c, clock());
    client.track({"a", std::nullopt});
    // Compared with zero, not one, because the session_start event is queued beside "a".
    EXPECT_GT(client.queuedCount(), 0u);
    sharing = false;
    client.track({"b", std::nullopt});
    client.flush();
    client.flushAndWait(100ms);
    // Neither "a", queued while sharing was on, nor "b", tracked after it went off, may remain.
    EXPECT_EQ(client.queuedCount(), 0u);
    EXPECT_FALSE(client.uploading());

    sharing = true;
    client.track({"c", std::nullopt});
    client.flush();
    settle(client);
    ASSERT_EQ(server.requests.size(), 1u);
    const auto events = server.requests[0].json()["events"];
    // Sharing starts afresh with a new session_start. Had the earlier events only been held back,
    // "a" or "b" would show up in this batch.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event_type"], "session_start");
    EXPECT_EQ(events[1]["event_type"], "c");
}

TEST_F(AnalyticsHttpClientTest, TheQuitFlushEndsTheUsagePeriodAndWaitsForTheAnswer) {
    AnalyticsHttpClient client(configuration(key), clock());
    client.track({"a", std::nullopt});
    // Blocks for up to 20 seconds until the upload is over, which is why no settle follows.
    client.flushAndWait(20s);
    EXPECT_FALSE(client.uploading());
    ASSERT_EQ(server.requests.size(), 1u);
    // The usage period is closed before the batch is put together, so session_end travels in the
    // same single request as "a".
    EXPECT_EQ(server.requests[0].json()["events"].back()["event_type"], "session_end");
}

}  // namespace
}  // namespace brenlow
