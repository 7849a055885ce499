/*
 * Checks the JSON envelopes of the IPC protocol without any socket. Valid requests and responses
 * are written and read back, and equality over all fields shows that nothing was lost. Malformed
 * requests are made by spoiling one field of a good one. The rest covers error codes, including
 * the fallback for a code the reader does not know.
 */
#include <gtest/gtest.h>

#include "Platform/IPC/WireMessage.hpp"

namespace platform::ipc {
namespace {

using Json = nlohmann::json;

// Parsing from text matters: the parser stores 3 as an unsigned number, which the id check
// demands. The int -1 assigned in a case further down is stored as signed and is refused.
Json validRequest() {
    return Json::parse(R"({"id": 3, "route": ["stats", "subscribe"], "message": "StatsSubscriptionRequest",
                          "reply": "StatsUpdateBatch", "kind": "sequence", "body": {"a": 1}})");
}

TEST(WireMessageTests, RequestRoundTrips) {
    const WireRequest request = WireRequest::fromJson(validRequest());
    EXPECT_EQ(request.id, 3u);
    EXPECT_EQ(request.route, (RouteDescriptor{{"stats", "subscribe"}, "StatsSubscriptionRequest", "StatsUpdateBatch",
                                              ReplyKind::sequence}));
    // The double braces make an object, {"a": 1}, because the inner list is a pair that starts
    // with a text.
    EXPECT_EQ(request.body, Json({{"a", 1}}));
    EXPECT_EQ(WireRequest::fromJson(request.toJson()), request);

    WireRequest withoutBody{9, {{"ping"}, "", "String", ReplyKind::single}, std::nullopt};
    EXPECT_FALSE(withoutBody.toJson().contains("body"));
    EXPECT_EQ(WireRequest::fromJson(withoutBody.toJson()), withoutBody);
}

TEST(WireMessageTests, MalformedRequestsAreRefused) {
    const struct {
        const char* name;
        std::function<void(Json&)> change;
    } cases[] = {
        {"not a map", [](Json& j) { j = Json::array({1}); }},
        {"no id", [](Json& j) { j.erase("id"); }},
        {"negative id", [](Json& j) { j["id"] = -1; }},
        {"id as text", [](Json& j) { j["id"] = "3"; }},
        {"route as text", [](Json& j) { j["route"] = "stats/subscribe"; }},
        {"empty route", [](Json& j) { j["route"] = Json::array(); }},
        {"empty component", [](Json& j) { j["route"] = {"stats", ""}; }},
        {"numeric component", [](Json& j) { j["route"] = {"stats", 1}; }},
        {"message type missing", [](Json& j) { j.erase("message"); }},
        {"reply type not text", [](Json& j) { j["reply"] = nullptr; }},
        {"unknown kind", [](Json& j) { j["kind"] = "many"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh request for each case, so that one change does not leak into the next and the
        // refusal comes from that change alone.
        Json value = validRequest();
        c.change(value);
        try {
            WireRequest::fromJson(value);
            ADD_FAILURE() << "accepted";
        } catch (const IPCError& error) {
            // An exception of another type, such as one from the JSON library, is not caught here
            // and fails the test.
            EXPECT_EQ(error.code(), IPCErrorCode::malformedFrame);
        }
    }
}

TEST(WireMessageTests, ResponsesRoundTripAndUnknownErrorCodesReadAsOther) {
    WireResponse item;
    item.id = 4;
    item.type = WireResponseType::item;
    item.body = Json({1, 2});
    const WireResponse failure = WireResponse::failure(5, IPCError(IPCErrorCode::routeMismatch, "types differ"));
    for (const WireResponse& response : {WireResponse::hello(), item, failure})
        EXPECT_EQ(WireResponse::fromJson(response.toJson()), response);

    // "somethingNew" matches no known code, so the reader falls back to other but keeps the
    // description.
    const WireResponse future = WireResponse::fromJson(
        Json::parse(R"({"id": 1, "type": "error", "code": "somethingNew", "description": "d"})"));
    EXPECT_EQ(future.error().code(), IPCErrorCode::other);
    EXPECT_EQ(future.error().detail(), "d");
}

TEST(WireMessageTests, ErrorCodesRoundTripThroughRawValues) {
    for (const IPCErrorCode code : allCases(IPCErrorCode{}))
        EXPECT_EQ(ipcErrorCodeFromRawValue(rawValue(code)), code);
    // An unknown text gives nullopt here; turning it into other is left to WireResponse::fromJson.
    EXPECT_EQ(ipcErrorCodeFromRawValue("Insecure"), std::nullopt);
}

}  // namespace
}  // namespace platform::ipc
