#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Core/Clock.hpp"

namespace korvel {

// The SMART verdict of each drive as the drive health reader last found it: "Verified" or "Failing" from the
// NVMe health log or the SMART tool, "Not Supported" when the tool says the drive has none. The storage
// catalogue reads it so that it never starts the tool itself nor waits for one.
//
// A verdict belongs to one drive: its kernel name together with the inode of its /sys/block entry, so a drive
// that comes anew under an old name has no verdict until the reader has looked at it. It holds for kLifetime
// after the reading that gave it: once nobody asks for drive health any more, what the reader found last is not
// passed off as today's. The reader writes on the statistics engine's queue, the catalogue reads on the
// inventory queue: every call takes the lock.
class StorageSmartVerdicts {
public:
    // Longer than the slowest subscription's interval (48 s) with the tool's time on top.
    static constexpr std::chrono::minutes kLifetime{3};

    struct Verdict {
        std::string status;
        std::uint64_t device = 0;  // the inode of <root>/sys/block/<name>

        friend bool operator==(const Verdict&, const Verdict&) = default;
    };

    // Ages on the clock's monotonic time (the system clock when null).
    explicit StorageSmartVerdicts(std::shared_ptr<platform::Clock> clock = nullptr);

    // Puts the verdicts of one reading in place of all earlier ones: a drive it did not find, or found without
    // an answer, has none any more.
    void replace(std::map<std::string, Verdict> verdicts);
    // The status for this drive, absent when none is known for the device now under that name.
    std::optional<std::string> status(const std::string& drive, std::uint64_t device) const;
    // Moves on whenever a verdict comes, goes or changes: what was built from an earlier generation may lack one.
    std::uint64_t generation() const;

    // The daemon's one store, shared by every storage collector of the process.
    static std::shared_ptr<StorageSmartVerdicts> shared();

private:
    std::shared_ptr<platform::Clock> clock_;
    mutable std::mutex mutex_;
    std::map<std::string, Verdict> verdicts_;
    platform::Clock::MonotonicTime readAt_{};
    std::uint64_t generation_ = 0;
};

}  // namespace korvel
