#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>

namespace brenlow {

/// The running processes of one installed program, found in a proc file system by the executable they run:
/// /proc/PID/exe must resolve to `executable` (a binary replaced since the process started, shown as
/// "… (deleted)", still counts). Zombies (state Z) have ended and do not count; processes whose executable
/// cannot be read (another user's, without privileges) are skipped.
class ProcessScanner {
public:
    static std::map<pid_t, std::filesystem::path> processesRunning(const std::filesystem::path& executable,
                                                                   const std::filesystem::path& procRoot = "/proc");
};

}  // namespace brenlow
