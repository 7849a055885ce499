#include "KorvelFoundation/Stats/WidgetStatistic.hpp"

#include <algorithm>
#include <array>

namespace korvel {

namespace {

struct StatisticInfo {
    DaemonService service;
    std::string_view name;
    std::string_view shortName;
    std::optional<std::string_view> shortCode;
    std::optional<std::string_view> systemImageName;
};

// The rows before the temperature sensors, in declaration order.
constexpr std::array<StatisticInfo, 31> kLeadingInfo{{
    {DaemonService::cpu, "CPU Usage", "Usage", std::string_view{"CPU"}, std::string_view{"cpu"}},
    {DaemonService::cpu, "CPU System Usage", "System", std::string_view{"CPU"}, std::string_view{"cpu"}},
    {DaemonService::cpu, "CPU User Usage", "User", std::string_view{"CPU"}, std::string_view{"cpu"}},
    {DaemonService::cpu, "Core", "Core", std::string_view{"CPU"}, std::string_view{"cpu"}},
    {DaemonService::ram, "Memory Pressure", "Pressure", std::string_view{"RAM"},
     std::string_view{"memorychip"}},
    {DaemonService::ram, "Swap File", "Swap File", std::string_view{"RAM"}, std::string_view{"memorychip"}},
    {DaemonService::ram, "Wired Memory", "Wired", std::string_view{"RAM"}, std::string_view{"memorychip"}},
    {DaemonService::ram, "Active Memory", "Active", std::string_view{"RAM"}, std::string_view{"memorychip"}},
    {DaemonService::ram, "Compressed Memory", "Compressed", std::string_view{"RAM"},
     std::string_view{"memorychip"}},
    {DaemonService::ram, "Available Memory", "Available", std::string_view{"RAM"},
     std::string_view{"memorychip"}},
    {DaemonService::processCPUUsage, "Process CPU Usage", "CPU Usage", std::string_view{"CPU"},
     std::string_view{"cpu"}},
    {DaemonService::processRAMUsage, "Process RAM Usage", "Memory Usage", std::string_view{"RAM"},
     std::string_view{"memorychip"}},
    {DaemonService::processRAMUsage, "Process Real RAM Usage", "Real Memory Usage", std::string_view{"RAM"},
     std::string_view{"memorychip"}},
    {DaemonService::processEnergyUsage, "Process Energy Impact", "Energy Impact", std::string_view{"ENG"},
     std::string_view{"bolt.horizontal"}},
    {DaemonService::gpuUsage, "GPU Usage", "Usage", std::string_view{"GPU"}, std::string_view{"gpu"}},
    {DaemonService::gpuUsage, "GPU Temperature", "Temperature", std::string_view{"GPU"},
     std::string_view{"thermometer"}},
    {DaemonService::gpuUsage, "GPU Memory", "Memory", std::string_view{"GPU"},
     std::string_view{"memorychip"}},
    {DaemonService::gpuUsage, "GPU Core Clock", "Core Clock", std::string_view{"GPU"},
     std::string_view{"bolt.horizontal"}},
    {DaemonService::gpuUsage, "GPU Memory Clock", "Memory Clock", std::string_view{"GPU"},
     std::string_view{"bolt.horizontal"}},
    {DaemonService::gpuUsage, "GPU Power Usage", "Power", std::string_view{"GPU"}, std::string_view{"bolt"}},
    {DaemonService::storageUsage, "Storage", "Storage", std::string_view{"SSD"},
     std::string_view{"externaldrive.fill"}},
    {DaemonService::battery, "Battery Charge", "Charge", std::string_view{"BAT"},
     std::string_view{"battery.100.bolt"}},
    {DaemonService::battery, "Battery Health", "Health", std::string_view{"BAT"},
     std::string_view{"bolt.fill.batteryblock"}},
    {DaemonService::battery, "Battery Cycles", "Battery Cycles", std::string_view{"BAT"},
     std::string_view{"minus.plus.batteryblock"}},
    {DaemonService::power, "Uptime", "Last Boot", std::nullopt, std::nullopt},
    {DaemonService::power, "Sleep Time", "Last Sleep", std::nullopt, std::nullopt},
    {DaemonService::power, "Wake Time", "Last Wake", std::nullopt, std::nullopt},
    {DaemonService::power, "Sleep Reason", "Sleep Reason", std::nullopt, std::nullopt},
    {DaemonService::power, "Wake Reason", "Wake Reason", std::nullopt, std::nullopt},
    {DaemonService::networkService, "Network Service", "Network Service", std::nullopt, std::nullopt},
    {DaemonService::networkService, "Network Interface", "Network Interface", std::nullopt, std::nullopt},
}};

// One row per temperature category, for its single-sensor statistic and again for its sensor group.
constexpr std::array<StatisticInfo, 18> kSensorInfo{{
    {DaemonService::sensors, "SoC Sensors", "SoC", std::string_view{"SOC"}, std::string_view{"thermometer"}},
    {DaemonService::sensors, "CPU Sensors", "CPU", std::string_view{"CPU"}, std::string_view{"thermometer"}},
    {DaemonService::sensors, "GPU Sensors", "GPU", std::string_view{"GPU"}, std::string_view{"thermometer"}},
    {DaemonService::sensors, "Logic Board Sensors", "Logic Board", std::string_view{"LBD"},
     std::string_view{"thermometer"}},
    {DaemonService::sensors, "Storage Sensors", "Storage", std::string_view{"STT"},
     std::string_view{"thermometer"}},
    {DaemonService::sensors, "Memory Sensors", "Memory", std::string_view{"RAM"},
     std::string_view{"thermometer"}},
    {DaemonService::sensors, "Battery Sensors", "Battery", std::string_view{"BAT"},
     std::string_view{"thermometer"}},
    {DaemonService::sensors, "Palm Rest Sensors", "Palm Rest", std::string_view{"RST"},
     std::string_view{"thermometer"}},
    {DaemonService::sensors, "Thunderbolt Sensors", "Thunderbolt", std::string_view{"TBT"},
     std::string_view{"thermometer"}},
    {DaemonService::sensors, "PSU Sensors", "PSU", std::string_view{"PSU"}, std::string_view{"thermometer"}},
    {DaemonService::sensors, "Enclosure Sensors", "Enclosure", std::string_view{"ENC"},
     std::string_view{"thermometer"}},
    {DaemonService::sensors, "Ambient Sensors", "Ambient", std::string_view{"AMB"},
     std::string_view{"thermometer"}},
    {DaemonService::sensors, "Screen Sensors", "Screen", std::string_view{"SCR"},
     std::string_view{"thermometer"}},
    {DaemonService::sensors, "Wi-Fi Sensors", "Wi-Fi", std::string_view{"APT"},
     std::string_view{"thermometer"}},
    {DaemonService::sensors, "Optical Drive Sensors", "Optical Drive", std::string_view{"OPT"},
     std::string_view{"thermometer"}},
    {DaemonService::sensors, "Neural Engine Sensors", "Neural Engine", std::string_view{"ANE"},
     std::string_view{"thermometer"}},
    {DaemonService::sensors, "Image Processor Sensors", "Image Processor", std::string_view{"ISP"},
     std::string_view{"thermometer"}},
    {DaemonService::sensors, "Other Sensors", "Other", std::string_view{"OTH"},
     std::string_view{"thermometer"}},
}};

constexpr StatisticInfo kFanInfo{DaemonService::sensors, "Fans", "Fan Speed", std::string_view{"FAN"},
                                 std::string_view{"circle.grid.cross.fill"}};

static_assert(static_cast<std::size_t>(WidgetStatistic::socTemperatureSensor) == kLeadingInfo.size());
static_assert(static_cast<std::size_t>(WidgetStatistic::socGroupTemperatureSensor) ==
              kLeadingInfo.size() + kSensorInfo.size());
static_assert(static_cast<std::size_t>(WidgetStatistic::fanSpeed) == kLeadingInfo.size() + 2 * kSensorInfo.size());

// One row per statistic, in declaration order.
constexpr std::array<StatisticInfo, 68> kInfo = [] {
    std::array<StatisticInfo, 68> rows{};
    auto next = std::copy(kLeadingInfo.begin(), kLeadingInfo.end(), rows.begin());
    next = std::copy(kSensorInfo.begin(), kSensorInfo.end(), next);
    next = std::copy(kSensorInfo.begin(), kSensorInfo.end(), next);
    *next = kFanInfo;
    return rows;
}();

const StatisticInfo& infoOf(WidgetStatistic statistic) {
    return kInfo.at(static_cast<std::size_t>(statistic));
}

std::optional<std::string_view> indexedPrefix(WidgetStatistic statistic) {
    switch (statistic) {
        case WidgetStatistic::cpuCore:
            return "Core #";
        case WidgetStatistic::processCPUUsage:
            return "CPU Usage #";
        case WidgetStatistic::processRAMUsage:
            return "RAM Usage #";
        case WidgetStatistic::processRAMRealUsage:
            return "Real RAM Usage #";
        case WidgetStatistic::processEnergyUsage:
            return "Energy Impact #";
        case WidgetStatistic::networkService:
            return "Network Service #";
        case WidgetStatistic::networkInterface:
            return "Network Interface #";
        default:
            return std::nullopt;
    }
}

}  // namespace

DaemonService requiredService(WidgetStatistic statistic) { return infoOf(statistic).service; }

std::string_view name(WidgetStatistic statistic) { return infoOf(statistic).name; }

std::string_view shortName(WidgetStatistic statistic) { return infoOf(statistic).shortName; }

std::optional<std::string_view> shortCode(WidgetStatistic statistic) { return infoOf(statistic).shortCode; }

std::optional<std::string_view> systemImageName(WidgetStatistic statistic) {
    return infoOf(statistic).systemImageName;
}

std::optional<std::string> indexedName(WidgetStatistic statistic, std::int64_t index) {
    const auto prefix = indexedPrefix(statistic);
    if (!prefix) return std::nullopt;
    // index + 1 in unsigned arithmetic for the non-negative range, so the largest index cannot overflow.
    const std::string number =
        index >= 0 ? std::to_string(static_cast<std::uint64_t>(index) + 1) : std::to_string(index + 1);
    return std::string(*prefix) + number;
}

}  // namespace korvel
