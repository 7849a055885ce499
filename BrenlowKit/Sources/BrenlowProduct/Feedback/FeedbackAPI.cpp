/*
 * Turns typed feedback requests into HTTP calls and the JSON replies back into typed records. The
 * list and vote functions each fill a request record and pass it to one shared template, together
 * with the backend function's name and the decoder for its reply; that template reports encoding,
 * transport and decoding errors alike as a failed Outcome. The multipart builder stands apart from
 * this path: it only returns a body, and the caller sends it with a matching boundary.
 */
#include "BrenlowProduct/Feedback/FeedbackAPI.hpp"

#include "BrenlowProduct/Backend/JSONReader.hpp"

namespace brenlow::FeedbackAPI {

namespace {

// The body of a request, or the encoding's error: then nothing is sent.
template <class Request, class Reply>
void call(API api, const char* function, const Request& record, Completion<Reply> done,
          Reply (*decodeReply)(const std::string&)) {
    platform::HttpRequest request;
    try {
        request = api.makeRequest(function);
        request.body = encode(record).dump();
    } catch (...) {
        // The failure is posted, not delivered on the spot, so the caller's completion does not
        // run before this call has returned. The exception is captured in the closure because it
        // must outlive the catch block.
        API::later([done = std::move(done), error = std::current_exception()] {
            done(Outcome<Reply>::failure(error));
        });
        return;
    }
    API::send(std::move(request), [done = std::move(done), decodeReply](Outcome<std::string> body) {
        if (!body) return done(Outcome<Reply>::failure(body.error()));
        try {
            done(Outcome<Reply>::success(decodeReply(body.value())));
        } catch (...) {
            done(Outcome<Reply>::failure(std::current_exception()));
        }
    });
}

void appendField(std::string& body, const std::string& boundary, const char* name,
                 const std::optional<std::string>& value) {
    // An absent value writes no part at all, while an empty string still writes a part with an
    // empty body. With boundary B, name title and value Hi, the lines are --B, the disposition
    // header, a blank line and Hi, each ended by CRLF.
    if (!value) return;
    body += "--" + boundary + "\r\n";
    body += std::string("Content-Disposition: form-data; name=\"") + name + "\"\r\n\r\n";
    body += *value;
    body += "\r\n";
}

}  // namespace

// The header declares decode without a body, so a reply type needs a specialization like these to
// link. They stand above the functions that take their addresses, because a specialization must be
// declared before its first use.
template <>
ListFeedbackTopicsResponse decode(const std::string& body) {
    return decodeListFeedbackTopicsResponse(JSONReader::parse(body), FeedbackDateCoding::iso8601);
}
template <>
ListFeedbackItemsResponse decode(const std::string& body) {
    return decodeListFeedbackItemsResponse(JSONReader::parse(body), FeedbackDateCoding::iso8601);
}
template <>
CreateFeedbackResponse decode(const std::string& body) {
    return decodeCreateFeedbackResponse(JSONReader::parse(body), FeedbackDateCoding::iso8601);
}
template <>
VoteFeedbackTopicResponse decode(const std::string& body) {
    return decodeVoteFeedbackTopicResponse(JSONReader::parse(body));
}
template <>
VoteFeedbackItemResponse decode(const std::string& body) {
    return decodeVoteFeedbackItemResponse(JSONReader::parse(body));
}

void listFeedbackTopics(const std::string& productId, std::optional<FeedbackStatus> status,
                        std::optional<std::string> userId, API api, Completion<ListFeedbackTopicsResponse> done) {
    // The fields are filled by position, so their order must follow the record's declaration. A
    // single request with the fixed limit is made; no further page is asked for.
    const ListFeedbackTopicsRequest request{productId, status, kListLimit, std::string(kTopicSort), std::move(userId)};
    call(api, "listFeedbackTopics", request, std::move(done), &decode<ListFeedbackTopicsResponse>);
}

void listFeedbackItems(const std::string& productId, const std::string& topicId, std::optional<std::string> userId,
                       API api, Completion<ListFeedbackItemsResponse> done) {
    const ListFeedbackItemsRequest request{productId, topicId, kListLimit, std::string(kItemSort), std::move(userId)};
    call(api, "listFeedbackItems", request, std::move(done), &decode<ListFeedbackItemsResponse>);
}

void voteFeedbackTopic(const std::string& topicId, const std::string& userId, API api,
                       Completion<VoteFeedbackTopicResponse> done) {
    call(api, "voteFeedbackTopic", VoteFeedbackTopicRequest{topicId, userId}, std::move(done),
         &decode<VoteFeedbackTopicResponse>);
}

void voteFeedbackItem(const std::string& itemId, const std::string& userId, API api,
                      Completion<VoteFeedbackItemResponse> done) {
    call(api, "voteFeedbackItem", VoteFeedbackItemRequest{itemId, userId}, std::move(done),
         &decode<VoteFeedbackItemResponse>);
}

std::string escapedFilename(const std::string& filename) {
    std::string result;
    for (const char c : filename) {
        // The backslash needs escaping as well as the quote: a name ending in a backslash would
        // otherwise cancel the closing quote of the header. The name a"b\c is written as a\"b\\c.
        if (c == '\\') result += "\\\\";
        else if (c == '"') result += "\\\"";
        else if (c == '\r' || c == '\n') result += ' ';
        else result += c;
    }
    return result;
}

// The boundary must not occur inside any value or file, since the contents are copied unchanged
// and not searched for it.
std::string makeMultipartBody(const CreateFeedbackRequest& request,
                              const std::vector<FeedbackUploadAttachment>& attachments, const std::string& boundary) {
    std::string body;
    appendField(body, boundary, "productId", request.productId);
    appendField(body, boundary, "title", request.title);
    appendField(body, boundary, "description", request.description);
    appendField(body, boundary, "creatorEmail", request.creatorEmail);
    appendField(body, boundary, "userId", request.userId);
    appendField(body, boundary, "topicId", request.topicId);
    if (request.category) appendField(body, boundary, "category", std::string(rawValue(*request.category)));
    for (const auto& attachment : attachments) {
        body += "--" + boundary + "\r\n";
        body += std::string("Content-Disposition: form-data; name=\"") + kFilePartName + "\"; filename=\"" +
                escapedFilename(attachment.filename) + "\"\r\n";
        body += "Content-Type: " + attachment.contentType.value_or(kFallbackContentType) + "\r\n\r\n";
        body += attachment.data;
        body += "\r\n";
    }
    // The final delimiter differs from the others by its trailing "--" and is written even when
    // there are no attachments.
    body += "--" + boundary + "--\r\n";
    return body;
}

}  // namespace brenlow::FeedbackAPI
