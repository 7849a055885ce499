#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Korvel/Modules/Clean/Scanner/ApplicationBundle.hpp"
#include "Korvel/Modules/Clean/Scanner/CleanScanItem.hpp"
#include "Korvel/Procedures/GroupProcedure.hpp"

namespace korvel {

/// Finds the installed applications: the desktop entries of the application folders (XDG data folders,
/// including the Flatpak and Snap exports), in folder order. An entry that cannot be read is skipped.
class ApplicationBundleScanProcedure : public OutputGroupProcedure<std::vector<ApplicationBundlePtr>> {
public:
    /// `folders` none: desktopApplicationFolders().
    static std::shared_ptr<ApplicationBundleScanProcedure> make(
        std::optional<std::vector<std::filesystem::path>> folders = std::nullopt);
    void store(std::vector<ApplicationBundlePtr> bundles) { setOutput(std::move(bundles)); }
};

/// Lists entries of one or more folders and turns each into a CleanScanItem, attributed to an application
/// where the entry's name shows it: the first application whose identifier is contained in the name, else the
/// first whose name is, else the first whose program name is (exact, case-sensitive containment; an empty text
/// is contained in nothing; a launcher's name is no program name, see BundleInfo). An attributed item is named
/// for the application and the kind of file ("<application> Caches", "<application> Logs") with the
/// application's icon; when one application has several items, each name ends in the item's path below its
/// folder ("Viewer Caches (org.example.Viewer)"), so that the rows are told apart.
class CleanMatchingScanProcedure : public OutputGroupProcedure<std::vector<CleanScanItemPtr>> {
public:
    /// What the listed files are, for the names of attributed items.
    enum class Kind { caches, logs };

    struct Location {
        std::string folder;
        int depthLimit = 1;
        /// Which entries become items; none: every entry directly inside the folder.
        std::function<bool(const FileNode&)> keep;
        /// The text matched against the applications; none: the entry's file name.
        std::function<std::string(const FileNode&)> attributionName;
    };

    /// The entries directly inside `folder`, files and folders alike.
    static std::shared_ptr<CleanMatchingScanProcedure> make(std::string folder,
                                                            std::vector<ApplicationBundlePtr> applications,
                                                            Kind kind = Kind::caches);
    static std::shared_ptr<CleanMatchingScanProcedure> make(std::vector<Location> locations,
                                                            std::vector<ApplicationBundlePtr> applications,
                                                            Kind kind = Kind::caches);
    void store(std::vector<CleanScanItemPtr> items) { setOutput(std::move(items)); }

    /// The application an entry name is attributed to, or none.
    static ApplicationBundlePtr match(const std::string& name, const std::vector<ApplicationBundlePtr>& applications);
};

}  // namespace korvel
