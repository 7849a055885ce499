#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Core/ProcessError.hpp"
#include "Platform/Core/UniqueFd.hpp"

namespace platform {

/// What one of a child's standard streams is connected to.
struct StdioChoice {
    enum class Kind { inherit, null, pipe, fd };
    Kind kind = Kind::inherit;
    int fd = -1;  // for Kind::fd: a descriptor of ours that the child gets as this stream (it stays ours)

    static StdioChoice inherit() { return {Kind::inherit, -1}; }
    /// /dev/null.
    static StdioChoice null() { return {Kind::null, -1}; }
    /// A new pipe; our end is in Subprocess::standardInput/Output/Error, blocking and close-on-exec (set
    /// O_NONBLOCK on it to poll it; leave it blocking when it becomes another child's stream).
    static StdioChoice pipe() { return {Kind::pipe, -1}; }
    static StdioChoice descriptor(int fd) { return {Kind::fd, fd}; }
    bool operator==(const StdioChoice&) const = default;
};

/// How the exit of a child ended.
struct ExitStatus {
    std::optional<int> exitCode;           // set when the child exited
    std::optional<int> terminationSignal;  // set when a signal ended it
    bool operator==(const ExitStatus&) const = default;
};

/// A started child process, reaped exactly once: by wait(), or by the destructor, which kills an unfinished child
/// (SIGKILL to the group it leads, or to it alone) and reaps it, so no path leaves a zombie. The destructor also
/// closes our pipe ends.
///
/// The child is started with posix_spawn by absolute path with an argument list (never a shell), its signal mask
/// cleared and its signal dispositions reset to the defaults, no descriptors but its three standard streams (all
/// of ours are closed in the child), and in a process group: its own, or the group of an earlier Subprocess so that a
/// pipeline can be stopped as one.
///
/// A pipeline: start the first with standardOutput = pipe(), the second with standardInput =
/// descriptor(first.standardOutput().get()), then first.closeStandardOutput().
class Subprocess {
public:
    struct Options {
        std::string executable;               // absolute path
        std::vector<std::string> arguments;   // argv[1...]; argv[0] is the executable
        std::optional<std::map<std::string, std::string>> environment;  // none: inherit ours; else exactly this
        StdioChoice standardInput = StdioChoice::null();
        StdioChoice standardOutput = StdioChoice::inherit();
        StdioChoice standardError = StdioChoice::inherit();
        std::optional<pid_t> processGroup;    // none: a new group led by the child
    };

    /// Throws ProcessError: relativeExecutable for a path that is not absolute, invalidArgument for a NUL in an
    /// argument or variable (or '=' in a variable name), pipeFailed, and spawnFailed when the executable cannot be
    /// started (the description carries the system's reason, e.g. "No such file or directory").
    static Subprocess spawn(const Options& options);

    Subprocess(Subprocess&& other) noexcept;
    Subprocess& operator=(Subprocess&& other) noexcept;
    ~Subprocess();

    pid_t pid() const { return pid_; }
    pid_t processGroup() const { return processGroup_; }
    /// A pidfd of the child (readable once it has exited), or -1 where the kernel has none.
    int pidFd() const { return pidFd_.get(); }

    UniqueFd& standardInput() { return stdin_; }
    UniqueFd& standardOutput() { return stdout_; }
    UniqueFd& standardError() { return stderr_; }
    void closeStandardInput() { stdin_.reset(); }
    void closeStandardOutput() { stdout_.reset(); }

    /// True once the child has exited (it is not reaped by this).
    bool hasExited() const;
    /// Sends a signal to the child's whole process group when the child leads it, else to the child alone; only
    /// while the child is not yet reaped (so its pid, and the group id, cannot have been reused). Does nothing
    /// after the child was reaped.
    void signalGroup(int signal);
    /// Waits for the child to exit and reaps it. Repeated calls return the same status. Throws waitFailed.
    ExitStatus wait();
    bool isReaped() const { return reaped_.has_value(); }

private:
    Subprocess() = default;
    void killAndReap() noexcept;

    pid_t pid_ = -1;
    pid_t processGroup_ = -1;
    UniqueFd pidFd_;
    UniqueFd stdin_, stdout_, stderr_;
    std::optional<ExitStatus> reaped_;
};

}  // namespace platform
