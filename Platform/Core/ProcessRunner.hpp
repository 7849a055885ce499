#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Core/ProcessError.hpp"
#include "Platform/Core/Subprocess.hpp"

namespace platform {

/// What to run and how.
struct ProcessRequest {
    enum class StandardError { capture, discard };

    std::string executable;              // absolute path; relative paths are refused
    std::vector<std::string> arguments;  // argv[1...]
    std::optional<std::map<std::string, std::string>> environment;  // none: inherit ours; else exactly this
    std::optional<std::string> standardInput;  // bytes fed to the child, then closed; none: /dev/null
    StandardError standardError = StandardError::capture;  // discard: /dev/null
    /// After this the child's process group gets SIGTERM, and SIGKILL `killGrace` later. None: no limit.
    std::optional<std::chrono::milliseconds> timeLimit;
    std::chrono::milliseconds killGrace{2000};

    bool operator==(const ProcessRequest&) const = default;
};

struct ProcessResult {
    ExitStatus status;
    bool timedOut = false;
    std::string standardOutput;
    std::string standardError;  // empty when discarded

    /// Exited with status 0 within its time limit.
    bool succeeded() const { return !timedOut && status.exitCode == 0; }
    bool operator==(const ProcessResult&) const = default;
};

/// Runs child processes to completion. Output pipes are drained concurrently with poll(), so a child that writes
/// megabytes to either stream never blocks on a full pipe, and standard input is fed at the same time. Every
/// child is reaped on every path (exceptions and time limits included). When a child exits while processes it
/// started still hold its pipes open, those stragglers in its process group are killed; output is read until
/// the pipes close, at most one second more.
class ProcessRunner {
public:
    /// Runs one child. Throws ProcessError when it cannot be started; a child that runs and fails is a result.
    static ProcessResult run(const ProcessRequest& request);

    /// Runs a pipeline: each stage's standard output feeds the next stage's standard input, all stages in one
    /// process group. The first stage's standardInput applies; the standard output of the last stage is captured
    /// (the others' stays empty); each stage's standardError setting applies to it. The time limit is the first
    /// stage's and covers the whole pipeline. Returns one result per stage, in order. Throws ProcessError when a
    /// stage cannot be started (stages already started are killed and reaped).
    static std::vector<ProcessResult> runPipeline(const std::vector<ProcessRequest>& stages);
};

}  // namespace platform
