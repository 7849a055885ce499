/*
 * Implements the life of a procedure and the queue that runs it. A queued procedure goes from
 * waiting_ to running_ and ready_ once its dependencies are done and a slot is free; a worker
 * takes it from ready_ and calls start(), and its finish observer frees the slot and pumps again.
 * Cancelling does not end a procedure: one that has not run ends in start(), and one that is
 * running must still call finish(). State changes happen under a mutex, while hooks and observers
 * are called without it, because they call back into the same objects.
 */
#include "Korvel/Procedures/Procedure.hpp"

#include <algorithm>

#include "Platform/Core/SystemClock.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"

namespace korvel {

bool Procedure::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool Procedure::isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

bool Procedure::isExecuting() const {
    std::lock_guard lock(mutex_);
    return executing_ && !finished_;
}

std::exception_ptr Procedure::error() const {
    std::lock_guard lock(mutex_);
    return finishError_ ? finishError_ : cancelError_;
}

void Procedure::addDependency(const std::shared_ptr<Procedure>& dependency) {
    std::lock_guard lock(mutex_);
    dependencies_.push_back(dependency);
}

// No dependencies counts as finished. Success is not required: a dependency that failed or was
// cancelled also lets this one run.
bool Procedure::dependenciesFinished() const {
    std::lock_guard lock(mutex_);
    return std::all_of(dependencies_.begin(), dependencies_.end(),
                       [](const std::shared_ptr<Procedure>& dependency) { return dependency->isFinished(); });
}

std::vector<std::shared_ptr<Procedure>> Procedure::dependencies() const {
    std::lock_guard lock(mutex_);
    return dependencies_;
}

void Procedure::addWillFinishObserver(FinishObserver observer) {
    std::lock_guard lock(mutex_);
    willFinish_.push_back(std::move(observer));
}

// Add observers before the procedure finishes: finish() calls the ones it finds, and one added
// later is stored but not called.
void Procedure::addDidFinishObserver(FinishObserver observer) {
    std::lock_guard lock(mutex_);
    didFinish_.push_back(std::move(observer));
}

void Procedure::addDidCancelObserver(CancelObserver observer) {
    std::lock_guard lock(mutex_);
    didCancel_.push_back(std::move(observer));
}

// Without a clock the system clock is used. A timeout added after start() has copied the list has
// no effect.
void Procedure::addTimeout(double seconds, std::shared_ptr<platform::Clock> clock) {
    std::lock_guard lock(mutex_);
    timeouts_.emplace_back(seconds, clock ? std::move(clock) : std::make_shared<platform::SystemClock>());
}

void Procedure::start() {
    std::vector<std::pair<double, std::shared_ptr<platform::Clock>>> timeouts;
    {
        std::lock_guard lock(mutex_);
        // A second start is ignored, so the body cannot run twice.
        if (executing_ || finished_) return;
        executing_ = true;
        timeouts = timeouts_;
    }
    if (isCancelled()) {  // cancelled before it ran: it ends without running its body
        const auto cancelled = error();
        finish(cancelled ? cancelled : std::make_exception_ptr(ProcedureCancelledError()));
        return;
    }
    // A pending alarm must not keep the procedure alive, and one that fires after the finish does
    // nothing.
    std::weak_ptr<Procedure> weak = weak_from_this();
    for (auto& [seconds, clock] : timeouts) {
        const double limit = seconds;
        clock->scheduleAlarm(clock->monotonicNow() + std::chrono::duration_cast<platform::Clock::Duration>(
                                                         std::chrono::duration<double>(limit)),
                             {}, [weak, limit](platform::AlarmDelivery) {
                                 if (auto self = weak.lock(); self && !self->isFinished())
                                     self->cancel(std::make_exception_ptr(ProcedureTimeoutError(limit)));
                             });
    }
    execute();
}

void Procedure::cancel(std::exception_ptr error) {
    std::vector<CancelObserver> observers;
    {
        std::lock_guard lock(mutex_);
        // The first cancellation wins: its error is kept, and later ones, or one after the finish,
        // are ignored.
        if (cancelled_ || finished_) return;
        cancelled_ = true;
        cancelError_ = error;
        observers = didCancel_;
    }
    // The hook runs before the observers, and both see isCancelled() as true.
    procedureDidCancel(error);
    for (auto& observer : observers) observer(*this, error);
}

void Procedure::finish(std::exception_ptr error) {
    std::vector<FinishObserver> will, did;
    {
        std::lock_guard lock(mutex_);
        if (finished_) return;  // finishing twice is a no-op, not a second report
        will = willFinish_;
    }
    // These observers run while isFinished() is still false, so dependents cannot start before
    // they are done.
    for (auto& observer : will) observer(*this, error);
    {
        std::lock_guard lock(mutex_);
        // Set before the did-finish observers are called, since these pump queues and groups that
        // ask isFinished(). The lock is released first because that question takes the same mutex.
        finished_ = true;
        finishError_ = error;
        did = std::move(didFinish_);
        didFinish_.clear();
    }
    for (auto& observer : did) observer(*this, error);
}

// Zero or a negative limit still gives one thread. There are as many threads as slots, so a
// procedure given a slot does not wait behind another one's body.
ProcedureQueue::ProcedureQueue(int maxConcurrent) : maxConcurrent_(std::max(1, maxConcurrent)) {
    for (int i = 0; i < maxConcurrent_; ++i) threads_.emplace_back([this] { worker(); });
}

// Workers leave once ready_ is empty, so procedures already handed out are still started, while
// those in waiting_ are dropped unrun. A worker cannot join itself, so the last owner must not let
// go on a queue thread; releaseOffThisThread is for that case.
ProcedureQueue::~ProcedureQueue() {
    lifetime_.end();  // waits for a finish heard on another thread; later ones find the queue gone
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void ProcedureQueue::add(std::shared_ptr<Procedure> procedure) {
    // Procedures finish on any thread: the observers hold the queue while they use it.
    const platform::Lifetime::Watch alive = lifetime_.watch();
    procedure->addDidFinishObserver([this, alive](Procedure& finished, std::exception_ptr) {
        const platform::Lifetime::Hold hold = alive.hold();
        if (!hold) return;
        {
            std::lock_guard lock(mutex_);
            running_.erase(std::remove_if(running_.begin(), running_.end(),
                                          [&](const auto& p) { return p.get() == &finished; }),
                           running_.end());
        }
        pump();
    });
    // A dependency that runs elsewhere lets this one start when it ends.
    for (const auto& dependency : procedure->dependencies())
        dependency->addDidFinishObserver([this, alive](Procedure&, std::exception_ptr) {
            if (const platform::Lifetime::Hold hold = alive.hold()) pump();
        });
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(procedure));
    }
    pump();
}

// Fills free slots in order, skipping procedures with open dependencies. With one slot and A, B
// waiting where A depends on B, A is skipped and B takes the slot; when B finishes, A gets it.
void ProcedureQueue::pump() {
    {
        std::lock_guard lock(mutex_);
        for (auto it = waiting_.begin(); it != waiting_.end() && static_cast<int>(running_.size()) < maxConcurrent_;) {
            if ((*it)->dependenciesFinished()) {
                running_.push_back(*it);
                ready_.push_back(*it);
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Notifies even when nothing became ready, because waitUntilAllFinished waits on the same
    // condition for both lists to empty.
    changed_.notify_all();
}

void ProcedureQueue::worker() {
    for (;;) {
        std::shared_ptr<Procedure> next;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !ready_.empty(); });
            // Woken with nothing ready means the queue is stopping.
            if (ready_.empty()) return;
            next = std::move(ready_.front());
            ready_.pop_front();
        }
        // The thread is free again when start() returns, but the slot stays taken until finish()
        // is called, which may be much later.
        next->start();
    }
}

void ProcedureQueue::cancelAll() {
    std::vector<std::shared_ptr<Procedure>> all;
    {
        std::lock_guard lock(mutex_);
        all.assign(waiting_.begin(), waiting_.end());
        all.insert(all.end(), running_.begin(), running_.end());
    }
    // Works on a copy without the lock, since cancelling may finish a procedure at once, and its
    // observer locks this mutex.
    for (auto& procedure : all) procedure->cancel();
}

void ProcedureQueue::waitUntilAllFinished() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.empty() && running_.empty(); });
}

void releaseOffThisThread(std::unique_ptr<ProcedureQueue> queue) {
    if (!queue) return;
    // The shared_ptr makes the closure copyable, which a captured unique_ptr would not. The reset
    // runs the destructor, with its joins, on the pool thread.
    platform::startBlockingWork([queue = std::shared_ptr<ProcedureQueue>(std::move(queue))]() mutable { queue.reset(); });
}

}  // namespace korvel
