#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace brenlow {

/// What a notice's button does.
enum class NoticeAction { openUrl, checkForUpdates };

inline constexpr std::array<std::pair<NoticeAction, std::string_view>, 2> kNoticeActionTable{{
    {NoticeAction::openUrl, "openUrl"},
    {NoticeAction::checkForUpdates, "checkForUpdates"},
}};

inline constexpr std::string_view rawValue(NoticeAction action) {
    for (const auto& [value, raw] : kNoticeActionTable)
        if (value == action) return raw;
    return {};
}

inline constexpr std::optional<NoticeAction> noticeActionFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kNoticeActionTable)
        if (name == raw) return value;
    return std::nullopt;
}

/// A short announcement of the maker, identified by `id` (the unit of dismissal).
struct Notice {
    std::string id;
    std::string title;
    std::string message;
    /// A symbol shown above the title.
    std::optional<std::string> symbol;
    /// The action button's caption; without one the notice has no buttons of its own.
    std::optional<std::string> buttonTitle;
    /// Absent behaves as openUrl.
    std::optional<NoticeAction> action;
    std::optional<std::string> buttonUrl;
    /// True: a dismissal lasts only until the program quits.
    bool persistent = false;
    /// Larger first.
    std::int64_t priority = 0;
    std::optional<std::string> minAppVersion;
    std::optional<std::string> maxAppVersion;

    bool operator==(const Notice&) const = default;
};

/// The body of "getAnnouncements".
struct GetNoticesRequest {
    std::string productId;
    std::optional<std::string> appVersion;  // left out when none

    bool operator==(const GetNoticesRequest&) const = default;
};

struct GetNoticesResponse {
    std::vector<Notice> notices;

    bool operator==(const GetNoticesResponse&) const = default;
};

/// Keys equal the field names; absent optionals are left out.
void to_json(nlohmann::json& json, const GetNoticesRequest& request);
void to_json(nlohmann::json& json, const Notice& notice);
/// All or nothing: one notice with a required key absent, null or of the wrong type, or an "action" other than
/// the two raw values, throws DecodingError for the whole reply. Keys the records do not declare are ignored.
Notice decodeNotice(const nlohmann::json& json, const std::string& path = {});
GetNoticesResponse decodeGetNoticesResponse(const nlohmann::json& json);

}  // namespace brenlow
