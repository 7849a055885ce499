/*
 * Turns notices and the request for them into JSON and reads the backend's reply back into
 * records. Writing leaves absent optionals out instead of writing null. Reading goes through
 * JSONReader, with each notice given its own path inside the reply so that an error can name the
 * place. Errors leave as exceptions, so a caller gets either the complete list or none.
 */
#include "BrenlowProduct/Notice/Notice.hpp"

#include "BrenlowProduct/Backend/DecodingError.hpp"
#include "BrenlowProduct/Backend/JSONReader.hpp"

namespace brenlow {

void to_json(nlohmann::json& json, const GetNoticesRequest& request) {
    // The double braces make an object with one key; nlohmann reads a list of pairs that start
    // with a string as an object.
    json = nlohmann::json{{"productId", request.productId}};
    if (request.appVersion) json["appVersion"] = *request.appVersion;
}

void to_json(nlohmann::json& json, const Notice& notice) {
    json = nlohmann::json{{"id", notice.id},
                          {"title", notice.title},
                          {"message", notice.message},
                          {"persistent", notice.persistent},
                          {"priority", notice.priority}};
    const auto put = [&json](const char* key, const std::optional<std::string>& value) {
        if (value) json[key] = *value;
    };
    put("symbol", notice.symbol);
    put("buttonTitle", notice.buttonTitle);
    // The raw value is a view into the constant table, so it is copied into a string for the JSON.
    if (notice.action) json["action"] = std::string(rawValue(*notice.action));
    put("buttonUrl", notice.buttonUrl);
    put("minAppVersion", notice.minAppVersion);
    put("maxAppVersion", notice.maxAppVersion);
}

Notice decodeNotice(const nlohmann::json& json, const std::string& path) {
    const JSONReader reader(json, path);
    Notice notice;
    notice.id = reader.requiredString("id");
    notice.title = reader.requiredString("title");
    notice.message = reader.requiredString("message");
    notice.symbol = reader.optionalString("symbol");
    notice.buttonTitle = reader.optionalString("buttonTitle");
    if (const auto action = reader.optionalString("action")) {
        notice.action = noticeActionFromRawValue(*action);
        // An absent action stays empty and is accepted, but a text missing from the table is an
        // error. The comparison is exact: "openUrl" is accepted, "openURL" throws.
        if (!notice.action)
            throw DecodingError(DecodingErrorCode::dataCorrupted, reader.pathOf("action"),
                                "Cannot initialize NoticeAction from invalid String value " + *action);
    }
    notice.buttonUrl = reader.optionalString("buttonUrl");
    notice.persistent = reader.requiredBool("persistent");
    notice.priority = reader.requiredInteger("priority");
    notice.minAppVersion = reader.optionalString("minAppVersion");
    notice.maxAppVersion = reader.optionalString("maxAppVersion");
    return notice;
}

GetNoticesResponse decodeGetNoticesResponse(const nlohmann::json& json) {
    const JSONReader reader(json);
    const auto& notices = JSONReader::array(reader.required("notices"), reader.pathOf("notices"));
    GetNoticesResponse response;
    response.notices.reserve(notices.size());
    // The index goes into the path, so a fault in the third notice is reported under element 2. A
    // throw here discards the local response with the notices already decoded. An empty array
    // gives an empty list.
    for (std::size_t i = 0; i < notices.size(); ++i)
        response.notices.push_back(decodeNotice(notices[i], JSONReader::elementPath(reader.pathOf("notices"), i)));
    return response;
}

}  // namespace brenlow
