#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

enum class ServiceManagerErrorCode {
    notFound,             // the service (its unit, or its executable) does not exist
    authorizationDenied,  // the user or the policy refused the change
    launchFailed,         // the service could not be started
    stopFailed,           // the service could not be stopped
    managerUnavailable,   // the service manager itself cannot be reached
    operationFailed,      // the manager refused the request for another reason
};

inline constexpr std::array<std::pair<ServiceManagerErrorCode, std::string_view>, 6> kServiceManagerErrorCodeTable{{
    {ServiceManagerErrorCode::notFound, "notFound"},
    {ServiceManagerErrorCode::authorizationDenied, "authorizationDenied"},
    {ServiceManagerErrorCode::launchFailed, "launchFailed"},
    {ServiceManagerErrorCode::stopFailed, "stopFailed"},
    {ServiceManagerErrorCode::managerUnavailable, "managerUnavailable"},
    {ServiceManagerErrorCode::operationFailed, "operationFailed"},
}};

inline constexpr std::string_view rawValue(ServiceManagerErrorCode code) {
    for (const auto& [value, raw] : kServiceManagerErrorCodeTable)
        if (value == code) return raw;
    return {};
}

inline constexpr std::optional<ServiceManagerErrorCode> serviceManagerErrorCodeFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kServiceManagerErrorCodeTable)
        if (name == raw) return value;
    return std::nullopt;
}

/// A registration or unregistration that did not happen; what() names the service and the manager's reason.
class ServiceManagerError : public std::runtime_error {
public:
    ServiceManagerError(ServiceManagerErrorCode code, const std::string& description)
        : std::runtime_error(description), code_(code) {}
    ServiceManagerErrorCode code() const { return code_; }

private:
    ServiceManagerErrorCode code_;
};

}  // namespace platform
