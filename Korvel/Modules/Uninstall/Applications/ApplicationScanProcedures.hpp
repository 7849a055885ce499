#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Korvel/Modules/Clean/Scanning/FileCollector.hpp"
#include "Korvel/Modules/Uninstall/Applications/ApplicationItem.hpp"
#include "Korvel/Procedures/GroupProcedure.hpp"

namespace korvel {

/// Desktop entry files ("desktop").
class DesktopEntryCollector : public FileCollector {
public:
    std::string name() const override { return "desktopEntries"; }
    bool predicate(const FileNode& node) override { return !node.isDirectory() && node.fileExtension() == "desktop"; }
};

/// AppImage files ("AppImage", "appimage").
class AppImageCollector : public FileCollector {
public:
    std::string name() const override { return "appImages"; }
    bool predicate(const FileNode& node) override {
        return node.type() == NodeType::file && ApplicationItem::isAppImage(node.path());
    }
};

/// Applications in order of discovery, one per identifier: a later copy of an identifier is dropped and its
/// binaries join the first one's (the user's own entry for a packaged application keeps the package's removal
/// command). An item with a binary that a kept item already has is a copy of that one too (the AppImage that
/// the user's desktop entry starts).
std::vector<ApplicationItemPtr> mergedByIdentifier(const std::vector<ApplicationItemPtr>& items);

struct ApplicationScanResult {
    std::vector<ApplicationItemPtr> applications;
    /// The package database the scan read (none for the AppImage scan).
    std::shared_ptr<const PackageDatabase> packages;
};

/// The applications of the desktop entry folders, in folder order, less the protected ones (Korvel's own).
/// Which package owns an entry comes from the package database, read once by the procedure.
class ApplicationScanProcedure : public OutputGroupProcedure<ApplicationScanResult> {
public:
    static std::shared_ptr<ApplicationScanProcedure> make(const UninstallLocations& locations);
    /// Entry file names never offered for removal.
    static const std::vector<std::string>& protectedApps();
    void store(ApplicationScanResult result) { setOutput(std::move(result)); }
};

/// The AppImages kept in the user's folders, up to five levels below each.
class OtherApplicationsScanProcedure : public OutputGroupProcedure<ApplicationScanResult> {
public:
    static std::shared_ptr<OtherApplicationsScanProcedure> make(const UninstallLocations& locations);
    void store(ApplicationScanResult result) { setOutput(std::move(result)); }
};

struct BundleScanResult {
    std::int64_t size = 0;
    /// The applications (desktop entries) found inside an install folder.
    std::vector<BundleInfo> childApplications;
};

/// The size of an application's first binary: a folder walked whole (links counted as themselves), a file by
/// its own size; and the desktop entries inside such a folder.
class BundleScanProcedure : public OutputGroupProcedure<BundleScanResult> {
public:
    static std::shared_ptr<BundleScanProcedure> make(const std::string& url);
    void store(BundleScanResult result) { setOutput(std::move(result)); }
};

/// The icons (names from the entries) of up to 70 visible applications of the entry folders, in folder order,
/// one per identifier, for the intro page's icon wall.
class ApplicationIconsScanProcedure : public OutputGroupProcedure<std::vector<std::string>> {
public:
    static constexpr std::size_t kMaximumIcons = 70;
    static std::shared_ptr<ApplicationIconsScanProcedure> make(const std::vector<std::filesystem::path>& folders);
    void store(std::vector<std::string> icons) { setOutput(std::move(icons)); }
};

}  // namespace korvel
