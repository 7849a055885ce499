#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "Korvel/New/Coordinator/ShellScheduler.hpp"

namespace korvel::test {

/// A scheduler whose background work waits until the test runs it, so a test sees a load while it is running.
class DeferredScheduler {
public:
    ShellScheduler make() {
        ShellScheduler s;
        auto self = state_;
        s.after = [](double, std::function<void()>) {};
        s.background = [self](std::function<void()> work, std::function<void()> done) {
            self->pending.emplace_back(std::move(work), std::move(done));
        };
        s.post = [](std::function<void()> work) { work(); };
        return s;
    }
    std::size_t pending() const { return state_->pending.size(); }
    /// Runs the oldest background job and its completion.
    void runNext() {
        auto job = std::move(state_->pending.front());
        state_->pending.pop_front();
        job.first();
        job.second();
    }
    void runAll() {
        while (!state_->pending.empty()) runNext();
    }

private:
    struct State {
        std::deque<std::pair<std::function<void()>, std::function<void()>>> pending;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace korvel::test
