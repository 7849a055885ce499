/*
 * Starts child processes with posix_spawn and tracks each one until it is reaped. spawn() checks
 * the strings first, then records streams, signal state and process group in a SpawnSetup, and
 * fills in the Subprocess as pipe ends and the pid come to exist. From then on pid_ and reaped_
 * decide what the other methods may do: a pid of -1 means there is no child, and a set reaped_
 * means the pid must not be signalled or waited for again. Both wait() and killAndReap() reap the
 * child and store its decoded status.
 */
#include "Platform/Core/Subprocess.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

std::string reason(int error) { return std::strerror(error); }

// The strings reach the system through c_str(), which ends at the first NUL, so a longer text
// would silently be cut short there.
void checkText(const std::string& text, const std::string& what, const std::string& executable) {
    if (text.find('\0') != std::string::npos)
        throw ProcessError(ProcessErrorCode::invalidArgument,
                           "Cannot start " + executable + ": " + what + " contains a NUL character");
}

/// posix_spawn's attribute and file-action objects, destroyed on every path.
struct SpawnSetup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

struct Pipe {
    UniqueFd read, write;
};

// pipe2 sets close-on-exec as it creates the ends, so a process started by another thread at that
// moment cannot keep one. A stray copy of a write end would hold back end-of-file from the reader.
Pipe makePipe(const std::string& executable) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw ProcessError(ProcessErrorCode::pipeFailed, "Cannot start " + executable + ": pipe: " + reason(errno),
                           errno);
    return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// At most one field is set: an exit with code 3 gives exitCode 3 and no signal, a death by SIGKILL
// gives terminationSignal 9 and no exit code.
ExitStatus decode(int status) {
    ExitStatus result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.terminationSignal = WTERMSIG(status);
    return result;
}

}  // namespace

Subprocess Subprocess::spawn(const Options& options) {
    const std::string& executable = options.executable;
    if (executable.empty() || executable.front() != '/')
        throw ProcessError(ProcessErrorCode::relativeExecutable,
                           "Refusing to start \"" + executable + "\": the executable must be an absolute path");
    checkText(executable, "the executable path", executable);
    for (const auto& argument : options.arguments) checkText(argument, "an argument", executable);

    std::vector<std::string> environmentStrings;
    // A map that is present but empty gives the child an empty environment; only an absent one
    // passes on ours.
    if (options.environment) {
        for (const auto& [name, value] : *options.environment) {
            // With '=' allowed, the name "A=B" and the value "C" would make "A=B=C", which reads
            // back as A set to "B=C".
            if (name.empty() || name.find('=') != std::string::npos)
                throw ProcessError(ProcessErrorCode::invalidArgument,
                                   "Cannot start " + executable + ": invalid environment variable name \"" + name +
                                       "\"");
            checkText(name, "an environment variable name", executable);
            checkText(value, "an environment variable value", executable);
            environmentStrings.push_back(name + "=" + value);
        }
    }

    SpawnSetup setup;
    // Until pid_ is set, its destructor only closes the pipe ends, so a throw below signals
    // nothing.
    Subprocess child;
    UniqueFd childEnds[3];  // our copies of the ends the child gets; closed once it has them
    const StdioChoice* choices[3] = {&options.standardInput, &options.standardOutput, &options.standardError};
    UniqueFd* parentEnds[3] = {&child.stdin_, &child.stdout_, &child.stderr_};
    for (int stream = 0; stream < 3; ++stream) {
        const StdioChoice& choice = *choices[stream];
        switch (choice.kind) {
            case StdioChoice::Kind::inherit:
                break;
            case StdioChoice::Kind::null:
                posix_spawn_file_actions_addopen(&setup.actions, stream, "/dev/null",
                                                 stream == 0 ? O_RDONLY : O_WRONLY, 0);
                break;
            case StdioChoice::Kind::pipe: {
                Pipe pipe = makePipe(executable);
                // The child reads stream 0 and writes streams 1 and 2, so we keep the write end
                // for the first and the read end for the others.
                UniqueFd& ours = stream == 0 ? pipe.write : pipe.read;
                UniqueFd& theirs = stream == 0 ? pipe.read : pipe.write;
                *parentEnds[stream] = std::move(ours);
                childEnds[stream] = std::move(theirs);
                // The duplicate does not carry close-on-exec, so it survives the exec although the
                // original end has the flag.
                posix_spawn_file_actions_adddup2(&setup.actions, childEnds[stream].get(), stream);
                break;
            }
            case StdioChoice::Kind::fd:
                if (choice.fd < 0)
                    throw ProcessError(ProcessErrorCode::invalidArgument,
                                       "Cannot start " + executable + ": invalid descriptor for a standard stream");
                posix_spawn_file_actions_adddup2(&setup.actions, choice.fd, stream);
                break;
        }
    }
    // Nothing but the three standard streams reaches the child, whatever other threads opened meanwhile.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);

    // A blocked mask and ignored signals would otherwise pass through exec to the child.
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&setup.attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&setup.attributes, &signals);
    // Group 0 asks for a new group whose id is the child's own pid.
    const pid_t group = options.processGroup.value_or(0);
    posix_spawnattr_setpgroup(&setup.attributes, group);
    // The attributes set above take effect only when their flags are given here.
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                   POSIX_SPAWN_SETPGROUP);

    // Both arrays borrow their characters from options and environmentStrings, which must stay
    // unchanged until posix_spawn returns, and both must end in a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const auto& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // Pointers are taken only now that the vector is complete, since growing it could move the
    // strings.
    for (auto& entry : environmentStrings) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    // The error number is the return value; errno is not used.
    const int error = posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attributes, argv.data(),
                                  options.environment ? envp.data() : environ);
    if (error != 0)
        throw ProcessError(ProcessErrorCode::spawnFailed, "Cannot start " + executable + ": " + reason(error), error);
    child.pid_ = pid;
    // Child 500 started without a group gets 500 and counts as leader; started in group 400 it
    // keeps 400, and signals then go to 500 alone.
    child.processGroup_ = group == 0 ? pid : group;
    child.pidFd_.reset(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));  // -1 on kernels without pidfds
    return child;
}

// The source is left without a pid, so its destructor does not kill the child that moved here. A
// moved-from optional would stay set, hence the exchange for reaped_.
Subprocess::Subprocess(Subprocess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      processGroup_(std::exchange(other.processGroup_, -1)),
      pidFd_(std::move(other.pidFd_)),
      stdin_(std::move(other.stdin_)),
      stdout_(std::move(other.stdout_)),
      stderr_(std::move(other.stderr_)),
      reaped_(std::exchange(other.reaped_, std::nullopt)) {}

Subprocess& Subprocess::operator=(Subprocess&& other) noexcept {
    if (this != &other) {
        // The child held so far must be ended before its pid is overwritten, or nothing could reap
        // it any more.
        killAndReap();
        pid_ = std::exchange(other.pid_, -1);
        processGroup_ = std::exchange(other.processGroup_, -1);
        pidFd_ = std::move(other.pidFd_);
        stdin_ = std::move(other.stdin_);
        stdout_ = std::move(other.stdout_);
        stderr_ = std::move(other.stderr_);
        reaped_ = std::exchange(other.reaped_, std::nullopt);
    }
    return *this;
}

Subprocess::~Subprocess() { killAndReap(); }

void Subprocess::killAndReap() noexcept {
    stdin_.reset();
    stdout_.reset();
    stderr_.reset();
    // Once reaped, the pid may belong to an unrelated process.
    if (pid_ <= 0 || reaped_) return;
    // A group we lead dies with us (stragglers included); in someone else's group only we are ours to kill.
    if (processGroup_ == pid_) {
        ::killpg(processGroup_, SIGKILL);
    } else {
        ::kill(pid_, SIGKILL);
    }
    int status = 0;
    // Blocks until the killed child is gone; a wait interrupted by a signal is repeated.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = decode(status);
}

// WNOWAIT leaves the child to be reaped later. With WNOHANG a running child also gives success but
// leaves si_pid at 0, so the pid is compared. Without a child the answer is true; a failed query
// counts as not exited.
bool Subprocess::hasExited() const {
    if (pid_ <= 0 || reaped_) return true;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    return info.si_pid == pid_;
}

void Subprocess::signalGroup(int signal) {
    if (pid_ <= 0 || reaped_) return;
    if (processGroup_ == pid_) {
        ::killpg(processGroup_, signal);
    } else {
        ::kill(pid_, signal);
    }
}

// Sends no signal and closes no pipe, so a child that reads its input to the end needs
// closeStandardInput() first.
ExitStatus Subprocess::wait() {
    if (reaped_) return *reaped_;
    if (pid_ <= 0) throw ProcessError(ProcessErrorCode::waitFailed, "No child process to wait for");
    int status = 0;
    for (;;) {
        if (::waitpid(pid_, &status, 0) >= 0) break;
        if (errno != EINTR)
            throw ProcessError(ProcessErrorCode::waitFailed,
                               "Cannot wait for process " + std::to_string(pid_) + ": " + reason(errno), errno);
    }
    reaped_ = decode(status);
    return *reaped_;
}

}  // namespace platform
