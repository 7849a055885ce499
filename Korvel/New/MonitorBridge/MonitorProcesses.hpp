#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Core/ProcessSession.hpp"

namespace korvel {

/// Which file a path or a running program is: two programs run the same file only when both match.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

/// A handle on one process that survives the reuse of its pid: signals reach that process or nobody.
class ProcessHandle {
public:
    virtual ~ProcessHandle() = default;
    /// False when the signal could not be sent (the process is gone, or not ours).
    virtual bool signal(int signalNumber) = 0;
    virtual bool hasExited() = 0;
    /// A descriptor that reads as ready once the process has ended (its pidfd); -1 when there is none.
    virtual int exitDescriptor() const { return -1; }
};
/// The kernel's process file descriptor (pidfd); none when the process is gone or pidfds are not available.
std::shared_ptr<ProcessHandle> openPidfd(pid_t pid);

/// A KorvelMonitor process of this user, as /proc shows it.
struct RunningMonitor {
    pid_t pid = 0;
    std::filesystem::path executable;         // the link's target, without the kernel's " (deleted)" mark
    bool executableDeleted = false;           // the file it runs was removed or replaced on disk
    std::optional<FileIdentity> runningFile;  // the file the process runs (even when deleted)
    std::shared_ptr<ProcessHandle> handle;
};

/// Lists the processes of one user whose executable file is called `executableName`, from a /proc tree. A
/// process is taken by the path of its executable, never by the name it gives itself, and only when both its
/// real and effective uid are `uid` and, with a `session`, when it runs in that session (the user's monitors of
/// other sessions are theirs: never counted, stopped or replaced from here). Each comes with a handle opened before its identity is read a second time,
/// so the handle is known to hold that process and not one that took its pid in between.
class MonitorProcessTable {
public:
    struct Options {
        std::filesystem::path procRoot = "/proc";
        uid_t uid = 0;
        std::string executableName = "korvel-monitor";
        std::function<std::shared_ptr<ProcessHandle>(pid_t)> openHandle = openPidfd;
        std::optional<platform::ProcessSession> session;  // none: every session of the user
        platform::ProcessSession::LoginSessionLookup loginSessionOf = platform::ProcessSession::logindSessionOf;
    };
    explicit MonitorProcessTable(Options options) : options_(std::move(options)) {}
    /// This user's processes of this session on the real /proc.
    static MonitorProcessTable forCurrentUser();

    std::vector<RunningMonitor> runningMonitors() const;

private:
    std::optional<RunningMonitor> read(pid_t pid) const;
    Options options_;
};

/// Why a running monitor is not the current one at `expected` (none: it is): another path, a deleted or
/// replaced executable, or another file than the one at `expected` now. A package update keeps the files'
/// modification times, so the device and inode decide, not dates.
std::optional<std::string> invalidMonitorReason(const RunningMonitor& monitor, const std::filesystem::path& expected,
                                                const std::optional<FileIdentity>& expectedFile);

}  // namespace korvel
