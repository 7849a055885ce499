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

    TickerId add(Ticker ticker);
    void remove(TickerId id);
    bool isRunning() const { return !tickers_.empty(); }

    /// One frame: calls every ticker registered before the frame began.
    void tick(double now);
    /// The shared clock was replaced.
    void clockChanged();

private:
    void updateClock();

    std::map<TickerId, Ticker> tickers_;
    TickerId nextId_ = 1;
    bool frameRequested_ = false;
};

}  // namespace platform
