#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace platform {

/// How urgent the work of a queue is. The worker thread of a queue runs at a matching nice level:
/// background and utility work yields to everything else; the others run at the normal level (raising
/// priority needs privileges we do not ask for).
enum class QualityOfService { unspecified, background, utility, standard, userInitiated, userInteractive };

struct QualityOfServiceInfo {
    QualityOfService value;
    std::string_view rawValue;
    int niceIncrement;  // added to the thread's nice value when the worker starts
};

inline constexpr std::array<QualityOfServiceInfo, 6> kQualityOfServiceTable{{
    {QualityOfService::unspecified, "unspecified", 0},
    {QualityOfService::background, "background", 10},
    {QualityOfService::utility, "utility", 4},
    {QualityOfService::standard, "default", 0},
    {QualityOfService::userInitiated, "userInitiated", 0},
    {QualityOfService::userInteractive, "userInteractive", 0},
}};

inline constexpr std::array<QualityOfService, 6> allCases(QualityOfService) {
    std::array<QualityOfService, 6> cases{};
    for (std::size_t i = 0; i < kQualityOfServiceTable.size(); ++i) cases[i] = kQualityOfServiceTable[i].value;
    return cases;
}

inline constexpr std::string_view rawValue(QualityOfService qos) {
    for (const auto& row : kQualityOfServiceTable)
        if (row.value == qos) return row.rawValue;
    return {};
}

inline constexpr int niceIncrement(QualityOfService qos) {
    for (const auto& row : kQualityOfServiceTable)
        if (row.value == qos) return row.niceIncrement;
    return 0;
}

inline constexpr std::optional<QualityOfService> qualityOfServiceFromRawValue(std::string_view raw) {
    for (const auto& row : kQualityOfServiceTable)
        if (row.rawValue == raw) return row.value;
    return std::nullopt;
}

}  // namespace platform
