#pragma once

#include <array>
#include <string>
#include <vector>

namespace korvel {

/// Where an earlier generation of the product installed itself system-wide: a copy of the menu-bar monitor
/// with its own login item, daemons under older labels and a privileged helper tool. Each identifier comes in a
/// release and a debug form (the debug one ends in "-debug").
///
/// | # | item                                   | path                                                  |
/// |---|----------------------------------------|-------------------------------------------------------|
/// | 1 | the old monitor's install folder       | /opt/Korvel/KorvelMonitor.app                         |
/// | 2 | its system-wide login item             | /etc/xdg/autostart/org.brenlow.KorvelMonitor.desktop  |
/// | 3 | the old daemon's folder (no debug form) | /opt/Korvel/KorvelDaemon                             |
/// | 4 | the old daemon's unit                  | /etc/systemd/system/org.brenlow.KorvelDaemon.service  |
/// | 5 | the privileged helper tool             | /usr/local/libexec/org.brenlow.KorvelHelper           |
/// | 6 | the helper's unit                      | /etc/systemd/system/org.brenlow.KorvelHelper.service  |
namespace LegacyInstall {

inline constexpr const char* installFolder = "/opt/Korvel";

/// The old monitor's program name: "KorvelMonitor", or "KorvelMonitor-debug".
std::string monitorName(bool debug);
/// The six paths of one build, in the order of the table (the clean-up's order).
std::array<std::string, 6> paths(bool debug);
/// What the deletion guard accepts for the reason legacyMigration: both forms of the six paths, and the daemon
/// folder's debug form.
std::vector<std::string> migrationPaths();
/// The user unit that the session's autostart generator makes of the login item (path 2).
std::string monitorAutostartUnit(bool debug);

}  // namespace LegacyInstall
}  // namespace korvel
