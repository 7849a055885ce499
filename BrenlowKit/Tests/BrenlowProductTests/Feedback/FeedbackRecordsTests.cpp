/*
 * Checks how feedback records are read from backend JSON, written back, and stored. Backend
 * replies carry ISO 8601 dates, while encode writes dates as seconds since 2001, so each round
 * trip here decodes the two sides with different date codings. The sample builders return valid
 * JSON that a test then damages in one place, and the expected outcome is the DecodingError code
 * or path. The date tests at the end cover both representations directly.
 */
#include "BrenlowProduct/Feedback/FeedbackRecords.hpp"

#include <gtest/gtest.h>

#include "BrenlowProduct/Backend/DecodingError.hpp"
#include "BrenlowProduct/Feedback/FeedbackAPI.hpp"

namespace brenlow {
namespace {

using Json = nlohmann::json;

// Carries an unknown key, a date with milliseconds and one with an offset, so decoding it also
// covers those. The optional category and mergedInto are left out.
Json topicJson() {
    return Json::parse(R"({"id":"t1","productId":"korvel","title":"Dark mode","summary":"Please",
        "status":"open","itemCount":2,"voteCount":5,"lastActivityAt":"2024-05-01T10:00:00.123Z",
        "createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T12:00:00+02:00","extra":{"ignored":true}})");
}

Json itemJson() {
    return Json::parse(R"({"id":"i1","productId":"korvel","title":"Crash","description":"On start",
        "status":"pending","votes":0,"createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T10:00:00Z"})");
}

// Returns the code of the DecodingError thrown by decode; other exceptions pass through. If
// nothing is thrown, the recorded failure fails the test, even where the returned dataCorrupted
// happens to be the expected code.
DecodingErrorCode failureOf(const std::function<void()>& decode) {
    try {
        decode();
    } catch (const DecodingError& error) {
        return error.code();
    }
    ADD_FAILURE() << "decoded";
    return DecodingErrorCode::dataCorrupted;
}

TEST(FeedbackRecordsTest, AbsentAndNullOptionalsAreTheSameAndAreNotWritten) {
    const auto absent = decodeFeedbackTopic(topicJson(), FeedbackDateCoding::iso8601);
    auto withNulls = topicJson();
    withNulls["category"] = nullptr;
    withNulls["mergedInto"] = nullptr;
    const auto nulls = decodeFeedbackTopic(withNulls, FeedbackDateCoding::iso8601);
    EXPECT_EQ(absent, nulls);
    EXPECT_EQ(absent.category, std::nullopt);
    EXPECT_EQ(absent.mergedInto, std::nullopt);
    const auto written = encode(absent);
    EXPECT_FALSE(written.contains("category"));
    EXPECT_FALSE(written.contains("mergedInto"));
    EXPECT_FALSE(written.contains("extra"));
    // The written form needs the other date coding. Equality here also shows that the .123
    // fraction of lastActivityAt survives the trip.
    EXPECT_EQ(decodeFeedbackTopic(written, FeedbackDateCoding::referenceSeconds), absent);
}

TEST(FeedbackRecordsTest, RequiredFieldsFailByWhatIsWrong) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        DecodingErrorCode code;
    };
    // A missing key and an explicit null are told apart for required fields, although they mean
    // the same for optional ones. A wrong JSON type is a mismatch, while a string outside the
    // known raw values counts as corrupted data.
    const std::vector<Case> cases{
        {"absent", [](Json& j) { j.erase("title"); }, DecodingErrorCode::keyNotFound},
        {"null", [](Json& j) { j["title"] = nullptr; }, DecodingErrorCode::valueNotFound},
        {"text for a number", [](Json& j) { j["votes"] = "3"; }, DecodingErrorCode::typeMismatch},
        {"a fraction for an integer", [](Json& j) { j["votes"] = 1.5; }, DecodingErrorCode::typeMismatch},
        {"other letter case", [](Json& j) { j["status"] = "Open"; }, DecodingErrorCode::dataCorrupted},
        {"unknown category", [](Json& j) { j["category"] = "idea"; }, DecodingErrorCode::dataCorrupted},
        {"a number for a date", [](Json& j) { j["createdAt"] = 1714557600; }, DecodingErrorCode::typeMismatch},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one damage doesn't hide the next.
        auto json = itemJson();
        c.change(json);
        EXPECT_EQ(failureOf([&] { decodeFeedbackItem(json, FeedbackDateCoding::iso8601); }), c.code) << c.name;
    }
}

TEST(FeedbackRecordsTest, OneBadTopicFailsTheWholeList) {
    auto archived = topicJson();
    archived["status"] = "archived";
    // nlohmann::json makes the inner braces an array because its elements aren't pairs starting
    // with a string.
    const Json reply{{"topics", {topicJson(), archived}}};
    try {
        FeedbackAPI::decode<ListFeedbackTopicsResponse>(reply.dump());
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.code(), DecodingErrorCode::dataCorrupted);
        // The index in the path counts from zero, so 1 is the second topic.
        EXPECT_EQ(error.path(), "topics.1.status");
    }
}

TEST(FeedbackRecordsTest, AttachmentsTravelAsBase64) {
    const FeedbackUploadAttachment hi{"a.txt", std::nullopt, "hi"};
    const auto json = encode(hi);
    EXPECT_EQ(json, (Json{{"filename", "a.txt"}, {"dataBase64", "aGk="}}));
    EXPECT_EQ(hi.dataBase64(), "aGk=");
    EXPECT_EQ(decodeFeedbackUploadAttachment(json), hi);
    const auto bad = decodeFeedbackUploadAttachment(Json{{"filename", "b"}, {"dataBase64", "not base64!"}});
    // Unreadable base64 gives empty data and no error, so callers can't tell it from an attachment
    // that was empty to begin with.
    EXPECT_EQ(bad.data, "");
}

TEST(FeedbackRecordsTest, EnumerationsKeepTheirOrderAndLabels) {
    const auto statuses = allCases(FeedbackStatus{});
    EXPECT_EQ(std::vector<FeedbackStatus>(statuses.begin(), statuses.end()),
              (std::vector<FeedbackStatus>{FeedbackStatus::pending, FeedbackStatus::open, FeedbackStatus::completed,
                                           FeedbackStatus::rejected}));
    // The label is not the raw value with a capital letter: open is shown as Active.
    EXPECT_EQ(displayName(FeedbackStatus::open), "Active");
    EXPECT_EQ(displayName(FeedbackCategory::feature), "Feature");
    EXPECT_EQ(feedbackStatusFromRawValue("completed"), FeedbackStatus::completed);
    EXPECT_EQ(feedbackStatusFromRawValue("Completed"), std::nullopt);
    EXPECT_EQ(feedbackCategoryFromRawValue("spam"), FeedbackCategory::spam);
}

TEST(FeedbackRecordsTest, TopicsWithOneIdentityDifferByTheirFields) {
    const auto a = decodeFeedbackTopic(topicJson(), FeedbackDateCoding::iso8601);
    auto b = a;
    b.voteCount += 1;
    EXPECT_EQ(a.id, b.id);
    // Equality compares more than the id, so a changed vote count alone makes two topics unequal,
    // and the hash takes it in as well.
    EXPECT_NE(a, b);
    EXPECT_NE(std::hash<FeedbackTopic>{}(a), std::hash<FeedbackTopic>{}(b));
}

TEST(FeedbackRecordsTest, RequestsWriteOnlyTheFieldsThatAreSet) {
    EXPECT_EQ(encode(ListFeedbackTopicsRequest{.productId = "korvel"}), (Json{{"productId", "korvel"}}));
    const CreateFeedbackRequest request{.productId = "p", .title = "t", .userId = "u"};
    EXPECT_EQ(encode(request), (Json{{"productId", "p"}, {"title", "t"}, {"userId", "u"}}));
}

TEST(FeedbackDateTest, TheBackendsTwoIso8601FormsAreRead) {
    using namespace std::chrono;
    const auto base = sys_days(year(2024) / 5 / 1) + hours(10);
    struct Case {
        const char* text;
        std::optional<FeedbackDate> date;
    };
    // An offset is subtracted to reach UTC: 10:00 at +02:00 is 08:00, and 10:00 at -01:30 is
    // 11:30. The fraction .5 means 500 ms. A time zone is required, its offset needs the colon,
    // and impossible values such as 30 February or hour 24 are refused, not rolled over.
    const std::vector<Case> cases{
        {"2024-05-01T10:00:00.123Z", time_point_cast<microseconds>(base) + milliseconds(123)},
        {"2024-05-01T10:00:00Z", time_point_cast<microseconds>(base)},
        {"2024-05-01T10:00:00+02:00", time_point_cast<microseconds>(base - hours(2))},
        {"2024-05-01T10:00:00.5-01:30", time_point_cast<microseconds>(base + minutes(90) + milliseconds(500))},
        {"2024-05-01", std::nullopt},
        {"2024-05-01T10:00:00", std::nullopt},
        {"2024-05-01T10:00:00+0200", std::nullopt},
        {"2024-05-01 10:00:00Z", std::nullopt},
        {"2024-02-30T10:00:00Z", std::nullopt},
        {"2024-05-01T24:00:00Z", std::nullopt},
        {"2024-05-01T10:00:00.Z", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseISO8601Date(c.text), c.date) << c.text;
    try {
        decodeISO8601Date("2024-05-01");
        ADD_FAILURE();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.code(), DecodingErrorCode::dataCorrupted);
        EXPECT_STREQ(error.what(), "Cannot decode date: 2024-05-01");
    }
}

TEST(FeedbackDateTest, StoredDatesAreSecondsSince2001) {
    using namespace std::chrono;
    const FeedbackDate date = time_point_cast<microseconds>(sys_days(year(2001) / 1 / 2)) + milliseconds(250);
    // 2 January is one day after the reference date, so 86400 seconds plus the 250 ms.
    EXPECT_DOUBLE_EQ(referenceSeconds(date), 86400.25);
    const auto item = decodeFeedbackItem(itemJson(), FeedbackDateCoding::iso8601);
    EXPECT_EQ(decodeFeedbackItem(encode(item), FeedbackDateCoding::referenceSeconds), item);
    // The sample time is a whole second, yet it must still be written as a floating-point number.
    EXPECT_TRUE(encode(item)["createdAt"].is_number_float());
}

}  // namespace
}  // namespace brenlow
