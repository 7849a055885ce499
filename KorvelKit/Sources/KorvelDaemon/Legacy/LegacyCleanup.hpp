#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "KorvelDaemon/Legacy/LegacyProcessTerminator.hpp"
#include "KorvelDaemon/Privileged/PrivilegedCaller.hpp"
#include "Platform/Services/LaunchControl/LaunchControl.hpp"

namespace korvel {

/// The "uninstallLegacyFiles" route: removes what an earlier system-wide install left (LegacyInstall): stops its
/// daemons' units, ends its running monitor, stops the monitor's login item in the caller's session and deletes
/// its six paths. Only for an administrator (asked without interaction: Korvel calls this on its own at each
/// start); for anyone else it logs why and does nothing. Every failure is logged and passed over; it never
/// throws.
class LegacyCleanup {
public:
    struct Options {
        std::filesystem::path root{"/"};
        platform::LaunchControl control;
        LegacyProcessTerminator::Options processes;
        bool debugBuild = false;
    };

    explicit LegacyCleanup(Options options);

    void handleUninstallLegacyFiles(PrivilegedCaller& caller) const;

private:
    void bootoutSystemService(const std::string& label) const;
    void killApp(const std::string& name, const std::filesystem::path& folder) const;
    bool run(const platform::LaunchDomain& domain, const std::vector<std::string>& arguments) const;
    bool deleteLegacyItem(const std::string& path) const;
    std::filesystem::path onDisk(const std::string& path) const;

    Options options_;
};

}  // namespace korvel
