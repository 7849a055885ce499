/*
 * Finds one user's running monitors by walking a /proc tree, and tells why one of them is not the
 * expected program. Each numeric folder goes through the same read twice with a process handle
 * opened in between, and the entry is kept only when both reads agree. Processes may end during
 * the walk, so a missing file, link or handle just drops that process. Judging staleness is a
 * separate step, which compares a found entry with a path and a file identity handed in by the
 * caller.
 */
#include "Korvel/New/MonitorBridge/MonitorProcesses.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>

namespace korvel {

namespace {

constexpr std::string_view kDeletedMark = " (deleted)";

// Owns the descriptor and closes it when destroyed, so one fd must not be given to two of these.
class Pidfd final : public ProcessHandle {
public:
    explicit Pidfd(int fd) : fd_(fd) {}
    ~Pidfd() override { ::close(fd_); }
    bool signal(int signalNumber) override {
        return ::syscall(SYS_pidfd_send_signal, fd_, signalNumber, nullptr, 0) == 0;
    }
    bool hasExited() override {
        // The zero timeout makes this a check that returns at once; a failed poll gives -1 and
        // counts as not exited.
        pollfd entry{fd_, POLLIN, 0};
        return ::poll(&entry, 1, 0) > 0;  // a pidfd reads as ready once its process has ended
    }
    int exitDescriptor() const override { return fd_; }

private:
    int fd_;
};

// The whole name must be a positive number within pid_t: "1234" gives 1234, while "self", "12a"
// and "0" give none.
std::optional<pid_t> pidOf(const std::string& name) {
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (ec != std::errc{} || end != name.data() + name.size() || pid <= 0) return std::nullopt;
    return pid;
}

/// Real and effective uid from a status file ("Uid:\treal\teffective\tsaved\tfs").
std::optional<std::pair<uid_t, uid_t>> uidsOf(const std::filesystem::path& status) {
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Uid:", 0) != 0) continue;
        std::istringstream fields(line.substr(4));
        long long real = -1, effective = -1;
        if (!(fields >> real >> effective) || real < 0 || effective < 0) return std::nullopt;
        return std::pair{uid_t(real), uid_t(effective)};
    }
    return std::nullopt;
}

std::optional<std::string> linkTarget(const std::filesystem::path& link) {
    std::error_code error;
    auto target = std::filesystem::read_symlink(link, error);
    if (error) return std::nullopt;
    return target.string();
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

std::shared_ptr<ProcessHandle> openPidfd(pid_t pid) {
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd < 0) return nullptr;
    return std::make_shared<Pidfd>(int(fd));
}

MonitorProcessTable MonitorProcessTable::forCurrentUser() {
    Options options;
    options.uid = ::getuid();
    options.session = platform::ProcessSession::current();
    return MonitorProcessTable(std::move(options));
}

std::optional<RunningMonitor> MonitorProcessTable::read(pid_t pid) const {
    const auto folder = options_.procRoot / std::to_string(pid);
    const auto uids = uidsOf(folder / "status");
    // Both must match: a set-uid program the user started keeps the user's real uid but runs under
    // another effective one.
    if (!uids || uids->first != options_.uid || uids->second != options_.uid) return std::nullopt;
    auto target = linkTarget(folder / "exe");
    if (!target) return std::nullopt;
    RunningMonitor monitor;
    monitor.pid = pid;
    // The mark's 10 characters are cut before the name is compared: "/opt/korvel-monitor
    // (deleted)" becomes "/opt/korvel-monitor", whose file name can then match.
    if (target->size() > kDeletedMark.size() && target->ends_with(kDeletedMark)) {
        monitor.executableDeleted = true;
        target->resize(target->size() - kDeletedMark.size());
    }
    monitor.executable = *target;
    if (monitor.executable.filename() != options_.executableName) return std::nullopt;
    if (options_.session &&
        !options_.session->contains(platform::ProcessSession::of(pid, options_.procRoot, options_.loginSessionOf)))
        return std::nullopt;
    // stat follows the kernel's link to the file the process runs, even one deleted since.
    monitor.runningFile = fileIdentity(folder / "exe");
    return monitor;
}

std::vector<RunningMonitor> MonitorProcessTable::runningMonitors() const {
    std::vector<RunningMonitor> monitors;
    std::error_code error;
    // With the error argument, a root that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(options_.procRoot, error)) {
        const auto pid = pidOf(entry.path().filename().string());
        if (!pid) continue;
        const auto first = read(*pid);
        if (!first) continue;
        auto handle = options_.openHandle ? options_.openHandle(*pid) : nullptr;
        if (!handle) continue;
        auto second = read(*pid);
        // If pid 500 ended after the first read and was reused before the handle was opened, the
        // second read sees the newcomer, and a different path or file drops it.
        if (!second || second->executable != first->executable || second->runningFile != first->runningFile) continue;
        second->handle = std::move(handle);
        monitors.push_back(std::move(*second));
    }
    return monitors;
}

std::optional<std::string> invalidMonitorReason(const RunningMonitor& monitor, const std::filesystem::path& expected,
                                                const std::optional<FileIdentity>& expectedFile) {
    const std::string prefix = "Monitor " + std::to_string(monitor.pid);
    // Normalising works on the text alone: "/opt/a/../b" equals "/opt/b", but symbolic links are
    // not resolved.
    if (monitor.executable.lexically_normal() != expected.lexically_normal())
        return prefix + " has wrong executable: " + monitor.executable.string() + " != " + expected.string();
    if (monitor.executableDeleted) return prefix + " is stale: its executable was deleted or replaced after launch";
    // An identity missing on either side counts as stale, since a match cannot be shown.
    if (!monitor.runningFile || !expectedFile || *monitor.runningFile != *expectedFile)
        return prefix + " is stale: it runs another file than " + expected.string();
    return std::nullopt;
}

}  // namespace korvel
