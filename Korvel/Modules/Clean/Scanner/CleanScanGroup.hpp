#pragma once

#include <string>
#include <string_view>

#include "KorvelFoundation/Coding/RawValueTable.hpp"

namespace korvel {

/// The nine categories of clutter, in the order of `allCases`.
enum class CleanScanGroup { downloads, userCache, systemLogs, userLogs, developer, packages, diskImages, largeFiles,
                            mailAttachments };

inline constexpr RawValueTable<CleanScanGroup, std::string_view, 9> kCleanScanGroupRawValues{{{
    {CleanScanGroup::downloads, "downloads"},
    {CleanScanGroup::userCache, "userCache"},
    {CleanScanGroup::systemLogs, "systemLogs"},
    {CleanScanGroup::userLogs, "userLogs"},
    {CleanScanGroup::developer, "developer"},
    {CleanScanGroup::packages, "packages"},
    {CleanScanGroup::diskImages, "diskImages"},
    {CleanScanGroup::largeFiles, "largeFiles"},
    {CleanScanGroup::mailAttachments, "mailAttachments"},
}}};
constexpr const auto& rawValueTable(CleanScanGroup) { return kCleanScanGroupRawValues; }

/// The title and the explanation the results page shows for a category (localized).
const std::string& title(CleanScanGroup group);
const std::string& details(CleanScanGroup group);

}  // namespace korvel
