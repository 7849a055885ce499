#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "Korvel/Modules/Uninstall/Applications/ApplicationResourceGroup.hpp"
#include "Korvel/Modules/Uninstall/Applications/UninstallLocations.hpp"
#include "Korvel/Procedures/GroupProcedure.hpp"

namespace korvel {

/// A folder where applications leave files, how deep it is listed, and the category its files get.
struct SupportFileLocation {
    std::filesystem::path folder;
    int depth = 1;
    ApplicationResourceGroup::Category category;
    /// Which listed entries are candidates; none: all.
    std::function<bool(const FileNode&)> keep;
};

/// The support-file folders of Linux, in table order:
///
/// | folder | depth | category |
/// |---|---|---|
/// | $XDG_CONFIG_HOME (not the autostart entries) | 2 | preferences |
/// | $XDG_STATE_HOME | 1 | supportFiles |
/// | ~/.var/app (Flatpak data) | 1 | containers |
/// | ~/snap (Snap data) | 1 | containers |
/// | $XDG_DATA_HOME | 1 | supportFiles |
/// | the hidden entries of the home (not the XDG folders) | 1 | supportFiles |
/// | $XDG_CACHE_HOME | 1 | caches |
/// | /var/log | 2 | logs |
/// | /var/crash | 1 | logs |
/// | $XDG_CONFIG_HOME/autostart, $XDG_CONFIG_HOME/systemd/user | 1 | loginItems |
/// | the browsers' native messaging hosts (~/.mozilla, $XDG_CONFIG_HOME/{google-chrome,chromium}) | 1 | plugins |
/// | ~/.local/bin | 1 | helperTools |
/// | /opt | 1 | other |
///
/// The system's own folders (/etc, /usr) belong to its packages and are not listed.
std::vector<SupportFileLocation> supportFileLocations(const UninstallLocations& locations);

/// The candidates of one scan: one list of nodes per location, filled once and then only read.
class ApplicationSupportFiles {
public:
    explicit ApplicationSupportFiles(std::vector<ApplicationResourceGroup::Category> categories = {})
        : categories(std::move(categories)), lists(this->categories.size()) {}
    std::vector<ApplicationResourceGroup::Category> categories;
    std::vector<std::vector<FileNodePtr>> lists;
    /// The nodes of every location of the category, in location order.
    std::vector<FileNodePtr> candidates(ApplicationResourceGroup::Category category) const;
};
using ApplicationSupportFilesPtr = std::shared_ptr<ApplicationSupportFiles>;

/// Lists every location once, all at the same time, links as themselves and never entered, bundles closed. A
/// missing folder gives an empty list; the record is always published.
class SupportFilesScanProcedure : public OutputGroupProcedure<ApplicationSupportFilesPtr> {
public:
    static std::shared_ptr<SupportFilesScanProcedure> make(std::vector<SupportFileLocation> locations);
    void store(ApplicationSupportFilesPtr files) { setOutput(std::move(files)); }
};

}  // namespace korvel
