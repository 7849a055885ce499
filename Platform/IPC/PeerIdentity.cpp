#include "Platform/IPC/PeerIdentity.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "Platform/Core/UniqueFd.hpp"
#include "Platform/IPC/IPCError.hpp"

#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace platform::ipc {

namespace {

[[noreturn]] void refuse(const std::string& why) {
    throw IPCError(IPCErrorCode::insecure, why);
}

std::string systemError(int error) {
    return std::strerror(error);
}

std::optional<std::string> readSmallFileAt(int directoryFd, const char* name) {
    UniqueFd fd(::openat(directoryFd, name, O_RDONLY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    std::string text;
    char buffer[1024];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
        if (text.size() > 64 * 1024) return std::nullopt;
    }
    return text;
}

// Field 22 of /proc/PID/stat. The command name (field 2) may hold spaces and parentheses, so fields are
// counted from the last ')'.
std::optional<std::uint64_t> startTimeAt(int processFd) {
    const std::optional<std::string> stat = readSmallFileAt(processFd, "stat");
    if (!stat) return std::nullopt;
    const std::size_t close = stat->rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::string_view rest = std::string_view(*stat).substr(close + 1);
    // rest begins with " S ..." : field 3 is the state; the start time is field 22.
    int field = 2;
    std::size_t position = 0;
    while (position < rest.size()) {
        while (position < rest.size() && rest[position] == ' ') ++position;
        const std::size_t end = rest.find(' ', position);
        const std::string_view token = rest.substr(position, end == std::string_view::npos ? rest.size() - position
                                                                                           : end - position);
        ++field;
        if (field == 22) {
            std::uint64_t value = 0;
            const auto [pointer, error] = std::from_chars(token.data(), token.data() + token.size(), value);
            if (error != std::errc() || pointer != token.data() + token.size()) return std::nullopt;
            return value;
        }
        if (end == std::string_view::npos) break;
        position = end + 1;
    }
    return std::nullopt;
}

std::optional<PeerExecutable> executableAt(int processFd) {
    struct stat info {};
    if (::fstatat(processFd, "exe", &info, 0) != 0) return std::nullopt;
    char link[4096];
    const ssize_t length = ::readlinkat(processFd, "exe", link, sizeof link - 1);
    if (length <= 0) return std::nullopt;
    return PeerExecutable{std::string(link, static_cast<std::size_t>(length)), info.st_dev, info.st_ino};
}

// True while the pidfd's process has not ended; EPERM (a root peer seen by a user) still means it exists.
bool pidfdAlive(int pidfd) {
    if (::syscall(SYS_pidfd_send_signal, pidfd, 0, nullptr, 0) == 0) return true;
    return errno == EPERM;
}

}  // namespace

std::string PeerIdentity::description() const {
    std::string text = "pid " + std::to_string(pid) + ", uid " + std::to_string(uid) + ", ";
    text += executable ? executable->path : std::string("executable unknown");
    return text;
}

std::optional<PeerExecutable> readProcessExecutable(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    const std::string procPath = "/proc/" + std::to_string(pid);
    UniqueFd process(::open(procPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!process) return std::nullopt;
    return executableAt(process.get());
}

std::uint64_t bootClockTicks() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const auto ticksPerSecond = static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
    return static_cast<std::uint64_t>(now.tv_sec) * ticksPerSecond +
           static_cast<std::uint64_t>(now.tv_nsec) * ticksPerSecond / 1'000'000'000u;
}

PeerIdentity readPeerIdentity(int socketFd, std::uint64_t notStartedAfter) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        refuse("cannot read the peer's credentials: " + systemError(errno));
    // A peer in another pid namespace shows as pid 0; its process cannot be looked at.
    if (credentials.pid <= 0) refuse("the peer's process is not visible");

    PeerIdentity identity;
    identity.pid = credentials.pid;
    identity.uid = credentials.uid;
    identity.gid = credentials.gid;

    int rawPidfd = -1;
    socklen_t pidfdLength = sizeof rawPidfd;
    UniqueFd pidfd;
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERPIDFD, &rawPidfd, &pidfdLength) == 0) pidfd.reset(rawPidfd);

    // Everything below is read through one descriptor of /proc/PID, which keeps referring to the process it was
    // opened for; a process that reused the pid afterwards is never looked at.
    const std::string procPath = "/proc/" + std::to_string(identity.pid);
    UniqueFd process(::open(procPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!process) refuse("the peer's process " + std::to_string(identity.pid) + " has ended");
    if (pidfd && !pidfdAlive(pidfd.get())) refuse("the peer's process has ended");

    const std::optional<std::uint64_t> startTime = startTimeAt(process.get());
    if (!startTime) refuse("cannot read the start time of the peer's process " + std::to_string(identity.pid));
    if (*startTime > notStartedAfter) refuse("the peer's pid " + std::to_string(identity.pid) + " was reused");

    identity.executable = executableAt(process.get());

    // The process may have ended while it was read: then the reads above may describe nothing.
    if (pidfd) {
        if (!pidfdAlive(pidfd.get())) refuse("the peer's process ended while it was checked");
    } else if (startTimeAt(process.get()) != startTime) {
        refuse("the peer's process ended while it was checked");
    }
    return identity;
}

}  // namespace platform::ipc
