#pragma once

#include <cstdint>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/DaemonService.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"

namespace korvel {

// What the menu bar shows, as Korvel hands it to KorvelMonitor (a file and a user-defaults value).
struct MonitorConfigurationSnapshot {
    static constexpr std::int64_t currentVersion = 2;

    std::int64_t version = currentVersion;
    bool isEnabled = true;
    bool runAtLogin = true;
    std::vector<WidgetStatistic> statusStatistics;
    std::vector<WidgetStatistic> panelStatistics;
    std::vector<DaemonService> requiredServices;
    Date updatedAt;

    // The two lists without duplicates in the order of statistics; requiredServices derived from them,
    // sorted by raw value.
    static MonitorConfigurationSnapshot make(std::int64_t version, bool isEnabled, bool runAtLogin,
                                             const std::vector<WidgetStatistic>& statusStatistics,
                                             const std::vector<WidgetStatistic>& panelStatistics,
                                             Date updatedAt);

    // The statistics of both lists, each once, in the order of statistics.
    std::vector<WidgetStatistic> allStatistics() const;

    friend bool operator==(const MonitorConfigurationSnapshot&,
                           const MonitorConfigurationSnapshot&) = default;
};

// All seven keys are written. Decoding takes the two lists as stored (order and duplicates kept) and requires
// them; missing or null "version" reads 1, "isEnabled" true, "runAtLogin" the value of isEnabled,
// "requiredServices" derived from the lists, "updatedAt" the time of decoding.
void to_json(JSON& json, const MonitorConfigurationSnapshot& snapshot);
void from_json(const JSON& json, MonitorConfigurationSnapshot& snapshot);

}  // namespace korvel
