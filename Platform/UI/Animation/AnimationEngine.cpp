#include "Platform/UI/Animation/AnimationEngine.hpp"

#include <vector>

#include "Platform/UI/Animation/AnimationClock.hpp"

namespace platform {

AnimationEngine& AnimationEngine::shared() {
    static AnimationEngine engine;
    return engine;
}

AnimationEngine::TickerId AnimationEngine::add(Ticker ticker) {
    const TickerId id = nextId_++;
    tickers_.emplace(id, std::move(ticker));
    updateClock();
    return id;
}

void AnimationEngine::remove(TickerId id) {
    tickers_.erase(id);
    updateClock();
}

void AnimationEngine::tick(double now) {
    // Tickers may add or remove tickers (a completion starting the next animation): walk a snapshot of the ids
    // and look each one up again before calling it.
    std::vector<TickerId> ids;
    ids.reserve(tickers_.size());
    for (const auto& [id, ticker] : tickers_) ids.push_back(id);
    for (const TickerId id : ids) {
        auto it = tickers_.find(id);
        if (it == tickers_.end()) continue;
        Ticker ticker = it->second;  // a copy: the ticker may remove itself while running
        if (!ticker(now)) tickers_.erase(id);
    }
    updateClock();
}

void AnimationEngine::clockChanged() {
    frameRequested_ = false;
    updateClock();
}

void AnimationEngine::updateClock() {
    const bool wanted = !tickers_.empty();
    if (wanted == frameRequested_) return;
    frameRequested_ = wanted;
    AnimationClock::shared().setNeedsFrames(wanted);
}

}  // namespace platform
