#include "Korvel/Procedures/GroupProcedure.hpp"

#include <condition_variable>
#include <deque>
#include <thread>

namespace korvel {

namespace {

// Threads for the children of groups. A child may block its thread for as long as it runs (a directory scan
// waits for its traversal), so a thread is started whenever none is idle; a few idle ones are kept for the
// next children. The pool lives for the whole process.
class ChildThreads {
public:
    static ChildThreads& shared() {
        static auto* pool = new ChildThreads();
        return *pool;
    }

    void run(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
        if (static_cast<int>(work_.size()) > idle_) std::thread([this] { loop(); }).detach();
        available_.notify_one();
    }

private:
    static constexpr int kKeptIdle = 8;

    void loop() {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                ++idle_;
                const bool got = available_.wait_for(lock, std::chrono::seconds(30), [&] { return !work_.empty(); });
                --idle_;
                if (!got) {
                    if (idle_ >= kKeptIdle) return;
                    continue;
                }
                work = std::move(work_.front());
                work_.pop_front();
            }
            work();
        }
    }

    std::mutex mutex_;
    std::condition_variable available_;
    std::deque<std::function<void()>> work_;
    int idle_ = 0;
};

}  // namespace

void ProcedureChildren::add(const std::shared_ptr<Procedure>& child) {
    std::weak_ptr<ProcedureChildren> weak = weak_from_this();
    child->addDidFinishObserver([weak](Procedure&, std::exception_ptr) {
        if (auto self = weak.lock()) self->childFinished();
    });
    // A dependency outside the group lets the child start when it ends.
    for (const auto& dependency : child->dependencies()) {
        dependency->addDidFinishObserver([weak](Procedure&, std::exception_ptr) {
            if (auto self = weak.lock()) self->pump();
        });
    }
    {
        std::lock_guard lock(mutex_);
        children_.push_back(child);
        waiting_.push_back(child);
        ++unfinished_;
    }
    pump();
}

std::vector<std::shared_ptr<Procedure>> ProcedureChildren::all() const {
    std::lock_guard lock(mutex_);
    return children_;
}

void ProcedureChildren::setMaxConcurrent(int maxConcurrent) {
    {
        std::lock_guard lock(mutex_);
        maxConcurrent_ = maxConcurrent;
    }
    pump();
}

void ProcedureChildren::start(std::function<void()> allFinished) {
    bool none = false;
    {
        std::lock_guard lock(mutex_);
        started_ = true;
        allFinished_ = std::move(allFinished);
        none = unfinished_ == 0 && !reported_;
        if (none) reported_ = true;
    }
    if (none) {
        allFinished_();
        return;
    }
    pump();
}

void ProcedureChildren::cancelAll() {
    for (auto& child : all()) child->cancel();
    pump();
}

void ProcedureChildren::pump() {
    std::vector<std::shared_ptr<Procedure>> ready;
    {
        std::lock_guard lock(mutex_);
        if (!started_) return;
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (maxConcurrent_ > 0 && running_ >= maxConcurrent_) break;
            if ((*it)->dependenciesFinished()) {
                ready.push_back(*it);
                ++running_;
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& child : ready) ChildThreads::shared().run([child, keep = shared_from_this()] { child->start(); });
}

void ProcedureChildren::childFinished() {
    bool done = false;
    {
        std::lock_guard lock(mutex_);
        --running_;
        --unfinished_;
        if (started_ && unfinished_ == 0 && !reported_) {
            reported_ = true;
            done = true;
        }
    }
    if (done) {
        allFinished_();
        return;
    }
    pump();
}

}  // namespace korvel
