#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "Platform/IPC/PeerRequirement.hpp"

namespace korvel {

/// Who may talk to the daemon, in terms Linux can check: each program of ours is its executable in the programs'
/// folder of the daemon's layout (`<prefix>/bin` for an installed daemon in `<prefix>/libexec/korvel`, the daemon's
/// own folder in the build tree; platform::InstallLayout).
///
/// - system mode (root daemon): the "same team" is an installed executable (root-owned, writable by nobody else,
///   in root-owned folders);
/// - user mode: the same user, running an executable of the same build tree (the folder above the programs').
class DaemonPeerPolicy {
public:
    enum class Mode { system, user };

    /// `programFolder` holds korvel and korvel-monitor. `programPaths` replaces the executable of a
    /// program ("korvel", "korvel-monitor") for tests; only in user mode, and only with paths inside the build
    /// tree. Throws IPCError(misconfigured) otherwise.
    DaemonPeerPolicy(Mode mode, std::filesystem::path programFolder,
                     std::map<std::string, std::filesystem::path> programPaths = {});

    /// The programs' folder of the running daemon's layout.
    static std::filesystem::path runningProgramFolder();

    Mode mode() const { return mode_; }
    const std::filesystem::path& programFolder() const { return programFolder_; }
    /// User mode: the build tree (or install prefix) every accepted executable lies in; the daemon's own
    /// executable too, in `<prefix>/libexec/korvel`.
    std::filesystem::path treeRoot() const { return programFolder_.parent_path(); }

    /// The executable of one of our programs by its file name.
    std::filesystem::path executableOf(const std::string& programName) const;

    /// The requirement shared by every client of the daemon (and by the daemon, for its clients).
    platform::ipc::PeerRequirement sameTeam() const;
    /// The client runs the program with this bundle identifier (release or debug form). Throws
    /// IPCError(misconfigured) "Invalid client requirement: identifier \"<identifier>\"" for an identifier that
    /// names none of our programs.
    platform::ipc::PeerRequirement program(std::string_view bundleIdentifier) const;

private:
    Mode mode_;
    std::filesystem::path programFolder_;
    std::map<std::string, std::filesystem::path> programPaths_;
};

}  // namespace korvel
