#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "Korvel/New/Coordinator/ShellScheduler.hpp"

namespace korvel::test {

/// A scheduler moved by hand: `after` waits on a test clock, background work runs at once.
class FakeScheduler {
public:
    ShellScheduler make() {
        ShellScheduler s;
        auto self = state_;
        s.after = [self](double seconds, std::function<void()> work) {
            self->timers.emplace(self->now + seconds + 1e-9 * double(self->sequence++), std::move(work));
        };
        s.background = [self](std::function<void()> work, std::function<void()> done) {
            ++self->backgroundRuns;
            work();
            done();
        };
        s.post = [](std::function<void()> work) { work(); };
        return s;
    }
    /// Moves the clock on, running every timer that falls due, in order (also timers they add).
    void advance(double seconds) {
        const double end = state_->now + seconds;
        while (!state_->timers.empty() && state_->timers.begin()->first <= end) {
            auto node = state_->timers.extract(state_->timers.begin());
            state_->now = node.key();
            node.mapped()();
        }
        state_->now = end;
    }
    std::size_t pendingTimers() const { return state_->timers.size(); }
    int backgroundRuns() const { return state_->backgroundRuns; }

private:
    struct State {
        double now = 0;
        long sequence = 0;
        int backgroundRuns = 0;
        std::multimap<double, std::function<void()>> timers;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace korvel::test
