/*
 * Turns feedback records into JSON and back, and holds the helpers this needs: the coded names of
 * statuses and categories, date arithmetic and ISO 8601 parsing. The encode overloads build plain
 * objects in which an empty optional has no key. The decode functions wrap each object in a
 * JSONReader that knows its path, so an error thrown deep inside a list still says where it arose,
 * and nothing half-decoded is returned. Encoding writes dates as seconds from the reference date,
 * while decoding reads that form or ISO 8601 text as the caller's FeedbackDateCoding says. The
 * record hashes at the end are built on the same encoders.
 */
#include "BrenlowProduct/Feedback/FeedbackRecords.hpp"

#include <cctype>
#include <cmath>

#include "BrenlowFoundation/Coding/Base64.hpp"
#include "BrenlowProduct/Backend/JSONReader.hpp"

namespace brenlow {

namespace {

using Json = nlohmann::json;
using std::chrono::microseconds;

// Midnight UTC on 1 January 2001, in Unix seconds. Both directions of the date conversion must use
// the same value.
constexpr double kReferenceDateUnixSeconds = 978'307'200.0;

// Linear lookup from enumerator to text. A value missing from the table gives an empty view, not
// an error.
template <class Table>
std::string_view rawOf(const Table& table, auto value) {
    for (const auto& [entry, raw] : table)
        if (entry == value) return raw;
    return {};
}

// The reverse lookup, matching the exact text including case. E appears only in the return type,
// so callers have to name it.
template <class E, class Table>
std::optional<E> fromRaw(const Table& table, std::string_view raw) {
    for (const auto& [entry, name] : table)
        if (name == raw) return entry;
    return std::nullopt;
}

// Marked noreturn so that a decoder can end with this call and need no dummy return value after
// it.
[[noreturn]] void corrupted(const std::string& path, const std::string& description) {
    throw DecodingError(DecodingErrorCode::dataCorrupted, path, description);
}

// An unknown status is an error, not a default. No decoder here catches it, so one topic with an
// unknown status fails the whole topic list.
FeedbackStatus decodeStatus(const Json& value, const std::string& path) {
    const std::string raw = JSONReader::string(value, path);
    if (auto status = feedbackStatusFromRawValue(raw)) return *status;
    corrupted(path, "Cannot initialize FeedbackStatus from invalid String value " + raw);
}

// Optional means the value may be missing, not that it may be wrong: unknown text throws, as it
// does for a status.
std::optional<FeedbackCategory> decodeCategory(const JSONReader& reader, std::string_view key) {
    const Json* value = reader.optional(key);
    if (!value) return std::nullopt;
    const std::string raw = JSONReader::string(*value, reader.pathOf(key));
    if (auto category = feedbackCategoryFromRawValue(raw)) return *category;
    corrupted(reader.pathOf(key), "Cannot initialize FeedbackCategory from invalid String value " + raw);
}

// The caller's choice of coding is strict: text is refused where seconds are expected, and the ISO
// branch reads its value as a string. The format is never guessed from the value.
FeedbackDate decodeDate(const JSONReader& reader, std::string_view key, FeedbackDateCoding dates) {
    const Json& value = reader.required(key);
    if (dates == FeedbackDateCoding::iso8601) return decodeISO8601Date(value, reader.pathOf(key));
    if (!value.is_number()) throw DecodingError(DecodingErrorCode::typeMismatch, reader.pathOf(key),
                                                "Expected a number of seconds at " + reader.pathOf(key));
    const double seconds = value.get<double>();
    // Has to come before the conversion, because rounding an infinity or NaN to an integer has no
    // defined result.
    if (!std::isfinite(seconds)) corrupted(reader.pathOf(key), "Cannot decode date: not a finite number");
    return fromReferenceSeconds(seconds);
}

std::vector<std::string> decodeStrings(const Json& value, const std::string& path) {
    std::vector<std::string> result;
    const Json& array = JSONReader::array(value, path);
    for (std::size_t i = 0; i < array.size(); ++i)
        result.push_back(JSONReader::string(array[i], JSONReader::elementPath(path, i)));
    return result;
}

// Keeps "no list" apart from "empty list": the first gives none, the second an empty vector. put
// preserves the difference when the record is written again.
std::optional<std::vector<std::string>> optionalStrings(const JSONReader& reader, std::string_view key) {
    if (const Json* value = reader.optional(key)) return decodeStrings(*value, reader.pathOf(key));
    return std::nullopt;
}

// The first bad item ends the decoding with its index in the error path; bad items are not
// skipped.
std::vector<FeedbackItem> decodeItems(const Json& value, const std::string& path, FeedbackDateCoding dates) {
    std::vector<FeedbackItem> items;
    const Json& array = JSONReader::array(value, path);
    for (std::size_t i = 0; i < array.size(); ++i)
        items.push_back(decodeFeedbackItem(array[i], dates, JSONReader::elementPath(path, i)));
    return items;
}

// An empty optional leaves the key out instead of writing null. A present but empty string or list
// is still written.
template <class T>
void put(Json& json, const char* key, const std::optional<T>& value) {
    if (value) json[key] = *value;
}

// Separate from put because the enum has to be written as its coded name.
void putCategory(Json& json, const std::optional<FeedbackCategory>& category) {
    if (category) json["category"] = std::string(rawValue(*category));
}

// Dates go out as a number with a fraction, so JSON made by these encoders must be read back with
// the seconds coding, not with iso8601.
Json encodeDate(FeedbackDate date) { return referenceSeconds(date); }

// Digits of a fixed count at `at`; none when any is not a digit.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    // This bounds check is also what lets parseDate index the text directly once its fields have
    // been found.
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        // The cast matters: isdigit is undefined for negative values, which bytes of non-ASCII
        // text become where char is signed.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Reads fixed positions, then the fraction and the zone, and gives UTC. For
// "2024-03-01T12:30:00.25+02:00" micros is 250,000 and offsetMinutes is 120, so the result is
// 10:30:00.25 UTC. With `fractional` false a fraction is refused, because the '.' is then found
// where the zone should start.
std::optional<FeedbackDate> parseDate(std::string_view text, bool fractional) {
    // yyyy-MM-ddTHH:mm:ss[.f+](Z|±HH:mm)
    const auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    // Must precede the separator checks: a found `second` proves that the text has at least 19
    // characters, so indexes up to 16 are in bounds.
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
    std::size_t at = 19;
    std::int64_t micros = 0;
    if (fractional) {
        if (at >= text.size() || text[at] != '.') return std::nullopt;
        ++at;
        const std::size_t start = at;
        // The first digit is worth 100,000 microseconds and each further one a tenth of that.
        // After six digits the scale is 0, so extra digits are consumed but add nothing:
        // ".1234567" gives 123,456, cut and not rounded.
        std::int64_t scale = 100'000;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            micros += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        // A point needs at least one digit after it.
        if (at == start) return std::nullopt;
    }
    if (at >= text.size()) return std::nullopt;
    int offsetMinutes = 0;
    if (text[at] == 'Z') {
        ++at;
    } else if (text[at] == '+' || text[at] == '-') {
        const auto offsetHours = digits(text, at + 1, 2), offsetMins = digits(text, at + 4, 2);
        // The order of the tests counts: only when both numbers were found is text[at + 3] known
        // to exist. The colon is required, so "+0200" is refused.
        if (!offsetHours || !offsetMins || text[at + 3] != ':' || *offsetHours > 23 || *offsetMins > 59)
            return std::nullopt;
        // Signed minutes east of UTC, subtracted at the end. "-05:30" gives -330, which moves the
        // time 330 minutes later.
        offsetMinutes = (*offsetHours * 60 + *offsetMins) * (text[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    // Anything left after the zone, even a space, makes the text invalid.
    if (at != text.size()) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(*month),
                                           std::chrono::day(*day)};
    // ok() checks the day against its month and year, so 2023-02-29 is refused. Hour 24 and the
    // leap second 60 are refused too.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    const auto days = std::chrono::sys_days(date);
    // The minutes may be negative or above 59 here; adding durations carries across hours and
    // days. "2024-01-01T00:30:00+01:00" adds 30 - 60 = -30 minutes to midnight and gives 23:30 on
    // 31 December 2023.
    return std::chrono::time_point_cast<microseconds>(days) + std::chrono::hours(*hour) +
           std::chrono::minutes(*minute - offsetMinutes) + std::chrono::seconds(*second) + microseconds(micros);
}

}  // namespace

// The names used in JSON, which must not be mixed up with displayName's texts for people.
std::string_view rawValue(FeedbackStatus status) { return rawOf(kFeedbackStatusTable, status); }
std::string_view rawValue(FeedbackCategory category) { return rawOf(kFeedbackCategoryTable, category); }

std::optional<FeedbackStatus> feedbackStatusFromRawValue(std::string_view raw) {
    return fromRaw<FeedbackStatus>(kFeedbackStatusTable, raw);
}
std::optional<FeedbackCategory> feedbackCategoryFromRawValue(std::string_view raw) {
    return fromRaw<FeedbackCategory>(kFeedbackCategoryTable, raw);
}

// The wording need not follow the enumerator: open is shown as "Active". There is no default case,
// so compilers that check switches can point out a newly added status. The return after the switch
// serves only values outside the enumeration.
std::string_view displayName(FeedbackStatus status) {
    switch (status) {
        case FeedbackStatus::pending: return "Pending";
        case FeedbackStatus::open: return "Active";
        case FeedbackStatus::completed: return "Completed";
        case FeedbackStatus::rejected: return "Rejected";
    }
    return {};
}

std::string_view displayName(FeedbackCategory category) {
    switch (category) {
        case FeedbackCategory::bug: return "Bug";
        case FeedbackCategory::feature: return "Feature";
        case FeedbackCategory::spam: return "Spam";
    }
    return {};
}

// Dividing by 1e6 relies on FeedbackDate counting microseconds. Midnight UTC on 2 January 2001
// gives 86,400, and dates before 2001 give negative numbers.
double referenceSeconds(FeedbackDate date) {
    return static_cast<double>(date.time_since_epoch().count()) / 1e6 - kReferenceDateUnixSeconds;
}

// Rounds to the nearest microsecond instead of cutting, since a double rarely holds a decimal
// fraction exactly. For present-day dates the error stays below half a microsecond, so a value
// from referenceSeconds gives back the same date. 1.5 becomes 978,307,201,500,000 microseconds.
FeedbackDate fromReferenceSeconds(double seconds) {
    return FeedbackDate(microseconds(std::llround((seconds + kReferenceDateUnixSeconds) * 1e6)));
}

// At most one of the two forms can match a given text, so the order of the attempts does not
// affect the result.
std::optional<FeedbackDate> parseISO8601Date(std::string_view text) {
    if (auto date = parseDate(text, true)) return date;
    return parseDate(text, false);
}

FeedbackDate decodeISO8601Date(const Json& value, const std::string& path) {
    const std::string text = JSONReader::string(value, path);
    if (auto date = parseISO8601Date(text)) return *date;
    corrupted(path, "Cannot decode date: " + text);
}

// Copies the data into a byte vector for the encoder and builds the text anew on each call, so for
// a large attachment several copies exist for a moment.
std::string FeedbackUploadAttachment::dataBase64() const {
    return base64Encoded(std::vector<std::uint8_t>(data.begin(), data.end()));
}

// The keys have to match those decodeFeedbackTopic reads, with the members it requires always
// written. A new field belongs in both, and through this function it also enters the topic's hash.
Json encode(const FeedbackTopic& topic) {
    Json json{{"id", topic.id},
              {"productId", topic.productId},
              {"title", topic.title},
              {"summary", topic.summary},
              {"status", std::string(rawValue(topic.status))},
              {"itemCount", topic.itemCount},
              {"voteCount", topic.voteCount},
              {"lastActivityAt", encodeDate(topic.lastActivityAt)},
              {"createdAt", encodeDate(topic.createdAt)},
              {"updatedAt", encodeDate(topic.updatedAt)}};
    putCategory(json, topic.category);
    put(json, "mergedInto", topic.mergedInto);
    return json;
}

// topicId is written only when set, since an item may belong to no topic.
Json encode(const FeedbackItem& item) {
    Json json{{"id", item.id},
              {"productId", item.productId},
              {"title", item.title},
              {"description", item.description},
              {"status", std::string(rawValue(item.status))},
              {"votes", item.votes},
              {"createdAt", encodeDate(item.createdAt)},
              {"updatedAt", encodeDate(item.updatedAt)}};
    put(json, "topicId", item.topicId);
    put(json, "creatorEmail", item.creatorEmail);
    putCategory(json, item.category);
    return json;
}

Json encode(const FeedbackUploadAttachment& attachment) {
    Json json{{"filename", attachment.filename}, {"dataBase64", attachment.dataBase64()}};
    put(json, "contentType", attachment.contentType);
    return json;
}

// Attachments travel inside the JSON as base64 text, which is about a third larger than their
// bytes.
Json encode(const CreateFeedbackRequest& request) {
    Json json{{"productId", request.productId}, {"title", request.title}, {"userId", request.userId}};
    put(json, "description", request.description);
    put(json, "creatorEmail", request.creatorEmail);
    put(json, "topicId", request.topicId);
    putCategory(json, request.category);
    if (request.attachments) {
        // Assigned before the loop so that a present but empty list is written as [] and not left
        // out.
        json["attachments"] = Json::array();
        for (const auto& attachment : *request.attachments) json["attachments"].push_back(encode(attachment));
    }
    return json;
}

// With nlohmann's braces, a list of pairs that each start with a string becomes an object, here
// one with the single member "item". The vote encoders below rely on the same rule.
Json encode(const CreateFeedbackResponse& response) { return {{"item", encode(response.item)}}; }

// Every member is optional, so the value starts as an explicit object; a default Json would stay
// null when nothing is set.
Json encode(const ListFeedbackTopicsRequest& request) {
    Json json = Json::object();
    put(json, "productId", request.productId);
    if (request.status) json["status"] = std::string(rawValue(*request.status));
    put(json, "limit", request.limit);
    put(json, "sort", request.sort);
    put(json, "userId", request.userId);
    return json;
}

// topics is written even when empty, because the decoder requires it. The other three lists appear
// only when present.
Json encode(const ListFeedbackTopicsResponse& response) {
    Json json{{"topics", Json::array()}};
    for (const auto& topic : response.topics) json["topics"].push_back(encode(topic));
    if (response.items) {
        json["items"] = Json::array();
        for (const auto& item : *response.items) json["items"].push_back(encode(item));
    }
    put(json, "votedTopicIds", response.votedTopicIds);
    put(json, "votedItemIds", response.votedItemIds);
    return json;
}

// Unlike the topic list request, this one always carries a productId.
Json encode(const ListFeedbackItemsRequest& request) {
    Json json{{"productId", request.productId}};
    put(json, "topicId", request.topicId);
    put(json, "limit", request.limit);
    put(json, "sort", request.sort);
    put(json, "userId", request.userId);
    return json;
}

Json encode(const ListFeedbackItemsResponse& response) {
    Json json{{"items", Json::array()}};
    for (const auto& item : response.items) json["items"].push_back(encode(item));
    put(json, "votedItemIds", response.votedItemIds);
    return json;
}

Json encode(const VoteFeedbackTopicRequest& request) {
    return {{"topicId", request.topicId}, {"userId", request.userId}};
}
Json encode(const VoteFeedbackTopicResponse& response) {
    return {{"voted", response.voted}, {"voteCount", response.voteCount}};
}
Json encode(const VoteFeedbackItemRequest& request) { return {{"itemId", request.itemId}, {"userId", request.userId}}; }
// An item's count is called "votes" and a topic's "voteCount", so the two answers cannot be
// decoded by each other's functions.
Json encode(const VoteFeedbackItemResponse& response) {
    return {{"voted", response.voted}, {"votes", response.votes}};
}

// `path` is the topic's place in the enclosing document and prefixes the paths in errors. `dates`
// applies to all three dates, so one record cannot mix the two codings.
FeedbackTopic decodeFeedbackTopic(const Json& json, FeedbackDateCoding dates, const std::string& path) {
    const JSONReader reader(json, path);
    FeedbackTopic topic;
    topic.id = reader.requiredString("id");
    topic.productId = reader.requiredString("productId");
    topic.title = reader.requiredString("title");
    topic.summary = reader.requiredString("summary");
    topic.status = decodeStatus(reader.required("status"), reader.pathOf("status"));
    topic.category = decodeCategory(reader, "category");
    topic.itemCount = reader.requiredInteger("itemCount");
    topic.voteCount = reader.requiredInteger("voteCount");
    topic.lastActivityAt = decodeDate(reader, "lastActivityAt", dates);
    topic.createdAt = decodeDate(reader, "createdAt", dates);
    topic.updatedAt = decodeDate(reader, "updatedAt", dates);
    topic.mergedInto = reader.optionalString("mergedInto");
    return topic;
}

// Only topicId, creatorEmail and category may be missing; a lack of any other member throws.
FeedbackItem decodeFeedbackItem(const Json& json, FeedbackDateCoding dates, const std::string& path) {
    const JSONReader reader(json, path);
    FeedbackItem item;
    item.id = reader.requiredString("id");
    item.productId = reader.requiredString("productId");
    item.topicId = reader.optionalString("topicId");
    item.title = reader.requiredString("title");
    item.description = reader.requiredString("description");
    item.status = decodeStatus(reader.required("status"), reader.pathOf("status"));
    item.votes = reader.requiredInteger("votes");
    item.creatorEmail = reader.optionalString("creatorEmail");
    item.category = decodeCategory(reader, "category");
    item.createdAt = decodeDate(reader, "createdAt", dates);
    item.updatedAt = decodeDate(reader, "updatedAt", dates);
    return item;
}

FeedbackUploadAttachment decodeFeedbackUploadAttachment(const Json& json, const std::string& path) {
    const JSONReader reader(json, path);
    FeedbackUploadAttachment attachment;
    attachment.filename = reader.requiredString("filename");
    attachment.contentType = reader.optionalString("contentType");
    const auto bytes = base64Decoded(reader.requiredString("dataBase64"));
    if (bytes) attachment.data.assign(bytes->begin(), bytes->end());
    return attachment;
}

CreateFeedbackRequest decodeCreateFeedbackRequest(const Json& json) {
    const JSONReader reader(json);
    CreateFeedbackRequest request;
    request.productId = reader.requiredString("productId");
    request.title = reader.requiredString("title");
    request.description = reader.optionalString("description");
    request.creatorEmail = reader.optionalString("creatorEmail");
    request.userId = reader.requiredString("userId");
    request.topicId = reader.optionalString("topicId");
    request.category = decodeCategory(reader, "category");
    if (const Json* value = reader.optional("attachments")) {
        const std::string at = reader.pathOf("attachments");
        // Makes the list present before its elements are read, so that an empty array decodes to
        // an empty list and not to none.
        request.attachments.emplace();
        const Json& array = JSONReader::array(*value, at);
        for (std::size_t i = 0; i < array.size(); ++i)
            request.attachments->push_back(decodeFeedbackUploadAttachment(array[i], JSONReader::elementPath(at, i)));
    }
    return request;
}

// Passes on the path of "item", so that an error in a nested field names its full place.
CreateFeedbackResponse decodeCreateFeedbackResponse(const Json& json, FeedbackDateCoding dates) {
    const JSONReader reader(json);
    return {decodeFeedbackItem(reader.required("item"), dates, reader.pathOf("item"))};
}

ListFeedbackTopicsRequest decodeListFeedbackTopicsRequest(const Json& json) {
    const JSONReader reader(json);
    ListFeedbackTopicsRequest request;
    request.productId = reader.optionalString("productId");
    if (const Json* status = reader.optional("status")) request.status = decodeStatus(*status, reader.pathOf("status"));
    request.limit = reader.optionalInteger("limit");
    request.sort = reader.optionalString("sort");
    request.userId = reader.optionalString("userId");
    return request;
}

// Only topics is required. The items and the voted identifiers stay none when absent, which lets a
// caller tell "not sent" from "sent and empty".
ListFeedbackTopicsResponse decodeListFeedbackTopicsResponse(const Json& json, FeedbackDateCoding dates) {
    const JSONReader reader(json);
    ListFeedbackTopicsResponse response;
    const std::string at = reader.pathOf("topics");
    const Json& topics = JSONReader::array(reader.required("topics"), at);
    for (std::size_t i = 0; i < topics.size(); ++i)
        response.topics.push_back(decodeFeedbackTopic(topics[i], dates, JSONReader::elementPath(at, i)));
    if (const Json* items = reader.optional("items")) response.items = decodeItems(*items, reader.pathOf("items"), dates);
    response.votedTopicIds = optionalStrings(reader, "votedTopicIds");
    response.votedItemIds = optionalStrings(reader, "votedItemIds");
    return response;
}

ListFeedbackItemsRequest decodeListFeedbackItemsRequest(const Json& json) {
    const JSONReader reader(json);
    ListFeedbackItemsRequest request;
    request.productId = reader.requiredString("productId");
    request.topicId = reader.optionalString("topicId");
    request.limit = reader.optionalInteger("limit");
    request.sort = reader.optionalString("sort");
    request.userId = reader.optionalString("userId");
    return request;
}

// Here items is required, whereas in the topic list response it is optional.
ListFeedbackItemsResponse decodeListFeedbackItemsResponse(const Json& json, FeedbackDateCoding dates) {
    const JSONReader reader(json);
    ListFeedbackItemsResponse response;
    response.items = decodeItems(reader.required("items"), reader.pathOf("items"), dates);
    response.votedItemIds = optionalStrings(reader, "votedItemIds");
    return response;
}

// The braces fill the struct by position, so its members must stay in this order. Both are texts,
// so swapping them in the struct would still compile and would exchange topic and user. The same
// holds for the item request below.
VoteFeedbackTopicRequest decodeVoteFeedbackTopicRequest(const Json& json) {
    const JSONReader reader(json);
    return {reader.requiredString("topicId"), reader.requiredString("userId")};
}
VoteFeedbackTopicResponse decodeVoteFeedbackTopicResponse(const Json& json) {
    const JSONReader reader(json);
    return {reader.requiredBool("voted"), reader.requiredInteger("voteCount")};
}
VoteFeedbackItemRequest decodeVoteFeedbackItemRequest(const Json& json) {
    const JSONReader reader(json);
    return {reader.requiredString("itemId"), reader.requiredString("userId")};
}
VoteFeedbackItemResponse decodeVoteFeedbackItemResponse(const Json& json) {
    const JSONReader reader(json);
    return {reader.requiredBool("voted"), reader.requiredInteger("votes")};
}

}  // namespace brenlow

// Hashes the encoded text, so topics with equal fields hash alike; nlohmann's default object sorts
// its keys, which makes the text independent of insertion order. Each call serialises the whole
// topic. The texts must be valid UTF-8, since dump throws otherwise.
std::size_t std::hash<brenlow::FeedbackTopic>::operator()(const brenlow::FeedbackTopic& topic) const {
    return std::hash<std::string>{}(brenlow::encode(topic).dump());
}
std::size_t std::hash<brenlow::FeedbackItem>::operator()(const brenlow::FeedbackItem& item) const {
    return std::hash<std::string>{}(brenlow::encode(item).dump());
}
// The data may hold any bytes, since it enters the JSON as base64. The cost grows with its size,
// as every call encodes all of it again.
std::size_t std::hash<brenlow::FeedbackUploadAttachment>::operator()(
    const brenlow::FeedbackUploadAttachment& attachment) const {
    return std::hash<std::string>{}(brenlow::encode(attachment).dump());
}
