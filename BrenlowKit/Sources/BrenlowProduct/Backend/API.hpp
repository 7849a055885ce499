#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "BrenlowProduct/Backend/APIError.hpp"
#include "BrenlowProduct/Backend/Outcome.hpp"
#include "Platform/Network/HttpTransport.hpp"

class QUrl;

namespace brenlow {

/// Where the backend's functions live. Every value is a setting and empty unless the build (or the user's
/// defaults, see docs/feedback.md) supplies one; while the address of a function cannot be formed nothing is
/// sent and the call fails with an APIError.
struct BackendSettings {
    std::string developmentProjectId;
    std::string productionProjectId;
    std::string functionsRegion;
    /// The cloud-functions service's domain, as in "<region>-<project>.<domain>".
    std::string functionsDomain;
    /// When set, the function N of every environment is at "<baseURL>/N" (a self-hosted or test backend).
    std::string baseURL;

    bool operator==(const BackendSettings&) const = default;

    /// The values the build was configured with (all empty by default).
    static BackendSettings fromBuild();
};

/// A backend environment, and the client of the backend's named functions: one JSON POST per call, judged by one
/// reply rule. Holds no state of its own; the settings and the transport are the process's.
class API {
public:
    enum Value { local, dev, prod };

    /// The functions addressed by case; others are addressed by name.
    enum class Endpoint { getAnnouncements };

    struct GetUserRequest {
        std::string productId;
        std::string userId;
    };
    struct GetUserResponse {
        bool banned = false;
    };

    /// What a call hands back: the body of a 2xx answer, or the error of the reply rule.
    using BodyCompletion = std::function<void(Outcome<std::string>)>;

    static constexpr std::array<std::pair<Value, std::string_view>, 3> kRawValueTable{{
        {local, "local"}, {dev, "dev"}, {prod, "prod"}}};
    static constexpr std::array<std::pair<Endpoint, std::string_view>, 1> kEndpointTable{{
        {Endpoint::getAnnouncements, "getAnnouncements"}}};

    static constexpr std::uint16_t kLocalPort = 5001;
    static constexpr std::chrono::milliseconds kTimeout{60'000};
    /// The whole call, however steadily a server trickles its answer.
    static constexpr std::chrono::milliseconds kDeadline{300'000};
    /// The most of an answer that is read (replies are small JSON documents); past it the call fails.
    static constexpr std::size_t kMaximumResponseBytes = 4u << 20;
    /// The most of an error answer's body that goes into the error text: its first line, cut to this length.
    static constexpr std::size_t kMaximumErrorTextLength = 200;

    constexpr API(Value value) : value_(value) {}
    constexpr Value value() const { return value_; }
    constexpr bool operator==(const API&) const = default;

    std::string_view rawValue() const;
    /// Exactly "local", "dev" or "prod".
    static std::optional<API> fromRawValue(std::string_view raw);
    static std::string_view rawValue(Endpoint endpoint);
    static std::optional<Endpoint> endpointFromRawValue(std::string_view raw);

    /// The address of a function in this environment; empty while the settings cannot form it, and when a setting
    /// that forms the host name (the region, a project, the domain's labels) is no host label (letters, digits and
    /// inner hyphens, at most 63): a region holding "/" or "@" would send the call to another host.
    std::string urlString(Endpoint endpoint) const;
    std::string urlString(std::string_view function) const;
    QUrl url(Endpoint endpoint) const;

    /// POST to the function's address, "Content-Type: application/json" and nothing else, 60 s idle time-out, a
    /// 5-minute deadline for the whole call, answers of at most kMaximumResponseBytes, no body. Throws APIError when
    /// the address is not set, when the settings do not form a host name, or when it is plain http to another
    /// machine than this one.
    platform::HttpRequest makeRequest(std::string_view function) const;

    /// Sends a request through the process's transport and judges the answer by the reply rule: a transport
    /// failure unchanged; no HTTP status: "Invalid response"; 200-299: the body; any other status: "Server
    /// error: <status> - <body>" (the body's first line, cut to kMaximumErrorTextLength with "…"; "Unknown error"
    /// for a body that is not UTF-8). `done` runs on the GUI thread.
    static void send(platform::HttpRequest request, BodyCompletion done);
    /// The reply rule over one response: the body of a 2xx answer, or throws APIError.
    static std::string judged(const platform::HttpResponse& response);
    static std::string serverErrorMessage(int status, const std::string& body);

    /// Runs `work` on the GUI thread after the current event: how a call that fails before sending answers.
    static void later(std::function<void()> work);

    /// Whether the user with this id is banned for the product; false on every failure. Logs nothing.
    void getUser(const std::string& productId, const std::string& userId, std::function<void(bool)> done) const;

    /// The process's settings (BackendSettings::fromBuild() until replaced). Any thread.
    /// Whether a setting can stand in a host name: letters, digits and hyphens, not at either end, 1 to 63.
    static bool isHostLabel(std::string_view text);

    static BackendSettings settings();
    static void setSettings(BackendSettings settings);

private:
    Value value_;
};

void to_json(nlohmann::json& json, const API::GetUserRequest& request);
API::GetUserResponse decodeGetUserResponse(const nlohmann::json& json);

}  // namespace brenlow
