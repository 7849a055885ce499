#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Core/Subprocess.hpp"
#include "Platform/Core/UniqueFd.hpp"
#include "Platform/IPC/Client.hpp"

namespace korvel {

// korvel-daemon --user run as our child against a runtime folder of its own, accepting this test program as
// Korvel. Its log goes to a file in that folder; the daemon is killed and the folder removed at the end.
class RunningDaemon {
public:
    RunningDaemon();
    ~RunningDaemon();
    RunningDaemon(const RunningDaemon&) = delete;
    RunningDaemon& operator=(const RunningDaemon&) = delete;

    // True once the statistics service answers a ping; false when the daemon ended or 10 s passed.
    bool waitUntilServing();
    // A client of the statistics service that accepts only this daemon.
    platform::ipc::Client statsClient() const;
    std::string log() const;

private:
    std::filesystem::path runtime_;
    std::filesystem::path logPath_;
    platform::UniqueFd logFile_;
    std::optional<platform::Subprocess> process_;
};

}  // namespace korvel
