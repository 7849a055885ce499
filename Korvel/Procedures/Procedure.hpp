#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "Platform/Core/Clock.hpp"
#include "Platform/Core/Lifetime.hpp"

namespace korvel {

/// A procedure was cancelled after running past its time limit; carries the limit it was given.
class ProcedureTimeoutError : public std::runtime_error {
public:
    explicit ProcedureTimeoutError(double seconds)
        : std::runtime_error("Procedure timed out after " + std::to_string(seconds) + " seconds"), seconds_(seconds) {}
    double seconds() const { return seconds_; }

private:
    double seconds_;
};

/// A procedure's end without an error of its own (the source of a follow-up was gone or cancelled).
class ProcedureCancelledError : public std::runtime_error {
public:
    ProcedureCancelledError() : std::runtime_error("The procedure was cancelled.") {}
};

/// A unit of work run by a ProcedureQueue: its execution hook runs once, and it stays running until finish()
/// is called (from any thread). cancel() marks it cancelled with an optional error and calls the cancellation
/// hook; the procedure still has to finish. Observers hear of cancellation and of the finish, once each.
/// Make procedures with std::make_shared.
class Procedure : public std::enable_shared_from_this<Procedure> {
public:
    using FinishObserver = std::function<void(Procedure&, std::exception_ptr)>;
    using CancelObserver = std::function<void(Procedure&, std::exception_ptr)>;

    virtual ~Procedure() = default;

    void finish(std::exception_ptr error = nullptr);
    void cancel(std::exception_ptr error = nullptr);
    bool isCancelled() const;
    bool isFinished() const;
    bool isExecuting() const;
    /// The finish error, else the cancellation error.
    std::exception_ptr error() const;

    /// Runs after `dependency` has finished (however it ended).
    void addDependency(const std::shared_ptr<Procedure>& dependency);
    bool dependenciesFinished() const;
    std::vector<std::shared_ptr<Procedure>> dependencies() const;
    void addWillFinishObserver(FinishObserver observer);
    void addDidFinishObserver(FinishObserver observer);
    void addDidCancelObserver(CancelObserver observer);
    /// Cancels the procedure with ProcedureTimeoutError(seconds) when it has not finished `seconds` after it
    /// started executing.
    void addTimeout(double seconds, std::shared_ptr<platform::Clock> clock = nullptr);

    /// Called by the queue.
    void start();

protected:
    virtual void execute() = 0;
    virtual void procedureDidCancel(std::exception_ptr) {}

private:
    mutable std::mutex mutex_;
    bool executing_ = false, finished_ = false, cancelled_ = false;
    std::exception_ptr finishError_, cancelError_;
    std::vector<std::shared_ptr<Procedure>> dependencies_;  // kept, so a follow-up can still read its source
    std::vector<FinishObserver> willFinish_, didFinish_;
    std::vector<CancelObserver> didCancel_;
    std::vector<std::pair<double, std::shared_ptr<platform::Clock>>> timeouts_;
};

/// A procedure whose body is a closure; the closure finishes it.
class BlockProcedure final : public Procedure {
public:
    explicit BlockProcedure(std::function<void(BlockProcedure&)> body) : body_(std::move(body)) {}

protected:
    void execute() override { body_(*this); }

private:
    std::function<void(BlockProcedure&)> body_;
};

/// The pending result of a procedure with an output: not set yet, a value, or an error.
template <class T>
class PendingResult {
public:
    bool isSet() const { return state_.index() != 0; }
    const T* value() const { return std::get_if<T>(&state_); }
    std::exception_ptr failure() const {
        auto* e = std::get_if<std::exception_ptr>(&state_);
        return e ? *e : nullptr;
    }
    void setSuccess(T value) { state_ = std::move(value); }
    void setFailure(std::exception_ptr error) { state_ = error; }

private:
    std::variant<std::monostate, T, std::exception_ptr> state_;
};

/// A procedure that produces a value.
template <class T>
class OutputProcedure : public Procedure {
public:
    PendingResult<T> output() const {
        std::lock_guard lock(outputMutex_);
        return output_;
    }

protected:
    void setOutput(T value) {
        std::lock_guard lock(outputMutex_);
        output_.setSuccess(std::move(value));
    }

private:
    mutable std::mutex outputMutex_;
    PendingResult<T> output_;
};

/// Runs procedures on threads of its own, at most `maxConcurrent` at a time, each once its dependencies have
/// finished. A running procedure holds its slot until it finishes.
class ProcedureQueue {
public:
    explicit ProcedureQueue(int maxConcurrent = 1);
    ~ProcedureQueue();
    ProcedureQueue(const ProcedureQueue&) = delete;
    ProcedureQueue& operator=(const ProcedureQueue&) = delete;

    void add(std::shared_ptr<Procedure> procedure);
    void cancelAll();
    /// Blocks until every added procedure has finished (tests, shutdown).
    void waitUntilAllFinished();

private:
    void pump();
    void worker();

    int maxConcurrent_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Procedure>> waiting_;
    std::vector<std::shared_ptr<Procedure>> running_;
    std::deque<std::shared_ptr<Procedure>> ready_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    platform::Lifetime lifetime_;
};

/// Takes `queue` down away from the calling thread, which may be one of the queue's own (the last reference to
/// its owner dropped by a step it runs) and so cannot join it: on the background pool, whose jobs end before
/// the program does. The queue's running steps finish first; a step that holds its owner weakly then finds it gone.
void releaseOffThisThread(std::unique_ptr<ProcedureQueue> queue);

}  // namespace korvel
