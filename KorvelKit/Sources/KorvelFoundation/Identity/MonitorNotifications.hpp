#pragma once

#include <string_view>

namespace korvel::MonitorNotifications {

// The notifications Korvel sends to KorvelMonitor; one form for every build. On Linux they travel as signals
// on the user's session bus, which only that user's programs can reach.

// Korvel asks KorvelMonitor to quit.
inline constexpr std::string_view quit = "org.brenlow.KorvelMonitor.quit";
// Korvel has written new configuration files and KorvelMonitor reloads them.
inline constexpr std::string_view configurationChanged = "org.brenlow.KorvelMonitor.configurationChanged";
// The user chose another theme in Korvel's settings; KorvelMonitor reads Korvel's "settingsTheme" again.
inline constexpr std::string_view appearanceChanged = "org.brenlow.KorvelMonitor.appearanceChanged";

}  // namespace korvel::MonitorNotifications
