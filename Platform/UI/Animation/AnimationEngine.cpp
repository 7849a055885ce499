#include "Platform/UI/Animation/AnimationEngine.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "Platform/UI/Animation/AnimationClock.hpp"

namespace platform {

AnimationEngine& AnimationEngine::shared() {
    static AnimationEngine engine;
    return engine;
}

AnimationEngine::TickerId AnimationEngine::add(Ticker ticker, double interval) {
    const TickerId id = nextId_++;
    if (!(interval > 0)) interval = scopedInterval_;
    tickers_.emplace(id, Entry{std::make_shared<Ticker>(std::move(ticker)), std::max(0.0, interval)});
    updateClock();
    return id;
}

AnimationEngine::FrameIntervalScope::FrameIntervalScope(double interval)
    : previous_(std::exchange(shared().scopedInterval_, std::max(0.0, interval))) {}

AnimationEngine::FrameIntervalScope::~FrameIntervalScope() { shared().scopedInterval_ = previous_; }

void AnimationEngine::remove(TickerId id) {
    tickers_.erase(id);
    updateClock();
}

void AnimationEngine::tick(double now) {
    // Tickers may add or remove tickers (a completion starting the next animation): walk a snapshot of the ids
    // and look each one up again before calling it. The snapshot's memory is kept from frame to frame (a frame
    // within a frame, from a nested event loop, takes its own).
    std::vector<TickerId> nested;
    std::vector<TickerId>& ids = ticking_ ? nested : ids_;
    const bool outer = !ticking_;
    ticking_ = true;
    ids.clear();
    for (const auto& [id, ticker] : tickers_) ids.push_back(id);
    for (const TickerId id : ids) {
        auto it = tickers_.find(id);
        if (it == tickers_.end()) continue;
        // Held while it runs: the ticker may remove itself. (A copy of the function would allocate at every frame.)
        const std::shared_ptr<Ticker> ticker = it->second.ticker;
        if (!(*ticker)(now)) tickers_.erase(id);
    }
    if (outer) ticking_ = false;
    updateClock();
}

void AnimationEngine::clockChanged() {
    frameRequested_ = false;
    frameInterval_ = -1;  // told to the new clock
    updateClock();
}

void AnimationEngine::updateClock() {
    const bool wanted = !tickers_.empty();
    // The shortest interval asked for; one ticker that wants every frame wants them all.
    double interval = 0;
    for (const auto& [id, entry] : tickers_) {
        if (entry.interval <= 0) {
            interval = 0;
            break;
        }
        interval = interval > 0 ? std::min(interval, entry.interval) : entry.interval;
    }
    if (wanted && interval != frameInterval_) {
        frameInterval_ = interval;
        AnimationClock::shared().setFrameInterval(interval);
    }
    if (wanted == frameRequested_) return;
    frameRequested_ = wanted;
    AnimationClock::shared().setNeedsFrames(wanted);
}

}  // namespace platform
