/*
 * Defines the sampling services and ties each to the integer that represents it in encoded data.
 * The enum, the raw-value table and the label array behind displayName must be changed together.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// The daemon's sampling services. Travels as its integer raw value.
enum class DaemonService : std::int64_t {
    // The numbers are written out because they are the encoded form and also index the labels;
    // renumbering would change the meaning of data already stored.
    battery = 0,
    power = 1,
    gpuStatistics = 2,
    gpuUsage = 3,
    ram = 4,
    cpu = 5,
    processCPUUsage = 6,
    processRAMUsage = 7,
    processEnergyUsage = 8,
    storageSmart = 9,
    storageStatistics = 10,
    storageUsage = 11,
    sensors = 12,
    networkService = 13,
};

// A new service needs an entry here with the same number as in the enum, and the size 14 raised to
// match.
inline constexpr RawValueTable<DaemonService, std::int64_t, 14> kDaemonServiceRawValues{{{
    {DaemonService::battery, 0},
    {DaemonService::power, 1},
    {DaemonService::gpuStatistics, 2},
    {DaemonService::gpuUsage, 3},
    {DaemonService::ram, 4},
    {DaemonService::cpu, 5},
    {DaemonService::processCPUUsage, 6},
    {DaemonService::processRAMUsage, 7},
    {DaemonService::processEnergyUsage, 8},
    {DaemonService::storageSmart, 9},
    {DaemonService::storageStatistics, 10},
    {DaemonService::storageUsage, 11},
    {DaemonService::sensors, 12},
    {DaemonService::networkService, 13},
}}};
KORVEL_RAW_VALUE_CODING(DaemonService, kDaemonServiceRawValues)

// The fixed English label ("Storage S.M.A.R.T" has no final period).
std::string_view displayName(DaemonService service);

}  // namespace korvel
