#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BrenlowProduct/Backend/API.hpp"
#include "BrenlowProduct/Feedback/FeedbackRecords.hpp"

namespace brenlow {

/// The client of the backend's feedback functions that answer with JSON, and the pieces the report submission
/// needs. Holds no state, caches nothing, logs nothing, never retries. Calls are made on the GUI thread and
/// complete there later.
namespace FeedbackAPI {

inline constexpr std::int64_t kListLimit = 200;
inline constexpr const char* kTopicSort = "voteCount";
inline constexpr const char* kItemSort = "votes";
inline constexpr const char* kFilePartName = "attachments";
inline constexpr const char* kFallbackContentType = "application/octet-stream";

template <class T>
using Completion = std::function<void(Outcome<T>)>;

void listFeedbackTopics(const std::string& productId, std::optional<FeedbackStatus> status,
                        std::optional<std::string> userId, API api, Completion<ListFeedbackTopicsResponse> done);
void listFeedbackItems(const std::string& productId, const std::string& topicId, std::optional<std::string> userId,
                       API api, Completion<ListFeedbackItemsResponse> done);
void voteFeedbackTopic(const std::string& topicId, const std::string& userId, API api,
                       Completion<VoteFeedbackTopicResponse> done);
void voteFeedbackItem(const std::string& itemId, const std::string& userId, API api,
                      Completion<VoteFeedbackItemResponse> done);

/// Decodes a reply body with the backend's decoder (dates as ISO 8601 texts). Throws DecodingError.
template <class T>
T decode(const std::string& body);

/// The multipart form-data body of a new report: the request's text fields in a fixed order (absent ones left
/// out), then one "attachments" part per attachment, then the closing delimiter; CRLF line ends. Cannot fail.
std::string makeMultipartBody(const CreateFeedbackRequest& request,
                              const std::vector<FeedbackUploadAttachment>& attachments, const std::string& boundary);

/// A file name as written in a part header: backslash and double quote escaped, CR and LF made spaces.
std::string escapedFilename(const std::string& filename);

}  // namespace FeedbackAPI

}  // namespace brenlow
