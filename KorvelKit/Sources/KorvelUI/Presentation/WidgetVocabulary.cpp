/*
 * Holds the display texts, symbols and view kinds of the widget layer's enumerations, and the
 * arithmetic of storage space. Widget kinds and sensor groups are looked up in tables indexed by
 * the enumerator's value, while drive and network interface kinds are chosen by branches. For
 * storage, make() clamps reported counts, derived() computes the missing ones from free space, and
 * combining() sums several spaces and passes the totals to make(). The JSON functions carry all
 * six fields under fixed keys.
 */
#include "KorvelUI/Presentation/WidgetVocabulary.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "KorvelUI/Presentation/LocalizedText.hpp"

namespace korvel {
namespace {

struct KindRow {
    std::string_view title;
    std::string_view iconName;
    WidgetViewKind viewKind;
};

// Rows stand in the order of WidgetKind, whose value is the index: cpuCores is 1 and finds "CPU
// Cores". A kind added in the middle of the enumeration needs its row at the same place, or all
// later kinds show their neighbour's data. A missing last row would still compile and leave an
// empty title.
constexpr std::array<KindRow, 13> kKindRows{{
    {"CPU", "squareshape.dashed.squareshape", WidgetViewKind::grouped},
    {"CPU Cores", "squareshape.squareshape.dashed", WidgetViewKind::list},
    {"RAM", "memorychip", WidgetViewKind::grouped},
    {"Storage", "internaldrive", WidgetViewKind::storage},
    {"GPU", "esim", WidgetViewKind::groupedList},
    {"Process Usage", "app", WidgetViewKind::list},
    {"", "bolt.fill.batteryblock", WidgetViewKind::grouped},  // localized below
    {"Sensors", "thermometer", WidgetViewKind::list},
    {"Fans", "line.3.crossed.swirl.circle", WidgetViewKind::list},
    {"Shortcuts", "arrow.up.forward.app", WidgetViewKind::plain},
    {"Uptime", "moon", WidgetViewKind::grouped},
    {"Network Services", "network", WidgetViewKind::networkService},
    {"Network Interfaces", "airport.extreme", WidgetViewKind::networkInterface},
}};

// Indexed by the value of WidgetSensorGroup, so the order must match it: airport is 13 and finds
// "Wi-Fi".
constexpr std::array<std::string_view, 15> kSensorGroupTexts{
    "CPU",     "GPU",          "SoC",     "Logic Board", "Storage", "Memory",           "Battery",      "Palm Rest",
    "Thunderbolt", "Power Supply", "Enclosure", "Ambient", "Screen", "Wi-Fi", "Optical Drive",
};

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    // Comparing with the maximum less b detects the overflow without performing it; the sum itself
    // would wrap to a small number.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

float usedFraction(std::uint64_t used, std::uint64_t total) {
    // Callers clamp used to total first, so a total of zero implies used is zero, and this return
    // prevents the division of zero by zero.
    if (used == 0) return 0;
    return static_cast<float>(used) / static_cast<float>(total);
}

}  // namespace

std::string_view WidgetKindInfo::title(WidgetKind kind) {
    // The battery kind must be caught before the lookup, because its title in the table is empty.
    if (kind == WidgetKind::batteryUsage) return LocalizedText::text("panel_title_option_battery", "Battery");
    return kKindRows[static_cast<std::size_t>(kind)].title;
}

std::string_view WidgetKindInfo::iconName(WidgetKind kind) { return kKindRows[static_cast<std::size_t>(kind)].iconName; }

WidgetViewKind WidgetKindInfo::viewKind(WidgetKind kind) { return kKindRows[static_cast<std::size_t>(kind)].viewKind; }

std::string_view localizedString(WidgetSensorGroup group) { return kSensorGroupTexts[static_cast<std::size_t>(group)]; }

std::string_view title(WidgetDriveKind kind) {
    return kind == WidgetDriveKind::solidState ? "Solid State Drive" : "Hard Drive";
}

std::string_view title(WidgetNetworkInterfaceKind kind) {
    switch (kind) {
    case WidgetNetworkInterfaceKind::wifi: return "Wi-Fi";
    case WidgetNetworkInterfaceKind::ethernet: return "Ethernet";
    case WidgetNetworkInterfaceKind::bluetooth: return "Bluetooth";
    case WidgetNetworkInterfaceKind::other: break;
    }
    return "Other";
}

std::string_view symbolName(WidgetNetworkInterfaceKind kind) {
    switch (kind) {
    case WidgetNetworkInterfaceKind::wifi: return "wifi";
    case WidgetNetworkInterfaceKind::ethernet: return "rectangle.connected.to.line.below";
    case WidgetNetworkInterfaceKind::bluetooth: return "antenna.radiowaves.left.and.right";
    case WidgetNetworkInterfaceKind::other: break;
    }
    return "network";
}

// Each count is limited on its own, and free and used are not made to add up to the total.
// Purgeable is limited by the clamped used, so used must be set first. With total 100, used 120
// and purgeable 110, both become 100 and the fraction is 1.
WidgetStorageSpace WidgetStorageSpace::make(std::uint64_t free, std::uint64_t total, std::uint64_t used,
                                            std::uint64_t available, std::uint64_t purgeable) {
    WidgetStorageSpace space;
    space.total = total;
    space.free = std::min(free, total);
    space.used = std::min(used, total);
    space.available = std::min(available, total);
    space.purgeable = std::min(purgeable, space.used);
    space.fraction = usedFraction(space.used, space.total);
    return space;
}

// With free 30, total 100 and purgeable 90, used is 70, available is 120 cut to 100, purgeable is
// cut to 70 and the fraction is 0.7. Clamping free first keeps the subtraction from wrapping below
// zero.
WidgetStorageSpace WidgetStorageSpace::derived(std::uint64_t free, std::uint64_t total, std::uint64_t purgeable) {
    WidgetStorageSpace space;
    space.total = total;
    space.free = std::min(free, total);
    space.used = total - space.free;
    const std::uint64_t sum = saturatingAdd(space.free, purgeable);
    space.available = sum >= total ? total : sum;
    space.purgeable = std::min(purgeable, space.used);
    space.fraction = usedFraction(space.used, space.total);
    return space;
}

// The fraction comes from the summed counts, not from an average of the parts: 50 of 100 and 10 of
// 300 give 60 of 400, or 0.15. An empty list gives a space of zeros.
WidgetStorageSpace WidgetStorageSpace::combining(const std::vector<WidgetStorageSpace>& parts) {
    std::uint64_t free = 0, total = 0, used = 0, available = 0, purgeable = 0;
    for (const auto& part : parts) {
        free = saturatingAdd(free, part.free);
        total = saturatingAdd(total, part.total);
        used = saturatingAdd(used, part.used);
        available = saturatingAdd(available, part.available);
        purgeable = saturatingAdd(purgeable, part.purgeable);
    }
    return make(free, total, used, available, purgeable);
}

void to_json(JSON& json, const WidgetStorageSpace& value) {
    KeyedEncoder encoder(json);
    encoder.required("free", value.free);
    encoder.required("total", value.total);
    encoder.required("purgeable", value.purgeable);
    encoder.required("available", value.available);
    encoder.required("used", value.used);
    encoder.required("fraction", value.fraction);
}

// The fraction is read like the counts and not computed again from them. The keys must stay the
// same as those in to_json().
void from_json(const JSON& json, WidgetStorageSpace& value) {
    KeyedDecoder decoder(json);
    decoder.required("free", value.free);
    decoder.required("total", value.total);
    decoder.required("purgeable", value.purgeable);
    decoder.required("available", value.available);
    decoder.required("used", value.used);
    decoder.required("fraction", value.fraction);
}

}  // namespace korvel
