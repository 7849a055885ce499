#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>

namespace korvel {

/// A running (or ended) reinstall of the daemon that any number of callers can wait for.
class DaemonInstallTask {
public:
    /// Waits for the install to end; rethrows its failure (DaemonInstallError) to every waiter.
    void wait() const;
    bool isFinished() const;

    /// Called once by the install when it ends; `failure` none on success.
    void complete(std::exception_ptr failure);

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
    bool done_ = false;
    std::exception_ptr failure_;
};

}  // namespace korvel
