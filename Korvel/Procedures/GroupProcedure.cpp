/*
 * Schedules the children of a group. add(), a finished child or dependency, a new limit and
 * start() all lead to pump(), which moves ready children from the waiting list to the background
 * pool. One mutex guards the lists and counters, and it is released before children are started or
 * cancelled and before allFinished_ is called, since those can call back in here.
 */
#include "Korvel/Procedures/GroupProcedure.hpp"

#include "Platform/UI/MainQueue/BackgroundWork.hpp"

namespace korvel {

// Give a child its dependencies before adding it: the observers that wake the group are attached
// here, once. The closing pump() covers a dependency that ended before its observer was attached.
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
        // reported_ lets allFinished_ run once. A group empty at start reports here, and children
        // added later do not cause a second report.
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
    // Cancelled children stay in the waiting list until their dependencies end, then pass through
    // start() to finish, so the count still reaches zero.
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
                // The slot is taken under the lock, before the child runs, so a pump on another
                // thread cannot exceed the limit.
                ++running_;
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // A child may block its thread for as long as it runs (a directory scan waits for its traversal), so it never
    // waits behind other work.
    for (auto& child : ready) platform::startBlockingWork([child, keep = shared_from_this()] { child->start(); });
}

void ProcedureChildren::childFinished() {
    bool done = false;
    {
        std::lock_guard lock(mutex_);
        // Gives back the slot pump() took, so a child must be started by pump() and not by other
        // code.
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
