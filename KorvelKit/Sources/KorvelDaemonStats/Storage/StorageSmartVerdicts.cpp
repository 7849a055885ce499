/*
 * Keeps the latest set of drive verdicts under a mutex: replace() swaps in a whole set and stamps
 * its time, and status() answers only while that stamp is fresh and the device number matches.
 */
#include "KorvelDaemonStats/Storage/StorageSmartVerdicts.hpp"

#include <utility>

namespace korvel {

StorageSmartVerdicts::StorageSmartVerdicts(std::shared_ptr<platform::Clock> clock)
    : clock_(clock ? std::move(clock) : platform::Clock::system()) {}

void StorageSmartVerdicts::replace(std::map<std::string, Verdict> verdicts) {
    const auto now = clock_->monotonicNow();
    const std::lock_guard lock(mutex_);
    readAt_ = now;
    // An unchanged set still gets the new time above, which extends its life, but leaves the
    // generation alone so that readers need not rebuild.
    if (verdicts == verdicts_) return;
    verdicts_ = std::move(verdicts);
    ++generation_;
}

std::optional<std::string> StorageSmartVerdicts::status(const std::string& drive, std::uint64_t device) const {
    const auto now = clock_->monotonicNow();
    const std::lock_guard lock(mutex_);
    if (now - readAt_ >= kLifetime) return std::nullopt;
    const auto found = verdicts_.find(drive);
    if (found == verdicts_.end() || found->second.device != device) return std::nullopt;
    return found->second.status;
}

std::uint64_t StorageSmartVerdicts::generation() const {
    const std::lock_guard lock(mutex_);
    return generation_;
}

std::shared_ptr<StorageSmartVerdicts> StorageSmartVerdicts::shared() {
    static const auto verdicts = std::make_shared<StorageSmartVerdicts>();
    return verdicts;
}

}  // namespace korvel
