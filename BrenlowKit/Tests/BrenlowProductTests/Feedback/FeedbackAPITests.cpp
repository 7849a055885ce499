/*
 * Checks the feedback calls from both ends: the JSON body the loopback server receives, and the
 * typed Outcome decoded from its scripted reply. A test queues replies, starts a call whose
 * callback fills an optional, and then runs the event loop until that optional holds a value. The
 * server's request list grows through a test, so later bodies are read by index. The multipart
 * tests need no server or event loop, as they compare the bytes FeedbackAPI builds for a form
 * upload.
 */
#include "BrenlowProduct/Feedback/FeedbackAPI.hpp"

#include "BrenlowKit/Tests/BrenlowProductTests/BackendTestSupport.hpp"
#include "BrenlowProduct/Backend/DecodingError.hpp"

namespace brenlow {
namespace {

using Json = nlohmann::json;

class FeedbackAPITest : public testing::BackendTest {
protected:
    // Takes the optional by reference because the callback fills it while the event loop runs. The
    // caller's optional keeps its value, so tests can go on inspecting it after the wait.
    template <class T>
    Outcome<T> wait(std::optional<Outcome<T>>& outcome) {
        waitFor([&] { return outcome.has_value(); });
        return *outcome;
    }
    // The index counts requests from the start of the test. An index past the last request makes
    // at throw, which fails the test instead of reading out of bounds.
    Json sentBody(std::size_t index = 0) { return Json::parse(server.requests.at(index).body); }
};

TEST_F(FeedbackAPITest, TheTopicListAsksForTheFirst200ByVotes) {
    server.script = {{.body = R"({"topics":[]})"}};
    std::optional<Outcome<ListFeedbackTopicsResponse>> outcome;
    FeedbackAPI::listFeedbackTopics("p1", std::nullopt, std::nullopt, API::prod, [&](auto result) { outcome = result; });
    ASSERT_TRUE(wait(outcome).succeeded()) << outcome->errorMessage();
    EXPECT_TRUE(outcome->value().topics.empty());
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].path, path("listFeedbackTopics"));
    EXPECT_EQ(server.requests[0].header("content-type"), "application/json");
    // Whole objects are compared, so an extra key would fail: an absent status or user must be
    // left out, not sent as null.
    EXPECT_EQ(sentBody(), (Json{{"productId", "p1"}, {"limit", 200}, {"sort", "voteCount"}}));

    server.script = {{.body = R"({"topics":[]})"}};
    // Without the reset the next wait would end at once on the first call's outcome, and
    // sentBody(1) could be read before the second request arrives.
    outcome.reset();
    FeedbackAPI::listFeedbackTopics("p1", FeedbackStatus::completed, "u1", API::prod,
                                    [&](auto result) { outcome = result; });
    wait(outcome);
    EXPECT_EQ(sentBody(1), (Json{{"productId", "p1"}, {"status", "completed"}, {"limit", 200}, {"sort", "voteCount"},
                                 {"userId", "u1"}}));
}

TEST_F(FeedbackAPITest, TheItemListAlwaysNamesItsTopic) {
    server.script = {{.body = R"({"items":[],"votedItemIds":["i9"]})"}};
    std::optional<Outcome<ListFeedbackItemsResponse>> outcome;
    FeedbackAPI::listFeedbackItems("p1", "t1", std::nullopt, API::dev, [&](auto result) { outcome = result; });
    ASSERT_TRUE(wait(outcome).succeeded());
    EXPECT_EQ(outcome->value().votedItemIds, (std::vector<std::string>{"i9"}));
    // Items are sorted by "votes", whereas topics are sorted by "voteCount"; the two names are not
    // interchangeable.
    EXPECT_EQ(sentBody(), (Json{{"productId", "p1"}, {"topicId", "t1"}, {"limit", 200}, {"sort", "votes"}}));
}

TEST_F(FeedbackAPITest, AVoteReplyNeedsBothFields) {
    // The second reply lacks voteCount. It has to fail with keyNotFound rather than decode with a
    // count of zero.
    server.script = {{.body = R"({"voted":false,"voteCount":12})"}, {.body = R"({"voted":false})"}};
    std::optional<Outcome<VoteFeedbackTopicResponse>> outcome;
    FeedbackAPI::voteFeedbackTopic("t1", "u1", API::prod, [&](auto result) { outcome = result; });
    ASSERT_TRUE(wait(outcome).succeeded());
    EXPECT_FALSE(outcome->value().voted);
    EXPECT_EQ(outcome->value().voteCount, 12);
    EXPECT_EQ(sentBody(), (Json{{"topicId", "t1"}, {"userId", "u1"}}));

    outcome.reset();
    FeedbackAPI::voteFeedbackTopic("t1", "u1", API::prod, [&](auto result) { outcome = result; });
    ASSERT_FALSE(wait(outcome).succeeded());
    try {
        // An error of another type would pass the catch below and fail the test, so the type is
        // checked along with the code.
        std::rethrow_exception(outcome->error());
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.code(), DecodingErrorCode::keyNotFound);
    }
}

TEST_F(FeedbackAPITest, AnItemVoteSendsTheItem) {
    // An item's vote reply names its count "votes", unlike the topic reply with its "voteCount".
    server.script = {{.body = R"({"voted":true,"votes":3})"}};
    std::optional<Outcome<VoteFeedbackItemResponse>> outcome;
    FeedbackAPI::voteFeedbackItem("i1", "u1", API::prod, [&](auto result) { outcome = result; });
    ASSERT_TRUE(wait(outcome).succeeded());
    EXPECT_TRUE(outcome->value().voted);
    EXPECT_EQ(outcome->value().votes, 3);
    EXPECT_EQ(server.requests[0].path, path("voteFeedbackItem"));
    EXPECT_EQ(sentBody(), (Json{{"itemId", "i1"}, {"userId", "u1"}}));
}

TEST_F(FeedbackAPITest, DatesInEitherFormDecodeAndOthersFailTheReply) {
    // The fixed dates cover fractional seconds and a +02:00 offset, while DATE marks the one field
    // that varies.
    const std::string topic = R"({"id":"t","productId":"p","title":"x","summary":"y","status":"open","itemCount":0,
        "voteCount":0,"lastActivityAt":"DATE","createdAt":"2024-05-01T10:00:00.123Z","updatedAt":"2024-05-01T10:00:00+02:00"})";
    // Works on a copy, so the placeholder survives for the next call. The search is case-sensitive
    // and passes over "updatedAt".
    auto reply = [&](const std::string& date) {
        std::string text = topic;
        text.replace(text.find("DATE"), 4, date);
        return std::string(R"({"topics":[)") + text + "]}";
    };
    server.script = {{.body = reply("2024-05-01T10:00:00Z")}, {.body = reply("2024-05-01")}};
    std::optional<Outcome<ListFeedbackTopicsResponse>> outcome;
    FeedbackAPI::listFeedbackTopics("p", std::nullopt, std::nullopt, API::prod, [&](auto result) { outcome = result; });
    ASSERT_TRUE(wait(outcome).succeeded()) << outcome->errorMessage();
    EXPECT_EQ(outcome->value().topics.size(), 1u);
    outcome.reset();
    FeedbackAPI::listFeedbackTopics("p", std::nullopt, std::nullopt, API::prod, [&](auto result) { outcome = result; });
    // One date without a time fails the whole reply instead of dropping that topic, and the
    // message quotes the offending text.
    EXPECT_EQ(wait(outcome).errorMessage(), "Cannot decode date: 2024-05-01");
}

TEST_F(FeedbackAPITest, WithoutAnAddressNothingIsSent) {
    API::setSettings({});
    std::optional<Outcome<VoteFeedbackItemResponse>> outcome;
    FeedbackAPI::voteFeedbackItem("i1", "u1", API::prod, [&](auto result) { outcome = result; });
    // The missing address is reported through the event loop, not inside the call, so a caller can
    // finish its own setup before the callback runs.
    EXPECT_FALSE(outcome.has_value()) << "answered inline";
    EXPECT_FALSE(wait(outcome).succeeded());
    EXPECT_THROW(std::rethrow_exception(outcome->error()), APIError);
    EXPECT_TRUE(server.requests.empty());
}

TEST(FeedbackMultipartTest, TheBodyHoldsThePresentFieldsThenTheFiles) {
    // The description is left unset and must yield no part, so userId follows title directly in
    // the expected body.
    const CreateFeedbackRequest request{.productId = "p1",
                                        .title = "Crash",
                                        .userId = "u1",
                                        .category = FeedbackCategory::bug};
    const std::string body =
        FeedbackAPI::makeMultipartBody(request, {{"log.txt", std::string("text/plain"), "abc"}}, "B");
    // Each part opens with the boundary after two hyphens, and a blank line separates its headers
    // from its content. The closing boundary carries two more hyphens, and the file comes after
    // the text fields.
    const std::string expected =
        "--B\r\nContent-Disposition: form-data; name=\"productId\"\r\n\r\np1\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\nCrash\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"userId\"\r\n\r\nu1\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"category\"\r\n\r\nbug\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"attachments\"; filename=\"log.txt\"\r\n"
        "Content-Type: text/plain\r\n\r\nabc\r\n"
        "--B--\r\n";
    EXPECT_EQ(body, expected);
}

TEST(FeedbackMultipartTest, EmptyTextsArePartsAndAbsentOnesAreNot) {
    // Title and description are present but empty, so each gets a part with nothing after its
    // blank line; the unset category gets none.
    CreateFeedbackRequest request{.productId = "p", .title = "", .description = "", .userId = "u"};
    const std::string body = FeedbackAPI::makeMultipartBody(request, {}, "X");
    EXPECT_EQ(body,
              "--X\r\nContent-Disposition: form-data; name=\"productId\"\r\n\r\np\r\n"
              "--X\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\n\r\n"
              "--X\r\nContent-Disposition: form-data; name=\"description\"\r\n\r\n\r\n"
              "--X\r\nContent-Disposition: form-data; name=\"userId\"\r\n\r\nu\r\n"
              "--X--\r\n");
}

TEST(FeedbackMultipartTest, FileNamesAreEscapedAndUntypedFilesAreOctetStreams) {
    struct Case {
        std::string name;
        std::string written;
    };
    // Each character is escaped once. In the third row the backslash becomes two and the quote
    // gains one, making three backslashes before the quote; escaping quotes first and backslashes
    // afterwards would double the added one. CR and LF each turn into a space, so a file name
    // cannot start a new header line.
    for (const auto& c : std::vector<Case>{{"a\"b", "a\\\"b"},
                                           {"a\\b", "a\\\\b"},
                                           {"a\\\"b", "a\\\\\\\"b"},
                                           {"line\r\nbreak", "line  break"},
                                           {"plain.log", "plain.log"}})
        EXPECT_EQ(FeedbackAPI::escapedFilename(c.name), c.written) << c.name;
    // The explicit length of 2 keeps the leading zero byte, which would otherwise end the literal
    // and leave the file empty.
    const std::string body = FeedbackAPI::makeMultipartBody({.productId = "p", .title = "t", .userId = "u"},
                                                            {{"x\"y", std::nullopt, std::string("\x00\xff", 2)}}, "B");
    EXPECT_NE(body.find("filename=\"x\\\"y\"\r\nContent-Type: application/octet-stream\r\n\r\n"), std::string::npos);
}

}  // namespace
}  // namespace brenlow
