/*
 * Picks the release or debug form of each program and service name. Most functions take the build
 * kind as a flag and pass a pair of constants to choose, so a caller can ask for either form,
 * whichever build it runs in. daemonMachServiceName supplies the flag itself from isDebugBuild.
 */
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"

#include "BrenlowFoundation/Bundle/BuildConfiguration.hpp"

namespace korvel::MonitorAppIdentity {

namespace {

// The release text comes first, although the flag asks about debug. Both have the same type, so a
// swapped pair would still compile.
std::string choose(bool isDebug, std::string_view release, std::string_view debug) {
    return std::string(isDebug ? debug : release);
}

}  // namespace

bool isDebugBuild() { return brenlow::BuildConfiguration::current == brenlow::BuildConfiguration::_debug; }

std::string mainAppBundleIdentifier(bool isDebug) {
    return choose(isDebug, mainAppReleaseIdentifier, mainAppDebugIdentifier);
}

std::string monitorBundleIdentifier(bool isDebug) {
    return choose(isDebug, monitorReleaseIdentifier, monitorDebugIdentifier);
}

std::string daemonMachServiceIdentifier(bool isDebug) {
    return choose(isDebug, daemonReleaseMachService, daemonDebugMachService);
}

std::string statsMachServiceIdentifier(bool isDebug) {
    // Needs two full constants: the debug mark sits before the last part of the name, so appending
    // debugSuffix would give another name.
    return choose(isDebug, statsReleaseMachService, statsDebugMachService);
}

std::string daemonBundleIdentifier(bool isDebug) {
    return choose(isDebug, daemonReleaseBundleIdentifier, daemonDebugBundleIdentifier);
}

std::string legacyHelperIdentifier(bool isDebug) {
    return choose(isDebug, legacyHelperReleaseIdentifier, legacyHelperDebugIdentifier);
}

std::string legacyDaemonIdentifier(bool isDebug) {
    // Differs from daemonBundleIdentifier in its first component alone, so the two are easily
    // confused.
    return choose(isDebug, legacyDaemonReleaseIdentifier, legacyDaemonDebugIdentifier);
}

std::string debugSuffix(bool isDebug) { return isDebug ? "-debug" : ""; }

std::string monitorAppName(bool isDebug) { return std::string(monitorReleaseAppName) + debugSuffix(isDebug); }

std::string daemonMachServiceName() { return daemonMachServiceIdentifier(isDebugBuild()); }

}  // namespace korvel::MonitorAppIdentity
