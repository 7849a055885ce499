#include "KorvelKit/Daemon/DaemonInstallTask.hpp"

namespace korvel {

void DaemonInstallTask::wait() const {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return done_; });
    if (failure_) std::rethrow_exception(failure_);
}

bool DaemonInstallTask::isFinished() const {
    std::lock_guard lock(mutex_);
    return done_;
}

void DaemonInstallTask::complete(std::exception_ptr failure) {
    std::lock_guard lock(mutex_);
    if (done_) return;
    done_ = true;
    failure_ = std::move(failure);
    finished_.notify_all();
}

}  // namespace korvel
