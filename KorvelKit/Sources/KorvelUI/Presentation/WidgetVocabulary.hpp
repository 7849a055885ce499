#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

// The small fixed vocabularies of the widget layer. Every enumeration is coded as its case name.
namespace korvel {

enum class WidgetKind {
    cpuUsage,
    cpuCores,
    ramUsage,
    storageUsage,
    gpuUsage,
    processUsage,
    batteryUsage,
    temperatureSensor,
    fanSensor,
    shortcuts,
    uptime,
    networkService,
    networkInterface,
};

inline constexpr RawValueTable<WidgetKind, std::string_view, 13> kWidgetKindRawValues{{{
    {WidgetKind::cpuUsage, "cpuUsage"},
    {WidgetKind::cpuCores, "cpuCores"},
    {WidgetKind::ramUsage, "ramUsage"},
    {WidgetKind::storageUsage, "storageUsage"},
    {WidgetKind::gpuUsage, "gpuUsage"},
    {WidgetKind::processUsage, "processUsage"},
    {WidgetKind::batteryUsage, "batteryUsage"},
    {WidgetKind::temperatureSensor, "temperatureSensor"},
    {WidgetKind::fanSensor, "fanSensor"},
    {WidgetKind::shortcuts, "shortcuts"},
    {WidgetKind::uptime, "uptime"},
    {WidgetKind::networkService, "networkService"},
    {WidgetKind::networkInterface, "networkInterface"},
}}};
KORVEL_RAW_VALUE_CODING(WidgetKind, kWidgetKindRawValues)

// How views and the data provider treat a kind: which shape of live data it shows.
enum class WidgetViewKind { list, grouped, groupedList, storage, networkService, networkInterface, plain };

// Where a widget is shown.
enum class WidgetContext { status, panel };

inline constexpr RawValueTable<WidgetContext, std::string_view, 2> kWidgetContextRawValues{{{
    {WidgetContext::status, "status"},
    {WidgetContext::panel, "panel"},
}}};
KORVEL_RAW_VALUE_CODING(WidgetContext, kWidgetContextRawValues)

struct WidgetKindInfo {
    // The display title; the battery kind's is localized.
    static std::string_view title(WidgetKind kind);
    // The symbol that stands for the kind (a name of Resources/Symbols).
    static std::string_view iconName(WidgetKind kind);
    static WidgetViewKind viewKind(WidgetKind kind);
};

enum class WidgetSensorGroup {
    cpu,
    gpu,
    soc,
    logicBoard,
    storage,
    memory,
    battery,
    palmRest,
    thunderbolt,
    psu,
    enclosure,
    ambient,
    screen,
    airport,
    opticalDrive,
};

inline constexpr RawValueTable<WidgetSensorGroup, std::string_view, 15> kWidgetSensorGroupRawValues{{{
    {WidgetSensorGroup::cpu, "cpu"},
    {WidgetSensorGroup::gpu, "gpu"},
    {WidgetSensorGroup::soc, "soc"},
    {WidgetSensorGroup::logicBoard, "logicBoard"},
    {WidgetSensorGroup::storage, "storage"},
    {WidgetSensorGroup::memory, "memory"},
    {WidgetSensorGroup::battery, "battery"},
    {WidgetSensorGroup::palmRest, "palmRest"},
    {WidgetSensorGroup::thunderbolt, "thunderbolt"},
    {WidgetSensorGroup::psu, "psu"},
    {WidgetSensorGroup::enclosure, "enclosure"},
    {WidgetSensorGroup::ambient, "ambient"},
    {WidgetSensorGroup::screen, "screen"},
    {WidgetSensorGroup::airport, "airport"},
    {WidgetSensorGroup::opticalDrive, "opticalDrive"},
}}};
KORVEL_RAW_VALUE_CODING(WidgetSensorGroup, kWidgetSensorGroupRawValues)

// The fixed English text of a sensor group in pickers.
std::string_view localizedString(WidgetSensorGroup group);

enum class WidgetDriveKind { solidState, rotational };

inline constexpr RawValueTable<WidgetDriveKind, std::string_view, 2> kWidgetDriveKindRawValues{{{
    {WidgetDriveKind::solidState, "solidState"},
    {WidgetDriveKind::rotational, "rotational"},
}}};
KORVEL_RAW_VALUE_CODING(WidgetDriveKind, kWidgetDriveKindRawValues)

std::string_view title(WidgetDriveKind kind);

enum class WidgetNetworkInterfaceKind { wifi, ethernet, bluetooth, other };

inline constexpr RawValueTable<WidgetNetworkInterfaceKind, std::string_view, 4> kWidgetNetworkInterfaceKindRawValues{{{
    {WidgetNetworkInterfaceKind::wifi, "wifi"},
    {WidgetNetworkInterfaceKind::ethernet, "ethernet"},
    {WidgetNetworkInterfaceKind::bluetooth, "bluetooth"},
    {WidgetNetworkInterfaceKind::other, "other"},
}}};
KORVEL_RAW_VALUE_CODING(WidgetNetworkInterfaceKind, kWidgetNetworkInterfaceKindRawValues)

std::string_view title(WidgetNetworkInterfaceKind kind);
std::string_view symbolName(WidgetNetworkInterfaceKind kind);

// The space of one volume, one drive or a group of them. The initialisers clamp every count to the capacity;
// a decoded space keeps its values as stored.
struct WidgetStorageSpace {
    std::uint64_t free = 0;
    std::uint64_t total = 0;
    std::uint64_t purgeable = 0;
    std::uint64_t available = 0;
    std::uint64_t used = 0;
    float fraction = 0;

    static WidgetStorageSpace make(std::uint64_t free, std::uint64_t total, std::uint64_t used,
                                   std::uint64_t available, std::uint64_t purgeable);
    // Used, available and the purgeable share derived from free space and capacity.
    static WidgetStorageSpace derived(std::uint64_t free, std::uint64_t total, std::uint64_t purgeable);
    // The five counts summed over the parts (saturating), then clamped as make() does.
    static WidgetStorageSpace combining(const std::vector<WidgetStorageSpace>& parts);

    friend bool operator==(const WidgetStorageSpace&, const WidgetStorageSpace&) = default;
};

void to_json(JSON& json, const WidgetStorageSpace& value);
void from_json(const JSON& json, WidgetStorageSpace& value);

}  // namespace korvel
