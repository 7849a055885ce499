#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "KorvelFoundation/Stats/WidgetStatistic.hpp"

namespace korvel {

/// The parts of the machine by which the cooling page sorts its temperature sensors into cards. Each ties a
/// per-sensor temperature statistic to the group statistic whose value heads the card. Cards run by raw value,
/// with `other` always last.
enum class CoolingSensorGroup {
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
    neuralEngine,
    imageProcessor,
    other,
};

namespace coolingsensorgroup {

struct Entry {
    CoolingSensorGroup group;
    std::string_view rawValue;
    std::string_view title;
    WidgetStatistic sensorStatistic;
    WidgetStatistic groupStatistic;
};

using S = WidgetStatistic;
using G = CoolingSensorGroup;

// In declaration order. The titles are plain English; the statistics pair up by name, not by position.
inline constexpr std::array<Entry, 18> table{{
    {G::cpu, "cpu", "CPU", S::cpuTemperatureSensor, S::cpuGroupTemperatureSensor},
    {G::gpu, "gpu", "GPU", S::gpuTemperatureSensor, S::gpuGroupTemperatureSensor},
    {G::soc, "soc", "SoC", S::socTemperatureSensor, S::socGroupTemperatureSensor},
    {G::logicBoard, "logicBoard", "Logic Board", S::logicBoardTemperatureSensor, S::logicBoardGroupTemperatureSensor},
    {G::storage, "storage", "Storage", S::storageTemperatureSensor, S::storageGroupTemperatureSensor},
    {G::memory, "memory", "Memory", S::memoryTemperatureSensor, S::memoryGroupTemperatureSensor},
    {G::battery, "battery", "Battery", S::batteryTemperatureSensor, S::batteryGroupTemperatureSensor},
    {G::palmRest, "palmRest", "Palm Rest", S::palmRestTemperatureSensor, S::palmRestGroupTemperatureSensor},
    {G::thunderbolt, "thunderbolt", "Thunderbolt", S::thunderboltTemperatureSensor, S::thunderboltGroupTemperatureSensor},
    {G::psu, "psu", "Power Supply", S::psuTemperatureSensor, S::psuGroupTemperatureSensor},
    {G::enclosure, "enclosure", "Enclosure", S::enclosureTemperatureSensor, S::enclosureGroupTemperatureSensor},
    {G::ambient, "ambient", "Ambient", S::ambientTemperatureSensor, S::ambientGroupTemperatureSensor},
    {G::screen, "screen", "Screen", S::screenTemperatureSensor, S::screenGroupTemperatureSensor},
    {G::airport, "airport", "Wi-Fi", S::airportTemperatureSensor, S::airportGroupTemperatureSensor},
    {G::opticalDrive, "opticalDrive", "Optical Drive", S::opticalDriveTemperatureSensor,
     S::opticalDriveGroupTemperatureSensor},
    {G::neuralEngine, "neuralEngine", "Neural Engine", S::neuralEngineTemperatureSensor,
     S::neuralEngineGroupTemperatureSensor},
    {G::imageProcessor, "imageProcessor", "Image Processor", S::imageProcessorTemperatureSensor,
     S::imageProcessorGroupTemperatureSensor},
    {G::other, "other", "Other", S::otherTemperatureSensor, S::otherGroupTemperatureSensor},
}};

inline constexpr const Entry& entry(CoolingSensorGroup group) { return table[static_cast<std::size_t>(group)]; }

inline constexpr std::array<CoolingSensorGroup, 18> allCases = [] {
    std::array<CoolingSensorGroup, 18> cases{};
    for (std::size_t i = 0; i < table.size(); ++i) cases[i] = table[i].group;
    return cases;
}();

}  // namespace coolingsensorgroup

inline constexpr std::string_view rawValue(CoolingSensorGroup group) { return coolingsensorgroup::entry(group).rawValue; }

/// The group of a raw value; none for a string that names no case (case-sensitive).
inline constexpr std::optional<CoolingSensorGroup> coolingSensorGroupFromRawValue(std::string_view raw) {
    for (const auto& entry : coolingsensorgroup::table)
        if (entry.rawValue == raw) return entry.group;
    return std::nullopt;
}

inline constexpr std::string_view title(CoolingSensorGroup group) { return coolingsensorgroup::entry(group).title; }
inline constexpr WidgetStatistic groupStatistic(CoolingSensorGroup group) {
    return coolingsensorgroup::entry(group).groupStatistic;
}

/// The group of a per-sensor temperature statistic; none for any other statistic, the group statistics included.
inline constexpr std::optional<CoolingSensorGroup> forSensorStatistic(WidgetStatistic statistic) {
    for (const auto& entry : coolingsensorgroup::table)
        if (entry.sensorStatistic == statistic) return entry.group;
    return std::nullopt;
}

/// The cards' order, in place of the declaration order: by raw value (byte-wise), `other` after everything and
/// not before itself. Ordered containers keyed by a group therefore run in card order.
inline constexpr bool operator<(CoolingSensorGroup left, CoolingSensorGroup right) {
    if (left == CoolingSensorGroup::other) return false;
    if (right == CoolingSensorGroup::other) return true;
    return rawValue(left) < rawValue(right);
}
inline constexpr bool operator>(CoolingSensorGroup left, CoolingSensorGroup right) { return right < left; }
inline constexpr bool operator<=(CoolingSensorGroup left, CoolingSensorGroup right) { return !(right < left); }
inline constexpr bool operator>=(CoolingSensorGroup left, CoolingSensorGroup right) { return !(left < right); }

}  // namespace korvel
