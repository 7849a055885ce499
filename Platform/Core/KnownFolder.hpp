/*
 * Names the well-known folders and maps them to and from text through one table, which the listing
 * and both lookups read.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace platform {

/// The well-known folders the programs use.
enum class KnownFolder { applicationSupport, caches, logs, preferences, trash, downloads, temporary, home };

// A new enumerator needs a row here and a larger size both here and in allCases; without a row its
// rawValue is empty.
inline constexpr std::array<std::pair<KnownFolder, std::string_view>, 8> kKnownFolderTable{{
    {KnownFolder::applicationSupport, "applicationSupport"},
    {KnownFolder::caches, "caches"},
    {KnownFolder::logs, "logs"},
    {KnownFolder::preferences, "preferences"},
    {KnownFolder::trash, "trash"},
    {KnownFolder::downloads, "downloads"},
    {KnownFolder::temporary, "temporary"},
    {KnownFolder::home, "home"},
}};

// The argument's value is not used, only its type, which selects the overload. The result follows
// the table's order.
inline constexpr std::array<KnownFolder, 8> allCases(KnownFolder) {
    std::array<KnownFolder, 8> cases{};
    for (std::size_t i = 0; i < kKnownFolderTable.size(); ++i) cases[i] = kKnownFolderTable[i].first;
    return cases;
}

inline constexpr std::string_view rawValue(KnownFolder folder) {
    for (const auto& [value, raw] : kKnownFolderTable)
        if (value == folder) return raw;
    return {};
}

// The match is exact, including case: "Caches" gives none.
inline constexpr std::optional<KnownFolder> knownFolderFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kKnownFolderTable)
        if (name == raw) return value;
    return std::nullopt;
}

}  // namespace platform
