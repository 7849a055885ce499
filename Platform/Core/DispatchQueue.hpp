#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "Platform/Core/Clock.hpp"
#include "Platform/Core/MainExecutor.hpp"
#include "Platform/Core/QualityOfService.hpp"

namespace platform {

namespace detail {
class QueueCore;
}

/// A serial queue: work items run one at a time, in the order submitted, on a thread of the queue's own (the main
/// queue runs on the main executor instead). The thread lives only while there is work: it starts with the first
/// item of a busy spell and ends a moment after the last (`defaultIdleLinger`, or the linger the queue was made
/// with), so an idle queue holds no thread. Items of one spell share its thread; items of different spells may
/// run on different threads, never two at once. A queue whose work comes at a steady pace (a tick a second)
/// lingers longer than the pace, so that it keeps one thread instead of making one per item.
///
/// - async(work) enqueues and returns at once.
/// - sync(work) runs `work` on the queue and waits for it, returning its result; an exception it throws reaches the
///   caller. Called on the queue itself it runs `work` inline instead of deadlocking. The same holds for a queue
///   that is waiting in sync() for the current one (A.sync -> B, and B's work calls A.sync): A is blocked for B,
///   so the work runs inline on B's thread with A still serialised.
/// - asyncAfter(delay, work) enqueues `work` once the queue's clock (or the one given) reaches now + delay.
/// - An exception escaping an async or delayed work item ends the process (std::terminate): failures are never
///   swallowed silently, so work items catch what they can handle.
///
/// Destruction is deterministic: the destructor runs every item already enqueued (including items those items
/// enqueue) and waits for the queue's thread to end. Delayed work that is not yet due, and timer firings that come later, are
/// dropped. Destroying a queue from one of its own work items is allowed; the thread then finishes after the
/// current item, draining the same way.
class DispatchQueue {
public:
    using Duration = Clock::Duration;

    /// How long a drained queue keeps its thread for more work (real time): a burst of items sent one by one
    /// shares a thread, and an idle queue soon holds none.
    static constexpr std::chrono::milliseconds defaultIdleLinger{100};

    /// `clock` serves asyncAfter and the timers aimed at this queue; none: the system clock. `idleLinger`: how
    /// long the thread waits for more work once the queue is drained.
    explicit DispatchQueue(std::string label, QualityOfService qos = QualityOfService::standard,
                           std::shared_ptr<Clock> clock = nullptr,
                           std::chrono::milliseconds idleLinger = defaultIdleLinger);
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    /// The main queue, labelled "main": work posted to the installed MainExecutor (by default RunLoop::main(),
    /// which the daemon runs on its main thread). Its clock is the system clock.
    static DispatchQueue& main();
    /// Installs the executor behind the main queue (the Qt programs install the Qt event loop at start-up);
    /// nullptr restores RunLoop::main(). Work already posted stays with the executor it was posted to.
    static void setMainExecutor(std::shared_ptr<MainExecutor> executor);

    const std::string& label() const;
    QualityOfService qualityOfService() const;
    const std::shared_ptr<Clock>& clock() const;

    void async(std::function<void()> work);

    template <class F>
    std::invoke_result_t<F&> sync(F&& work) {
        using Result = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<Result>) {
            runSync([&] { work(); });
        } else {
            std::optional<Result> result;
            runSync([&] { result.emplace(work()); });
            return std::move(*result);
        }
    }

    void asyncAfter(Duration delay, std::function<void()> work);
    void asyncAfter(Duration delay, std::function<void()> work, const std::shared_ptr<Clock>& clock);

    /// True while the calling thread runs work of this queue (or runs it inline through sync, as above).
    bool isCurrent() const;
    /// The label of the queue whose work the calling thread is running, if any.
    static std::optional<std::string> currentLabel();

    /// A handle that does not keep the queue alive, for alarms and other late deliveries.
    class WeakReference {
    public:
        WeakReference() = default;
        /// Hands `work` to the queue: AlarmDelivery::post enqueues it; runToCompletion runs it on the queue and
        /// waits (inline when already on it). Returns false, dropping `work`, when the queue is gone.
        bool deliver(std::function<void()> work, AlarmDelivery delivery) const;
        /// True when the calling thread runs work of the referenced queue.
        bool isCurrent() const;

    private:
        friend class DispatchQueue;
        std::weak_ptr<detail::QueueCore> core_;
    };
    WeakReference weakReference() const;

private:
    struct MainTag {};
    explicit DispatchQueue(MainTag);
    void runSync(const std::function<void()>& work);

    std::shared_ptr<detail::QueueCore> core_;
};

}  // namespace platform
