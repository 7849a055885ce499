#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Korvel/Modules/Clean/Scanner/CleanScanItem.hpp"
#include "Korvel/Procedures/GroupProcedure.hpp"
#include "KorvelFoundation/Coding/RawValueTable.hpp"

namespace korvel {

/// The space that development tools leave below the home folder: build archives, device-support folders and
/// simulator devices (Library/Developer), one folder item per location that exists, its entries named from the
/// tools' property lists and sized on disk. A location whose folder does not exist gives no item.
class DeveloperCleanScanProcedure : public OutputGroupProcedure<CleanScanItemSet> {
public:
    enum class DeviceSupportKind { iOS, tvOS, watchOS };

    /// `home` none: the user's home folder.
    static std::shared_ptr<DeveloperCleanScanProcedure> make(std::optional<std::filesystem::path> home = std::nullopt);
    DeveloperCleanScanProcedure() : OutputGroupProcedure<CleanScanItemSet>({}, 1) {}

    CleanScanItemSet topLevelItems() const;

    /// "Name", or "Name short (build)" from an archive's Info.plist; none when it has no "Name" text.
    static std::optional<std::string> archiveName(const std::filesystem::path& archive);
    /// "device · system version" from a simulator device's device.plist; none without "name" and "runtime".
    static std::optional<std::string> simulatorName(const std::filesystem::path& device);

private:
    std::shared_ptr<Procedure> makeDeviceSupportProcedure(DeviceSupportKind kind, const std::filesystem::path& home);
    void addFolderItem(const std::vector<FileNodePtr>& nodes, const std::string& itemName,
                       const std::filesystem::path& folder,
                       const std::function<std::optional<std::string>(const FileNode&)>& naming);
    void scheduleSizing();

    mutable std::mutex mutex_;
    CleanScanItemSet topLevelItems_;
};

inline constexpr RawValueTable<DeveloperCleanScanProcedure::DeviceSupportKind, std::string_view, 3>
    kDeviceSupportKindRawValues{{{
        {DeveloperCleanScanProcedure::DeviceSupportKind::iOS, "iOS"},
        {DeveloperCleanScanProcedure::DeviceSupportKind::tvOS, "tvOS"},
        {DeveloperCleanScanProcedure::DeviceSupportKind::watchOS, "watchOS"},
    }}};
constexpr const auto& rawValueTable(DeveloperCleanScanProcedure::DeviceSupportKind) {
    return kDeviceSupportKindRawValues;
}

}  // namespace korvel
