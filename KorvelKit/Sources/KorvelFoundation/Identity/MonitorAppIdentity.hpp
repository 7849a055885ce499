#pragma once

#include <string>
#include <string_view>

namespace korvel::MonitorAppIdentity {

// The names by which the three programs find and recognise one another, each in a release and a debug form.
// On Linux the two service names name the daemon's sockets; the executables keep their own Linux names.

inline constexpr std::string_view mainAppReleaseIdentifier = "org.brenlow.Korvel";
inline constexpr std::string_view mainAppDebugIdentifier = "org.brenlow.Korvel-debug";
inline constexpr std::string_view monitorReleaseIdentifier = "org.brenlow.KorvelMonitor";
inline constexpr std::string_view monitorDebugIdentifier = "org.brenlow.KorvelMonitor-debug";
inline constexpr std::string_view daemonReleaseMachService = "org.brenlow.Korvel.Daemon";
inline constexpr std::string_view daemonDebugMachService = "org.brenlow.Korvel.Daemon-debug";
// The statistics service is the privileged one followed by ".stats", so the debug form has "-debug" inside.
inline constexpr std::string_view statsReleaseMachService = "org.brenlow.Korvel.Daemon.stats";
inline constexpr std::string_view statsDebugMachService = "org.brenlow.Korvel.Daemon-debug.stats";
// Earlier generations, named only so that their leftovers can be found and removed.
inline constexpr std::string_view daemonReleaseBundleIdentifier = "org.brenlow.KorvelDaemon";
inline constexpr std::string_view daemonDebugBundleIdentifier = "org.brenlow.KorvelDaemon-debug";
inline constexpr std::string_view legacyHelperReleaseIdentifier = "org.brenlow.KorvelHelper";
inline constexpr std::string_view legacyHelperDebugIdentifier = "org.brenlow.KorvelHelper-debug";
inline constexpr std::string_view legacyDaemonReleaseIdentifier = "com.brenlow.KorvelDaemon";
inline constexpr std::string_view legacyDaemonDebugIdentifier = "com.brenlow.KorvelDaemon-debug";
inline constexpr std::string_view monitorReleaseAppName = "Korvel Monitor";

// True in a debug build (the build configuration of the program).
bool isDebugBuild();

std::string mainAppBundleIdentifier(bool isDebug);
std::string monitorBundleIdentifier(bool isDebug);
std::string daemonMachServiceIdentifier(bool isDebug);
std::string statsMachServiceIdentifier(bool isDebug);
std::string daemonBundleIdentifier(bool isDebug);
std::string legacyHelperIdentifier(bool isDebug);
std::string legacyDaemonIdentifier(bool isDebug);
// "Korvel Monitor" or "Korvel Monitor-debug" (no blank before the suffix).
std::string monitorAppName(bool isDebug);
// "-debug" or the empty text.
std::string debugSuffix(bool isDebug);

// The privileged service name of this build: a debug client talks to the debug daemon.
std::string daemonMachServiceName();

}  // namespace korvel::MonitorAppIdentity
