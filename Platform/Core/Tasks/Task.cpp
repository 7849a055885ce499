/*
 * Ends and observes work that runs on a thread of its own. The handle and the thread's closure
 * share one state, so the state outlives whichever lets go first. Assignment and destruction both
 * go through finish(), which requests a stop and then joins; wait() joins without asking the body
 * to stop.
 */
#include "Platform/Core/Tasks/Task.hpp"

#include <condition_variable>
#include <mutex>

namespace platform {

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        // The old body is stopped and joined before its state is replaced; the move leaves `other`
        // empty.
        finish();
        state_ = std::move(other.state_);
    }
    return *this;
}

Task::~Task() { finish(); }

void Task::finish() noexcept {
    if (!state_) return;
    state_->thread.request_stop();
    if (state_->thread.joinable()) {
        // A thread cannot join itself, so a handle dropped by its own body detaches; the closure's
        // copy keeps the state alive.
        if (state_->thread.get_id() == std::this_thread::get_id()) state_->thread.detach();
        else state_->thread.join();
    }
    state_.reset();
}

void Task::cancel() {
    if (state_) state_->thread.request_stop();
}

bool Task::isCancelled() const { return state_ && state_->thread.get_stop_token().stop_requested(); }

bool Task::isFinished() const { return !state_ || state_->finished.load(std::memory_order_acquire); }

void Task::wait() {
    if (!state_) return;
    if (state_->thread.joinable()) state_->thread.join();
    // Reading `failure` needs no lock after the join.
    if (auto failure = std::exchange(state_->failure, nullptr)) std::rethrow_exception(failure);
}

void Task::checkCancellation(std::stop_token token) {
    if (token.stop_requested()) throw CancellationError();
}

bool Task::sleepFor(std::stop_token token, Clock::Duration duration, std::shared_ptr<Clock> clock) {
    if (!clock) clock = Clock::system();
    struct Wake {
        std::mutex mutex;
        std::condition_variable_any changed;
        bool due = false;
    };
    // The alarm's closure shares ownership, since it may still run after an early return.
    auto wake = std::make_shared<Wake>();
    const auto alarm = clock->scheduleAlarm(clock->monotonicNow() + duration, Clock::Duration::zero(),
                                            [wake](AlarmDelivery) {
                                                std::lock_guard lock(wake->mutex);
                                                wake->due = true;
                                                wake->changed.notify_all();
                                            });
    std::unique_lock lock(wake->mutex);
    // Returns the predicate, so an alarm that is already due wins over a stop request.
    const bool due = wake->changed.wait(lock, token, [&] { return wake->due; });
    lock.unlock();
    if (!due) clock->cancelAlarm(alarm);
    return due;
}

}  // namespace platform
