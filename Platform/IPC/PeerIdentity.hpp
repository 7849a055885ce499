#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace platform::ipc {

/// The executable a peer process runs, as the kernel reports it.
struct PeerExecutable {
    std::string path;  // the link text of /proc/PID/exe; ends in " (deleted)" once the file was replaced
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const PeerExecutable&) const = default;
};

/// Who is at the other end of a connection: the kernel's credentials of the peer and the executable its process
/// runs. The executable is absent when it cannot be read, as for a root process seen by an unprivileged one.
struct PeerIdentity {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    std::optional<PeerExecutable> executable;

    bool operator==(const PeerIdentity&) const = default;

    /// "pid 42, uid 1000, /usr/bin/korvel" for log lines.
    std::string description() const;
};

/// The executable that process `pid` runs now, read through one descriptor of /proc/PID; none when the process
/// has ended or cannot be looked at. For peers known only by pid (a bus connection's process), where nothing
/// pins the process: the caller decides what a pid reused meanwhile may cost.
std::optional<PeerExecutable> readProcessExecutable(pid_t pid);

/// Clock ticks since boot, the unit of a process's start time in /proc/PID/stat.
std::uint64_t bootClockTicks();

/// Reads the identity of the peer of a connected Unix socket: SO_PEERCRED, then the peer's executable through
/// /proc/PID. `notStartedAfter` is a moment (in bootClockTicks) at which the peer was certainly connected, taken
/// right after accept() or connect(): a process with that pid that started later has reused the pid of a peer
/// that already ended, and is refused. With SO_PEERPIDFD (Linux 6.5) the process is pinned exactly. Throws
/// IPCError(insecure) when the credentials cannot be read or the peer cannot be pinned.
PeerIdentity readPeerIdentity(int socketFd, std::uint64_t notStartedAfter);

}  // namespace platform::ipc
