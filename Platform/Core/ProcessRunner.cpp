/*
 * Starts a chain of child processes, each reading what the one before it writes, and runs them to
 * their end from a single poll() loop on the calling thread; a single run is a chain of one. Each
 * round of the loop looks for exits, acts on deadlines, sleeps until something is ready, then
 * reads the open output pipes into the results and feeds the first child's input. It ends when all
 * children have exited and the outputs are closed, or when the drain limit passes. Only after it
 * are the children waited for and the statuses filled in.
 */
#include "Platform/Core/ProcessRunner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kStragglerDrainLimit = std::chrono::seconds(1);
constexpr std::size_t kChunk = 64 * 1024;

// F_SETFL replaces the flags, so the present ones are read and kept. drain() depends on this: it
// reads until EAGAIN, and on a blocking pipe it would hang instead.
void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

/// Blocks SIGPIPE on this thread while we feed a child's standard input, so a child that closes its end makes
/// write() fail with EPIPE instead of killing us; a SIGPIPE raised meanwhile is consumed before unblocking.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&pipeSet_);
        sigaddset(&pipeSet_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE that was pending before is not ours, so the destructor must leave it alone.
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeSet_, &previous_);
    }
    ~SigpipeBlock() {
        // With a zero timeout sigtimedwait takes a pending signal without waiting. This has to
        // come before the mask is restored, or the signal would be delivered at that moment.
        if (!wasPending_) {
            const timespec zero{};
            while (sigtimedwait(&pipeSet_, nullptr, &zero) == SIGPIPE) {
            }
        }
        // Restores the earlier mask rather than unblocking, so a thread that already blocked
        // SIGPIPE goes on blocking it.
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }

private:
    sigset_t pipeSet_{};
    sigset_t previous_{};
    bool wasPending_ = false;
};

/// Reads what is available; false once the pipe is at its end (or broken).
bool drain(UniqueFd& fd, std::string& sink) {
    char buffer[kChunk];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count > 0) {
            sink.append(buffer, static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        // End of file (count 0) and real read errors both end here. The closed descriptor is what
        // tells runPipeline that this output is done.
        fd.reset();
        return false;
    }
}

// Both pointers are borrowed, from the child and from its result, so neither vector may grow or
// shrink while these are in use.
struct Output {
    UniqueFd* fd;
    std::string* sink;
};

}  // namespace

ProcessResult ProcessRunner::run(const ProcessRequest& request) { return std::move(runPipeline({request}).front()); }

std::vector<ProcessResult> ProcessRunner::runPipeline(const std::vector<ProcessRequest>& stages) {
    if (stages.empty()) throw ProcessError(ProcessErrorCode::invalidArgument, "A pipeline needs at least one stage");
    // All stages are checked before the first is spawned, so a bad path in the last one does not
    // start the others for nothing.
    for (const auto& stage : stages) {
        if (stage.executable.empty() || stage.executable.front() != '/')
            throw ProcessError(ProcessErrorCode::relativeExecutable, "Refusing to start \"" + stage.executable +
                                                                         "\": the executable must be an absolute path");
    }
    const ProcessRequest& first = stages.front();
    std::vector<ProcessResult> results(stages.size());

    // Started children live in `children` until the end: on any exception their destructors kill and reap them.
    std::vector<Subprocess> children;
    children.reserve(stages.size());
    for (std::size_t index = 0; index < stages.size(); ++index) {
        const ProcessRequest& stage = stages[index];
        Subprocess::Options options;
        options.executable = stage.executable;
        options.arguments = stage.arguments;
        options.environment = stage.environment;
        if (index == 0) {
            options.standardInput = first.standardInput ? StdioChoice::pipe() : StdioChoice::null();
        } else {
            // The stage is not yet in `children`, so back() is the one before it, whose pipe must
            // stay open until the spawn. Joining the first child's group lets one signal reach the
            // whole pipeline.
            options.standardInput = StdioChoice::descriptor(children.back().standardOutput().get());
            options.processGroup = children.front().pid();
        }
        options.standardOutput = StdioChoice::pipe();
        options.standardError = stage.standardError == ProcessRequest::StandardError::capture ? StdioChoice::pipe()
                                                                                               : StdioChoice::null();
        children.push_back(Subprocess::spawn(options));
        // If we kept this read end, a stage whose successor has exited would block on a full pipe
        // instead of failing with a broken one.
        if (index > 0) children[index - 1].closeStandardOutput();  // the next stage holds it now
    }

    std::vector<Output> outputs;
    outputs.push_back({&children.back().standardOutput(), &results.back().standardOutput});
    for (std::size_t index = 0; index < children.size(); ++index) {
        if (children[index].standardError())
            outputs.push_back({&children[index].standardError(), &results[index].standardError});
    }
    for (auto& output : outputs) setNonBlocking(output.fd->get());

    UniqueFd& input = children.front().standardInput();
    std::string_view pendingInput = first.standardInput ? std::string_view(*first.standardInput) : std::string_view();
    if (input) {
        setNonBlocking(input.get());
        // An empty input is not the same as none: the child gets a pipe that is closed at once.
        if (pendingInput.empty()) input.reset();
    }

    // Comes after the spawns because a child inherits the signal mask of the thread that starts
    // it.
    SigpipeBlock sigpipeBlock;
    Subprocess& leader = children.front();
    const auto start = SteadyClock::now();
    // With a time limit of 5000 ms and a grace of 2000 ms, SIGTERM goes out about 5 s after
    // `start` and SIGKILL 2 s after that.
    std::optional<SteadyClock::time_point> termAt, killAt, drainUntil;
    if (first.timeLimit) termAt = start + *first.timeLimit;
    bool timedOut = false;
    std::vector<bool> exited(children.size(), false);

    for (;;) {
        bool allExited = true;
        for (std::size_t index = 0; index < children.size(); ++index) {
            if (!exited[index] && children[index].pidFd() < 0) exited[index] = children[index].hasExited();
            allExited = allExited && exited[index];
        }
        bool anyOutputOpen = false;
        for (auto& output : outputs) anyOutputOpen = anyOutputOpen || output.fd->valid();
        if (allExited && !drainUntil) {
            // Whatever is left in the group (processes the children started) only holds our pipes open.
            leader.signalGroup(SIGKILL);
            // Set once; the test above keeps later rounds from moving the limit further out.
            drainUntil = SteadyClock::now() + kStragglerDrainLimit;
        }
        if (allExited && !anyOutputOpen) break;

        const auto now = SteadyClock::now();
        if (termAt && !timedOut && now >= *termAt) {
            timedOut = true;
            leader.signalGroup(SIGTERM);
            killAt = now + first.killGrace;
        }
        if (killAt && now >= *killAt) {
            leader.signalGroup(SIGKILL);
            killAt.reset();
        }
        if (drainUntil && now >= *drainUntil) break;

        std::optional<SteadyClock::time_point> wakeAt;
        auto consider = [&](const std::optional<SteadyClock::time_point>& at) {
            if (at && (!wakeAt || *at < *wakeAt)) wakeAt = at;
        };
        // termAt keeps its value after it has fired, so without this test the past deadline would
        // give poll() a timeout of 0 in each later round.
        if (!timedOut) consider(termAt);
        consider(killAt);
        consider(drainUntil);
        int timeoutMs = -1;
        if (wakeAt) {
            // Rounded up, since 0.4 ms cut to 0 would make the loop spin until the deadline. A
            // wait longer than a minute is split up, and the next round computes the rest.
            const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(*wakeAt - now).count();
            timeoutMs = static_cast<int>(std::max<long long>(0, std::min<long long>(remaining, 60'000)));
        }
        bool needsPolling = false;  // kernels without pidfds: check for exits now and then
        std::vector<pollfd> polled;
        for (std::size_t index = 0; index < children.size(); ++index) {
            if (exited[index]) continue;
            if (children[index].pidFd() >= 0) {
                polled.push_back({children[index].pidFd(), POLLIN, 0});
            } else {
                needsPolling = true;
            }
        }
        // The order of the slots matters below: process descriptors first, then outputs, and the
        // input last.
        const std::size_t firstPipe = polled.size();
        for (auto& output : outputs)
            if (output.fd->valid()) polled.push_back({output.fd->get(), POLLIN, 0});
        if (input) polled.push_back({input.get(), POLLOUT, 0});
        if (needsPolling && (timeoutMs < 0 || timeoutMs > 20)) timeoutMs = 20;

        const int ready = ::poll(polled.data(), polled.size(), timeoutMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw ProcessError(ProcessErrorCode::waitFailed,
                               "Cannot watch " + first.executable + ": poll: " + std::strerror(errno), errno);
        }
        // Skips the same children as the filling loop did, which keeps slots and children in step:
        // if child 0 had already exited, slot 0 belongs to child 1.
        for (std::size_t index = 0, slot = 0; index < children.size() && slot < firstPipe; ++index) {
            if (exited[index] || children[index].pidFd() < 0) continue;
            if (polled[slot].revents != 0) exited[index] = true;
            ++slot;
        }
        // Needs no look at revents, as reading an empty non-blocking pipe returns at once.
        for (auto& output : outputs) {
            if (output.fd->valid()) drain(*output.fd, *output.sink);
        }
        if (input) {
            const pollfd& slot = polled.back();
            if (slot.revents & (POLLERR | POLLHUP)) {
                input.reset();
            } else if (slot.revents & POLLOUT) {
                // A write may take only part, so the view advances by what was taken. If each
                // write is taken whole, 150000 bytes go out as 65536, 65536 and 18928, and then
                // the pipe is closed.
                const ssize_t written = ::write(input.get(), pendingInput.data(), std::min(pendingInput.size(), kChunk));
                if (written > 0) pendingInput.remove_prefix(static_cast<std::size_t>(written));
                if ((written < 0 && errno != EAGAIN && errno != EINTR) || pendingInput.empty()) input.reset();
            }
        }
    }

    for (auto& output : outputs) output.fd->reset();
    input.reset();
    // Reap from the last stage to the first: the leader, reaped last, keeps the group id ours until the end.
    for (std::size_t index = children.size(); index-- > 0;) {
        results[index].status = children[index].wait();
        results[index].timedOut = timedOut;
    }
    return results;
}

}  // namespace platform
