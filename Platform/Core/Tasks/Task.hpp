#pragma once

#include <atomic>
#include <concepts>
#include <exception>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <thread>
#include <utility>

#include "Platform/Core/Clock.hpp"

namespace platform {

/// Thrown by Task::checkCancellation once the task has been asked to stop.
class CancellationError : public std::runtime_error {
public:
    CancellationError() : std::runtime_error("The task was cancelled") {}
};

/// A unit of work on a thread of its own, stopped cooperatively: cancel() only asks, and the body looks at its
/// std::stop_token (checkCancellation, sleepFor, AsyncStream::next) and returns early.
///
/// The handle owns the work: destroying (or assigning over) a Task cancels it and waits for the body to return,
/// so a body may safely use what outlives its handle. An exception that escapes the body is kept and rethrown by
/// wait(); a destroyed handle drops it.
class Task {
public:
    Task() = default;
    template <class F>
        requires std::invocable<F&, std::stop_token>
    explicit Task(F body) : state_(std::make_shared<State>()) {
        state_->thread = std::jthread([state = state_, body = std::move(body)](std::stop_token token) mutable {
            try {
                body(token);
            } catch (...) {
                state->failure = std::current_exception();
            }
            state->finished.store(true, std::memory_order_release);
            state->finished.notify_all();
        });
    }
    Task(Task&&) noexcept = default;
    Task& operator=(Task&& other) noexcept;
    ~Task();

    /// Asks the body to stop; returns at once.
    void cancel();
    bool isCancelled() const;
    /// True once the body has returned.
    bool isFinished() const;
    /// Waits for the body to return and rethrows what escaped it (once; later calls return normally).
    void wait();

    /// Throws CancellationError when `token` asks to stop.
    static void checkCancellation(std::stop_token token);
    /// Waits `duration` on `clock` (none: the system clock). Returns false, early, when `token` asks to stop.
    static bool sleepFor(std::stop_token token, Clock::Duration duration, std::shared_ptr<Clock> clock = nullptr);

private:
    struct State {
        std::jthread thread;
        std::exception_ptr failure;
        std::atomic<bool> finished{false};
    };
    void finish() noexcept;

    std::shared_ptr<State> state_;
};

}  // namespace platform
