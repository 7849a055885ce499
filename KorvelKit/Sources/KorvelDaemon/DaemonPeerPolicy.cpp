/*
 * Translates the daemon's mode and program folder into the requirements a connecting peer must
 * meet. The constructor refuses replaced program paths that do not fit the mode or the build tree,
 * so the later methods can use them without checking again. A bundle identifier is mapped to a
 * program name, then to an executable path, and that path becomes the requirement.
 */
#include "KorvelDaemon/DaemonPeerPolicy.hpp"

#include <unistd.h>

#include <system_error>

#include "Platform/Core/InstallLayout.hpp"
#include "Platform/IPC/IPCError.hpp"

namespace korvel {

namespace {

using platform::ipc::IPCError;
using platform::ipc::IPCErrorCode;
using platform::ipc::PeerRequirement;

struct ProgramIdentity {
    std::string_view bundleIdentifier;
    std::string_view executableName;
};

// Our programs that may be clients, by bundle identifier (the debug forms append "-debug").
constexpr ProgramIdentity kClientPrograms[] = {
    {"org.brenlow.Korvel", "korvel"},
    {"org.brenlow.KorvelMonitor", "korvel-monitor"},
};

// Compares the texts of the paths, step by step. Inside "/b", "/b/bin/korvel" becomes "bin/korvel"
// and passes; "/b-old/korvel" becomes "../b-old/korvel" and fails, though a plain prefix test
// would take it. The folder itself (".") does not count as inside.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const std::filesystem::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

}  // namespace

DaemonPeerPolicy::DaemonPeerPolicy(Mode mode, std::filesystem::path programFolder,
                                   std::map<std::string, std::filesystem::path> programPaths)
    : mode_(mode), programFolder_(std::move(programFolder)), programPaths_(std::move(programPaths)) {
    if (!programPaths_.empty() && mode_ != Mode::user)
        throw IPCError(IPCErrorCode::misconfigured, "program paths can only be replaced in user mode");
    // treeRoot() depends on programFolder_, which the initializer list has already set.
    for (const auto& [name, path] : programPaths_)
        if (!isInside(path, treeRoot()))
            throw IPCError(IPCErrorCode::misconfigured,
                           "the executable for " + name + ", " + path.string() + ", is outside " + treeRoot().string());
}

std::filesystem::path DaemonPeerPolicy::runningProgramFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // The error_code form of read_symlink lets a failure leave as the IPCError callers expect, not
    // as a filesystem_error.
    if (error) throw IPCError(IPCErrorCode::misconfigured, "cannot find the daemon's own executable: " + error.message());
    return platform::InstallLayout::forExecutable(self).programs;
}

std::filesystem::path DaemonPeerPolicy::executableOf(const std::string& programName) const {
    // A replaced path wins over the program folder. An unknown name is not refused here but simply
    // appended to the folder.
    if (const auto replaced = programPaths_.find(programName); replaced != programPaths_.end()) return replaced->second;
    return programFolder_ / programName;
}

PeerRequirement DaemonPeerPolicy::sameTeam() const {
    if (mode_ == Mode::system) return PeerRequirement::trustedExecutable();
    return PeerRequirement::user(::geteuid()) && PeerRequirement::executableInside(treeRoot());
}

PeerRequirement DaemonPeerPolicy::program(std::string_view bundleIdentifier) const {
    for (const ProgramIdentity& identity : kClientPrograms) {
        const bool release = bundleIdentifier == identity.bundleIdentifier;
        // The length test comes first because substr throws when its start lies past the end.
        // "-debug" has 6 characters, so "org.brenlow.Korvel" (18) matches only a text of 24. Both
        // forms lead to the same executable.
        const bool debug = bundleIdentifier.size() == identity.bundleIdentifier.size() + 6 &&
                           bundleIdentifier.substr(0, identity.bundleIdentifier.size()) == identity.bundleIdentifier &&
                           bundleIdentifier.substr(identity.bundleIdentifier.size()) == "-debug";
        if (release || debug) return PeerRequirement::executable(executableOf(std::string(identity.executableName)));
    }
    throw IPCError(IPCErrorCode::misconfigured,
                   "Invalid client requirement: identifier \"" + std::string(bundleIdentifier) + "\"");
}

}  // namespace korvel
