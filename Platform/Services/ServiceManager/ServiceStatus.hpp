#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace platform {

/// What the service manager says about a registered background service. The raw values are the manager's own;
/// a value outside the four (which a newer manager might report) is kept as it came, so callers can tell it apart
/// and name it.
enum class ServiceStatus : int {
    notRegistered = 0,     // nobody asked for it to run
    enabled = 1,           // registered and allowed to run
    requiresApproval = 2,  // installed, waiting for the user (or an administrator) to let it run
    notFound = 3,          // the manager knows no such service
};

inline constexpr std::array<std::pair<ServiceStatus, std::string_view>, 4> kServiceStatusTable{{
    {ServiceStatus::notRegistered, "notRegistered"},
    {ServiceStatus::enabled, "enabled"},
    {ServiceStatus::requiresApproval, "requiresApproval"},
    {ServiceStatus::notFound, "notFound"},
}};

inline constexpr std::array<ServiceStatus, 4> allCases(ServiceStatus) {
    return {ServiceStatus::notRegistered, ServiceStatus::enabled, ServiceStatus::requiresApproval,
            ServiceStatus::notFound};
}

/// The case name, or empty for a value outside the table.
inline constexpr std::string_view rawValue(ServiceStatus status) {
    for (const auto& [value, raw] : kServiceStatusTable)
        if (value == status) return raw;
    return {};
}

inline constexpr std::optional<ServiceStatus> serviceStatusFromRawValue(int raw) {
    for (const auto& [value, name] : kServiceStatusTable)
        if (static_cast<int>(value) == raw) return value;
    return std::nullopt;
}

}  // namespace platform
