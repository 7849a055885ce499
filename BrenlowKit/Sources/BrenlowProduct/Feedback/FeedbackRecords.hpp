#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace brenlow {

/// A point in time of the feedback records, to the microsecond.
using FeedbackDate = std::chrono::sys_time<std::chrono::microseconds>;

/// How the dates of a document are written: the backend's ISO 8601 texts, or the stored state's seconds since
/// 2001-01-01 00:00:00 UTC.
enum class FeedbackDateCoding { iso8601, referenceSeconds };

enum class FeedbackStatus { pending, open, completed, rejected };

inline constexpr std::array<std::pair<FeedbackStatus, std::string_view>, 4> kFeedbackStatusTable{{
    {FeedbackStatus::pending, "pending"},
    {FeedbackStatus::open, "open"},
    {FeedbackStatus::completed, "completed"},
    {FeedbackStatus::rejected, "rejected"},
}};

enum class FeedbackCategory { bug, feature, spam };

inline constexpr std::array<std::pair<FeedbackCategory, std::string_view>, 3> kFeedbackCategoryTable{{
    {FeedbackCategory::bug, "bug"},
    {FeedbackCategory::feature, "feature"},
    {FeedbackCategory::spam, "spam"},
}};

constexpr std::array<FeedbackStatus, 4> allCases(FeedbackStatus) {
    return {FeedbackStatus::pending, FeedbackStatus::open, FeedbackStatus::completed, FeedbackStatus::rejected};
}
constexpr std::array<FeedbackCategory, 3> allCases(FeedbackCategory) {
    return {FeedbackCategory::bug, FeedbackCategory::feature, FeedbackCategory::spam};
}

std::string_view rawValue(FeedbackStatus status);
std::string_view rawValue(FeedbackCategory category);
/// Exactly the raw values (letter case included).
std::optional<FeedbackStatus> feedbackStatusFromRawValue(std::string_view raw);
std::optional<FeedbackCategory> feedbackCategoryFromRawValue(std::string_view raw);
/// The English label the badges show: "Pending", "Active", "Completed", "Rejected".
std::string_view displayName(FeedbackStatus status);
/// "Bug", "Feature", "Spam".
std::string_view displayName(FeedbackCategory category);

/// A feature request or a problem as the backend groups reports; identified by `id`.
struct FeedbackTopic {
    std::string id;
    std::string productId;
    std::string title;
    std::string summary;
    FeedbackStatus status = FeedbackStatus::open;
    std::optional<FeedbackCategory> category;
    std::int64_t itemCount = 0;
    std::int64_t voteCount = 0;
    FeedbackDate lastActivityAt{};
    FeedbackDate createdAt{};
    FeedbackDate updatedAt{};
    std::optional<std::string> mergedInto;

    bool operator==(const FeedbackTopic&) const = default;
};

/// One report by one user, usually filed under a topic; identified by `id`.
struct FeedbackItem {
    std::string id;
    std::string productId;
    std::optional<std::string> topicId;
    std::string title;
    std::string description;
    FeedbackStatus status = FeedbackStatus::open;
    std::int64_t votes = 0;
    std::optional<std::string> creatorEmail;
    std::optional<FeedbackCategory> category;
    FeedbackDate createdAt{};
    FeedbackDate updatedAt{};

    bool operator==(const FeedbackItem&) const = default;
};

/// A file sent with a new report. `data` is the file's bytes; in JSON it travels as base64 under "dataBase64".
struct FeedbackUploadAttachment {
    std::string filename;
    std::optional<std::string> contentType;
    std::string data;

    /// Standard base64 of `data`, with "=" padding and no line breaks.
    std::string dataBase64() const;

    bool operator==(const FeedbackUploadAttachment&) const = default;
};

struct CreateFeedbackRequest {
    std::string productId;
    std::string title;
    std::optional<std::string> description;
    std::optional<std::string> creatorEmail;
    std::string userId;
    std::optional<std::string> topicId;
    std::optional<FeedbackCategory> category;
    std::optional<std::vector<FeedbackUploadAttachment>> attachments;
};
struct CreateFeedbackResponse {
    FeedbackItem item;
};

struct ListFeedbackTopicsRequest {
    std::optional<std::string> productId;
    std::optional<FeedbackStatus> status;
    std::optional<std::int64_t> limit;
    std::optional<std::string> sort;
    std::optional<std::string> userId;
};
struct ListFeedbackTopicsResponse {
    std::vector<FeedbackTopic> topics;
    std::optional<std::vector<FeedbackItem>> items;
    std::optional<std::vector<std::string>> votedTopicIds;
    std::optional<std::vector<std::string>> votedItemIds;
};

struct ListFeedbackItemsRequest {
    std::string productId;
    std::optional<std::string> topicId;
    std::optional<std::int64_t> limit;
    std::optional<std::string> sort;
    std::optional<std::string> userId;
};
struct ListFeedbackItemsResponse {
    std::vector<FeedbackItem> items;
    std::optional<std::vector<std::string>> votedItemIds;
};

struct VoteFeedbackTopicRequest {
    std::string topicId;
    std::string userId;
};
struct VoteFeedbackTopicResponse {
    bool voted = false;
    std::int64_t voteCount = 0;
};

struct VoteFeedbackItemRequest {
    std::string itemId;
    std::string userId;
};
struct VoteFeedbackItemResponse {
    bool voted = false;
    std::int64_t votes = 0;
};

// Encoding writes every required field and an optional one only when it has a value. Records with dates are
// encoded only into the stored state, so their dates are written as seconds since 2001.
nlohmann::json encode(const FeedbackTopic& topic);
nlohmann::json encode(const FeedbackItem& item);
nlohmann::json encode(const FeedbackUploadAttachment& attachment);
nlohmann::json encode(const CreateFeedbackRequest& request);
nlohmann::json encode(const CreateFeedbackResponse& response);
nlohmann::json encode(const ListFeedbackTopicsRequest& request);
nlohmann::json encode(const ListFeedbackTopicsResponse& response);
nlohmann::json encode(const ListFeedbackItemsRequest& request);
nlohmann::json encode(const ListFeedbackItemsResponse& response);
nlohmann::json encode(const VoteFeedbackTopicRequest& request);
nlohmann::json encode(const VoteFeedbackTopicResponse& response);
nlohmann::json encode(const VoteFeedbackItemRequest& request);
nlohmann::json encode(const VoteFeedbackItemResponse& response);

// Decoding ignores unknown keys, takes an absent or null optional as none, and throws DecodingError for a
// required field that is absent, null or of the wrong type, an unknown raw value, or a date it cannot read: all
// or nothing. `path` names where the value sits in its document (for the error).
FeedbackTopic decodeFeedbackTopic(const nlohmann::json& json, FeedbackDateCoding dates, const std::string& path = {});
FeedbackItem decodeFeedbackItem(const nlohmann::json& json, FeedbackDateCoding dates, const std::string& path = {});
/// Text under "dataBase64" that is not base64 gives empty data, not an error.
FeedbackUploadAttachment decodeFeedbackUploadAttachment(const nlohmann::json& json, const std::string& path = {});
CreateFeedbackRequest decodeCreateFeedbackRequest(const nlohmann::json& json);
CreateFeedbackResponse decodeCreateFeedbackResponse(const nlohmann::json& json, FeedbackDateCoding dates);
ListFeedbackTopicsRequest decodeListFeedbackTopicsRequest(const nlohmann::json& json);
ListFeedbackTopicsResponse decodeListFeedbackTopicsResponse(const nlohmann::json& json, FeedbackDateCoding dates);
ListFeedbackItemsRequest decodeListFeedbackItemsRequest(const nlohmann::json& json);
ListFeedbackItemsResponse decodeListFeedbackItemsResponse(const nlohmann::json& json, FeedbackDateCoding dates);
VoteFeedbackTopicRequest decodeVoteFeedbackTopicRequest(const nlohmann::json& json);
VoteFeedbackTopicResponse decodeVoteFeedbackTopicResponse(const nlohmann::json& json);
VoteFeedbackItemRequest decodeVoteFeedbackItemRequest(const nlohmann::json& json);
VoteFeedbackItemResponse decodeVoteFeedbackItemResponse(const nlohmann::json& json);

/// A date as the backend writes it: an ISO 8601 internet date and time, with or without fractional seconds,
/// with "Z" or a "+hh:mm" offset. Throws DecodingError: typeMismatch for a value that is not text,
/// dataCorrupted "Cannot decode date: <text>" for text in neither form.
FeedbackDate decodeISO8601Date(const nlohmann::json& value, const std::string& path = {});
/// The same rule over text; none when it is in neither form.
std::optional<FeedbackDate> parseISO8601Date(std::string_view text);
/// Seconds since 2001-01-01 00:00:00 UTC, as the stored state writes dates.
double referenceSeconds(FeedbackDate date);
FeedbackDate fromReferenceSeconds(double seconds);

}  // namespace brenlow

template <>
struct std::hash<brenlow::FeedbackTopic> {
    std::size_t operator()(const brenlow::FeedbackTopic& topic) const;
};
template <>
struct std::hash<brenlow::FeedbackItem> {
    std::size_t operator()(const brenlow::FeedbackItem& item) const;
};
template <>
struct std::hash<brenlow::FeedbackUploadAttachment> {
    std::size_t operator()(const brenlow::FeedbackUploadAttachment& attachment) const;
};
