/*
 * Holds one table of texts and expands it several times, so that declarations, definitions and the
 * list of entries cannot drift apart. Each row gives a member name, a lookup key and the built-in
 * English text, and the macro passed as X decides what becomes of the three. A new row therefore
 * needs no other edit here or in the source file. Every row but the last must end in a backslash,
 * and a // comment inside the table would swallow the rows after it. Rows stand in key order by
 * hand, since nothing sorts them.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The widget layer's own texts: statistic names as panels and the editor show them, some panel kind names and
// the Cancel title. Each member looks its key up once in the running program's installed table
// (LocalizedText::install) and keeps the answer; a missing key gives the English text built in here.
#define KORVEL_UI_STRINGS(X)                                                        \
    X(generalActionCancel, "general_action_cancel", "Cancel")                      \
    X(panelStatisticActive, "panel_statistic_active", "Active")                    \
    X(panelStatisticAvailable, "panel_statistic_available", "Available")           \
    X(panelStatisticBatteryCharge, "panel_statistic_battery_charge", "Battery Charge") \
    X(panelStatisticBatteryCycles, "panel_statistic_battery_cycles", "Battery Cycles") \
    X(panelStatisticBatteryHealth, "panel_statistic_battery_health", "Battery Health") \
    X(panelStatisticCharge, "panel_statistic_charge", "Charge")                    \
    X(panelStatisticCompressed, "panel_statistic_compressed", "Compressed")        \
    X(panelStatisticCore, "panel_statistic_core", "Core")                          \
    X(panelStatisticCoreClock, "panel_statistic_core_clock", "Core Clock")         \
    X(panelStatisticCpuProcessUsage, "panel_statistic_cpu_process_usage", "Process CPU Usage") \
    X(panelStatisticCpuSystemUsage, "panel_statistic_cpu_system_usage", "CPU Usage (System)") \
    X(panelStatisticCpuUsage, "panel_statistic_cpu_usage", "CPU Usage")            \
    X(panelStatisticCpuUserUsage, "panel_statistic_cpu_user_usage", "CPU Usage (User)") \
    X(panelStatisticGpuCoreClock, "panel_statistic_gpu_core_clock", "GPU Core Clock") \
    X(panelStatisticGpuMemory, "panel_statistic_gpu_memory", "GPU Memory")         \
    X(panelStatisticGpuMemoryClock, "panel_statistic_gpu_memory_clock", "GPU Memory Clock") \
    X(panelStatisticGpuPowerUsage, "panel_statistic_gpu_power_usage", "GPU Power Usage") \
    X(panelStatisticGpuTemperature, "panel_statistic_gpu_temperature", "GPU Temperature") \
    X(panelStatisticGpuUsage, "panel_statistic_gpu_usage", "GPU Usage")            \
    X(panelStatisticHealth, "panel_statistic_health", "Health")                    \
    X(panelStatisticMemory, "panel_statistic_memory", "Memory")                    \
    X(panelStatisticMemoryClock, "panel_statistic_memory_clock", "Memory Clock")   \
    X(panelStatisticMemoryPressure, "panel_statistic_memory_pressure", "Memory Pressure") \
    X(panelStatisticPower, "panel_statistic_power", "Power")                       \
    X(panelStatisticRamActive, "panel_statistic_ram_active", "Active RAM")         \
    X(panelStatisticRamAvailable, "panel_statistic_ram_available", "Available RAM") \
    X(panelStatisticRamCompressed, "panel_statistic_ram_compressed", "Compressed RAM") \
    X(panelStatisticRamProcessUsage, "panel_statistic_ram_process_usage", "Process RAM Usage") \
    X(panelStatisticRamWired, "panel_statistic_ram_wired", "Kernel RAM")            \
    X(panelStatisticSystem, "panel_statistic_system", "System")                    \
    X(panelStatisticTemperature, "panel_statistic_temperature", "Temperature")     \
    X(panelStatisticUsage, "panel_statistic_usage", "Usage")                       \
    X(panelStatisticUser, "panel_statistic_user", "User")                          \
    X(panelStatisticWired, "panel_statistic_wired", "Kernel")                       \
    X(panelTitleOptionBattery, "panel_title_option_battery", "Battery")            \
    X(panelTitleOptionCustom, "panel_title_option_custom", "Custom")               \
    X(panelTitleOptionNetwork, "panel_title_option_network", "Network")            \
    X(panelTitleOptionSensors, "panel_title_option_sensors", "Sensors")            \
    X(panelTitleOptionStorage, "panel_title_option_storage", "Storage")            \
    X(panelTitleOptionSwapFile, "panel_title_option_swap_file", "Swap")

namespace korvel {

namespace LocalizedUIString {
// Uses only the member name and brings its own semicolon, as the table puts nothing between rows.
// The row for panelStatisticWired becomes "const std::string& panelStatisticWired();".
#define KORVEL_UI_STRING_DECLARE(member, key, english) const std::string& member();
// A member name used twice passes here as a repeated declaration but fails to compile where the
// members are defined. A key used twice under different members is not caught by the compiler and
// shows up twice in entries().
KORVEL_UI_STRINGS(KORVEL_UI_STRING_DECLARE)
#undef KORVEL_UI_STRING_DECLARE

struct Entry {
    // Both views point at string literals from the table, which last as long as the program, so an
    // Entry may be copied and kept freely.
    std::string_view key;
    // The built-in text, not the one a lookup returns: an installed table does not change it. It
    // need not resemble the key either, as panel_statistic_wired has "Kernel".
    std::string_view english;
};
// Every key with its English text, in key order.
const std::vector<Entry>& entries();
}  // namespace LocalizedUIString

}  // namespace korvel
