#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace korvel {

/// Ends the processes of a legacy program: only those whose executable lies below its install folder and whose
/// executable's file name is exactly the program's name, whoever runs them. Each gets SIGTERM, and SIGKILL only
/// if it has not ended after a grace period. A process is pinned by a pidfd and its executable checked again
/// before any signal, so a pid that was reused in between is never signalled.
class LegacyProcessTerminator {
public:
    struct Options {
        std::filesystem::path proc{"/proc"};
        std::chrono::milliseconds grace{3000};
    };

    explicit LegacyProcessTerminator(Options options);
    LegacyProcessTerminator() : LegacyProcessTerminator(Options{}) {}

    /// Throws std::system_error when the process list cannot be read.
    std::vector<pid_t> find(const std::filesystem::path& folder, const std::string& name) const;
    /// True when the process has ended (or was gone already).
    bool terminate(pid_t pid, const std::filesystem::path& folder, const std::string& name) const;

private:
    bool matches(pid_t pid, const std::filesystem::path& folder, const std::string& name) const;

    Options options_;
};

}  // namespace korvel
