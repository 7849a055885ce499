#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {

/// Drives everything that animates: each running animation owner registers a ticker, which the engine calls on
/// every frame of the shared clock with the current time until the ticker answers that it is done. Main thread
/// only.
class AnimationEngine {
public:
    /// Returns true to be called again on the next frame, false when finished.
    using Ticker = std::function<bool(double now)>;
    using TickerId = std::uint64_t;

    static AnimationEngine& shared();

    /// `interval`: the ticker needs a frame at most every so many seconds (0: at every frame of the screen). While
    /// every ticker running asks for fewer frames, the clock is asked for frames at the shortest of their
    /// intervals; a ticker is still called at every frame the clock delivers.
    TickerId add(Ticker ticker, double interval = 0);
    void remove(TickerId id);
    bool isRunning() const { return !tickers_.empty(); }

    /// While a scope lives, a ticker added that asks for every frame needs a frame at most every `interval`
    /// seconds instead (a ticker that asks for an interval of its own keeps it). A view that draws what its
    /// layers show a few times a second opens one around the animations it adds to them: the layers' tickers,
    /// made by those animations, then let the clock deliver frames at the view's rate. Scopes nest; the
    /// innermost holds. Main thread only.
    class FrameIntervalScope {
    public:
        explicit FrameIntervalScope(double interval);
        ~FrameIntervalScope();
        FrameIntervalScope(const FrameIntervalScope&) = delete;
        FrameIntervalScope& operator=(const FrameIntervalScope&) = delete;

    private:
        double previous_;
    };
    /// The interval a ticker added now that asks for every frame gets (0 outside any scope).
    double scopedFrameInterval() const { return scopedInterval_; }

    /// One frame: calls every ticker registered before the frame began.
    void tick(double now);
    /// The shared clock was replaced.
    void clockChanged();

private:
    void updateClock();

    struct Entry {
        std::shared_ptr<Ticker> ticker;
        double interval = 0;
    };
    std::map<TickerId, Entry> tickers_;
    TickerId nextId_ = 1;
    bool frameRequested_ = false;
    double frameInterval_ = 0;
    double scopedInterval_ = 0;
    std::vector<TickerId> ids_;
    bool ticking_ = false;
};

}  // namespace platform
