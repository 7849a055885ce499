#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Services/ServiceManager/ServiceRegistrar.hpp"

namespace platform {

/// A program started at login through an XDG autostart entry of the user's own
/// ($XDG_CONFIG_HOME/autostart/<entryName>, else ~/.config/autostart/<entryName>), as a ServiceRegistrar:
/// - notFound: the program's executable does not exist (or is not executable);
/// - enabled: our entry is there, switched on (no "Hidden=true", no "X-GNOME-Autostart-enabled=false") and
///   runs this executable;
/// - notRegistered: otherwise (no entry, one switched off, or one that runs another file, as after a move).
/// Registering writes the entry whole (atomically; the folder is made when missing); unregistering removes it.
/// requiresApproval never occurs. Only the one file named `entryName` is ever written or removed.
class AutostartLoginItem final : public ServiceRegistrar {
public:
    struct Options {
        std::filesystem::path executable;        // absolute path of the installed program
        std::vector<std::string> arguments;      // after the program on the Exec line
        std::string entryName;                   // "org.brenlow.KorvelMonitor.desktop"
        std::string displayName;                 // Name=
        std::string icon;                        // Icon=, none when empty
        std::filesystem::path autostartFolder;   // empty: the user's (XDG_CONFIG_HOME honoured)
    };

    explicit AutostartLoginItem(Options options);

    /// $XDG_CONFIG_HOME/autostart when that variable is an absolute path, else ~/.config/autostart.
    static std::filesystem::path userAutostartFolder();

    std::string serviceName() const override { return options_.entryName; }
    ServiceStatus status() override;
    /// Throws ServiceManagerError: notFound without the executable, launchFailed when the path cannot be written
    /// in an entry, operationFailed when the file cannot be written.
    void registerService() override;
    /// Throws ServiceManagerError(operationFailed) when the entry exists and cannot be removed.
    void unregisterService() override;

    std::filesystem::path entryPath() const { return options_.autostartFolder / options_.entryName; }
    /// The whole text registerService writes.
    std::string entryText() const;

private:
    Options options_;
};

}  // namespace platform
