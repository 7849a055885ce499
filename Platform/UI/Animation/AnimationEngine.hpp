#pragma once

#include <cstdint>
#include <functional>
#include <map>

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

    /// One frame: calls every ticker registered before the frame began.
    void tick(double now);
    /// The shared clock was replaced.
    void clockChanged();

private:
    void updateClock();

    struct Entry {
        Ticker ticker;
        double interval = 0;
    };
    std::map<TickerId, Entry> tickers_;
    TickerId nextId_ = 1;
    bool frameRequested_ = false;
    double frameInterval_ = 0;
};

}  // namespace platform
