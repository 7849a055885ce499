#include "Platform/Core/DispatchQueue.hpp"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Platform/Core/RunLoop.hpp"
#include "Platform/Core/SerialQueues.hpp"

namespace platform {
namespace detail {

using HeldQueues = std::vector<const QueueCore*>;

namespace {
// The queues the calling thread is acting for: the queue whose work it runs, plus the queues that are blocked
// in sync() waiting for that work (lent to it). Innermost last.
//
// A thread's own thread_local objects are destroyed before the exit handlers run, and exit() may come from a
// queue's work (Qt's, when the display goes away): from then on the thread acts for no queue, and a list it makes
// again is left to the process's end.
thread_local bool tHeldGone = false;
struct HeldOfThread {
    HeldQueues queues;
    ~HeldOfThread() { tHeldGone = true; }
};
HeldQueues& heldQueues() {
    thread_local HeldOfThread held;
    if (!tHeldGone) return held.queues;
    thread_local auto* const afterwards = new HeldQueues;
    return *afterwards;
}

struct HeldScope {
    HeldQueues saved;
    HeldScope(HeldQueues lent, const QueueCore* core) : saved(std::move(heldQueues())) {
        heldQueues() = std::move(lent);
        heldQueues().push_back(core);
    }
    ~HeldScope() { heldQueues() = std::move(saved); }
};

void runItem(const std::function<void()>& work) noexcept { work(); }  // an escaping exception terminates
}  // namespace

class QueueCore : public std::enable_shared_from_this<QueueCore> {
public:
    QueueCore(std::string label, QualityOfService qos, std::shared_ptr<Clock> clock)
        : label(std::move(label)), qos(qos), clock(clock ? std::move(clock) : Clock::system()) {}
    virtual ~QueueCore() = default;

    /// Enqueues; `lent` are the queues whose threads wait for this item. False when the queue has finished.
    virtual bool enqueue(std::function<void()> work, HeldQueues lent) = 0;
    virtual bool isCurrent() const {
        const auto& held = heldQueues();
        return std::find(held.begin(), held.end(), this) != held.end();
    }

    /// Runs `work` on the queue and waits; inline when the calling thread already acts for it. An exception from
    /// `work` reaches the caller. False, without running it, when the queue has finished.
    bool runAndWait(const std::function<void()>& work) {
        if (isCurrent()) {
            // Innermost again while its work runs inline, so that currentLabel() names it.
            struct Innermost {
                explicit Innermost(const QueueCore* core) { heldQueues().push_back(core); }
                ~Innermost() { heldQueues().pop_back(); }
            } innermost(this);
            work();
            return true;
        }
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::exception_ptr error;
        const bool accepted = enqueue(
            [&] {
                try {
                    work();
                } catch (...) {
                    error = std::current_exception();
                }
                std::lock_guard lock(mutex);
                done = true;
                finished.notify_one();  // under the lock: the waiter's stack frame outlives this call
            },
            heldQueues());
        if (!accepted) return false;
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done; });
        if (error) std::rethrow_exception(error);
        return true;
    }

    const std::string label;
    const QualityOfService qos;
    const std::shared_ptr<Clock> clock;
};

namespace {

class SerialCore;

/// Every serial queue there is, for `waitForSerialQueues`. Never destroyed: queues kept in
/// statics are destroyed among the exit handlers and take themselves out then.
struct SerialRegistry {
    std::mutex mutex;
    std::vector<SerialCore*> cores;
};
SerialRegistry& serialRegistry() {
    static auto* const registry = new SerialRegistry;
    return *registry;
}

class SerialCore final : public QueueCore {
public:
    SerialCore(std::string label, QualityOfService qos, std::shared_ptr<Clock> clock, std::chrono::milliseconds linger)
        : QueueCore(std::move(label), qos, std::move(clock)), linger_(std::max(linger, std::chrono::milliseconds::zero())) {
        auto& registry = serialRegistry();
        std::lock_guard lock(registry.mutex);
        registry.cores.push_back(this);
    }

    ~SerialCore() override {
        auto& registry = serialRegistry();
        std::lock_guard lock(registry.mutex);
        std::erase(registry.cores, this);
    }

    /// Waits until nothing is queued or running. True when there was something to wait for.
    bool waitUntilIdle() {
        std::unique_lock lock(mutex_);
        if (items_.empty() && !running_) return false;
        idle_.wait(lock, [&] { return items_.empty() && !running_; });
        return true;
    }

    bool enqueue(std::function<void()> work, HeldQueues lent) override {
        std::lock_guard lock(mutex_);
        if (finished_) return false;
        items_.push_back({std::move(work), std::move(lent)});
        if (draining_) {
            // Under the lock: once it is released the drain may run an item that destroys the queue.
            wake_.notify_one();
            return true;
        }
        // Idle: a thread is started for this busy spell. The one of the spell before has run its last item and let
        // itself go; it only ends now, without touching the queue again.
        draining_ = true;
        thread_ = std::thread([self = std::static_pointer_cast<SerialCore>(shared_from_this())] { self->drain(); });
        return true;
    }

    void shutdown() {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        wake_.notify_one();
        if (!draining_) {
            finished_ = true;  // idle: no thread works for the queue
            return;
        }
        std::thread thread = std::move(thread_);
        lock.unlock();
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();  // destroyed from its own work: the thread drains and ends by itself
        } else {
            thread.join();  // it drains what is queued, then ends
        }
    }

private:
    struct Item {
        std::function<void()> work;
        HeldQueues lent;
    };

    void configureThread() const {
        // Thread names are at most 15 characters: keep the end of the label, the most specific part.
        const std::string name = label.size() > 15 ? label.substr(label.size() - 15) : label;
        pthread_setname_np(pthread_self(), name.c_str());
        if (const int increment = niceIncrement(qos); increment > 0) {
            const auto tid = static_cast<id_t>(::gettid());
            errno = 0;
            const int current = getpriority(PRIO_PROCESS, tid);
            if (errno == 0) setpriority(PRIO_PROCESS, tid, std::min(current + increment, 19));
        }
    }

    void drain() {
        configureThread();
        std::unique_lock lock(mutex_);
        for (;;) {
            if (items_.empty() && !stopping_) wake_.wait_for(lock, linger_, [&] { return stopping_ || !items_.empty(); });
            if (items_.empty()) {
                // Idle or stopping, and drained: the thread ends, and the next item starts another. Unless the
                // queue's end is waiting to join it, it lets itself go: it touches nothing of the queue's after
                // this (the reference it holds keeps the queue's memory until it has returned), so nothing needs
                // to wait for it, not even at the end of the process.
                draining_ = false;
                if (stopping_) finished_ = true;
                if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) thread_.detach();
                return;
            }
            Item item = std::move(items_.front());
            items_.pop_front();
            running_ = true;
            lock.unlock();
            {
                HeldScope scope(std::move(item.lent), this);
                runItem(item.work);
            }
            item = {};  // release what the work captured before taking the lock again
            lock.lock();
            running_ = false;
            if (items_.empty()) idle_.notify_all();
        }
    }

    // How long a drained queue keeps its thread for more work before letting it go.
    const std::chrono::milliseconds linger_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;  // the last queued item has ended
    std::deque<Item> items_;
    bool draining_ = false;  // a thread runs the items, or waits briefly for more
    bool running_ = false;   // an item is running
    bool stopping_ = false;
    bool finished_ = false;
    std::thread thread_;  // the thread of the present busy spell
};

class MainCore final : public QueueCore {
public:
    MainCore() : QueueCore("main", QualityOfService::userInteractive, nullptr) {}

    void setExecutor(std::shared_ptr<MainExecutor> executor) {
        std::lock_guard lock(mutex_);
        executor_ = std::move(executor);
    }

    bool enqueue(std::function<void()> work, HeldQueues lent) override {
        executor()->post([self = shared_from_this(), work = std::move(work), lent = std::move(lent)]() mutable {
            HeldScope scope(std::move(lent), self.get());
            runItem(work);
        });
        return true;
    }

    bool isCurrent() const override { return QueueCore::isCurrent() || executor()->isMainThread(); }

private:
    std::shared_ptr<MainExecutor> executor() const {
        std::lock_guard lock(mutex_);
        if (executor_) return executor_;
        return RunLoop::sharedMain();
    }

    mutable std::mutex mutex_;
    std::shared_ptr<MainExecutor> executor_;
};

}  // namespace
}  // namespace detail

DispatchQueue::DispatchQueue(std::string label, QualityOfService qos, std::shared_ptr<Clock> clock,
                             std::chrono::milliseconds idleLinger) {
    core_ = std::make_shared<detail::SerialCore>(std::move(label), qos, std::move(clock), idleLinger);
}

DispatchQueue::DispatchQueue(MainTag) : core_(std::make_shared<detail::MainCore>()) {}

DispatchQueue::~DispatchQueue() {
    if (auto* serial = dynamic_cast<detail::SerialCore*>(core_.get())) serial->shutdown();
}

bool waitForSerialQueues() {
    // The queues are taken one by one, each kept alive while it is waited for; one made or woken meanwhile is
    // left to the caller's next round.
    std::vector<std::shared_ptr<detail::SerialCore>> cores;
    {
        auto& registry = detail::serialRegistry();
        std::lock_guard lock(registry.mutex);
        for (auto* core : registry.cores) {
            // A queue being destroyed has no owner left to wait for.
            if (auto held = std::static_pointer_cast<detail::SerialCore>(core->weak_from_this().lock()))
                cores.push_back(std::move(held));
        }
    }
    bool waited = false;
    for (const auto& core : cores) {
        if (core->isCurrent()) continue;  // called from its own work: waiting would never end
        waited = core->waitUntilIdle() || waited;
    }
    return waited;
}

DispatchQueue& DispatchQueue::main() {
    // Never destroyed: a thread that finishes its work while the process exits still posts its completion
    // here, after the exit handlers have run (the completion is then dropped, as nothing runs the main loop).
    static DispatchQueue* const queue = new DispatchQueue{MainTag{}};
    return *queue;
}

void DispatchQueue::setMainExecutor(std::shared_ptr<MainExecutor> executor) {
    static_cast<detail::MainCore&>(*main().core_).setExecutor(std::move(executor));
}

const std::string& DispatchQueue::label() const { return core_->label; }

QualityOfService DispatchQueue::qualityOfService() const { return core_->qos; }

const std::shared_ptr<Clock>& DispatchQueue::clock() const { return core_->clock; }

void DispatchQueue::async(std::function<void()> work) {
    if (!core_->enqueue(std::move(work), {}))
        throw std::logic_error("async on the queue \"" + core_->label + "\", which has shut down");
}

void DispatchQueue::runSync(const std::function<void()>& work) {
    if (!core_->runAndWait(work))
        throw std::logic_error("sync on the queue \"" + core_->label + "\", which has shut down");
}

void DispatchQueue::asyncAfter(Duration delay, std::function<void()> work) {
    asyncAfter(delay, std::move(work), core_->clock);
}

void DispatchQueue::asyncAfter(Duration delay, std::function<void()> work, const std::shared_ptr<Clock>& clock) {
    const auto& effective = clock ? clock : core_->clock;
    const auto deadline = effective->monotonicNow() + std::max(delay, Duration::zero());
    effective->scheduleAlarm(deadline, Duration::zero(),
                             [target = weakReference(), work = std::move(work)](AlarmDelivery delivery) {
                                 target.deliver(work, delivery);
                             });
}

bool DispatchQueue::isCurrent() const { return core_->isCurrent(); }

std::optional<std::string> DispatchQueue::currentLabel() {
    if (const auto& held = detail::heldQueues(); !held.empty()) return held.back()->label;
    if (main().isCurrent()) return main().label();
    return std::nullopt;
}

DispatchQueue::WeakReference DispatchQueue::weakReference() const {
    WeakReference reference;
    reference.core_ = core_;
    return reference;
}

bool DispatchQueue::WeakReference::deliver(std::function<void()> work, AlarmDelivery delivery) const {
    const auto core = core_.lock();
    if (!core) return false;
    if (delivery == AlarmDelivery::post) return core->enqueue(std::move(work), {});
    return core->runAndWait([&] { detail::runItem(work); });
}

bool DispatchQueue::WeakReference::isCurrent() const {
    const auto core = core_.lock();
    return core && core->isCurrent();
}

}  // namespace platform
