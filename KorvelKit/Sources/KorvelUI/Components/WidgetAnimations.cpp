/*
 * Keeps the values that widgets show between paints and eases them towards new readings. During a
 * paint, each request looks up its entry, which also marks it as drawn, and then either starts
 * afresh at the reading or retargets the running animation. After the paint, the sweep drops
 * entries without that mark and resets the others. The change timestamp decides between easing and
 * jumping, so callers must pass the one belonging to the reading.
 */
#include "KorvelUI/Components/WidgetAnimations.hpp"

#include <algorithm>

#include "KorvelUI/Data/WidgetData.hpp"

namespace korvel {

// The result has the length of the target list. From {10} to {20, 40} at 0.5 gives {15, 20};
// surplus old positions are dropped.
AnimatableVector interpolate(const AnimatableVector& from, const AnimatableVector& to, double t) {
    AnimatableVector result;
    result.values.reserve(to.values.size());
    for (std::size_t i = 0; i < to.values.size(); ++i) {
        const double start = i < from.values.size() ? from.values[i] : 0.0;
        result.values.push_back(start + (to.values[i] - start) * t);
    }
    return result;
}

WidgetAnimations::WidgetAnimations(std::function<void()> onFrame, platform::ViewAnimation animation)
    : onFrame_(std::move(onFrame)), animation_(animation) {}

WidgetAnimations::~WidgetAnimations() = default;

WidgetAnimations::Entry& WidgetAnimations::entryFor(const WidgetData& object, Quantity quantity, double timestamp,
                                                    bool& isNew, bool& moved) {
    auto [found, inserted] = entries_.try_emplace(Key{&object, quantity});
    Entry& entry = found->second;
    // An address can be reused after an object is destroyed, so the identifier is compared as well
    // as the key.
    isNew = inserted || entry.id != object.id();
    if (isNew) {
        // Clears the old animated values too, which makes the callers take their first-drawn
        // branch.
        entry = Entry{};
        entry.id = object.id();
    }
    // A new entry has no earlier timestamp to compare with, so it never counts as moved. Storing
    // the timestamp below makes a repaint of the same batch count as unmoved.
    moved = !isNew && timestamp != entry.timestamp;
    entry.timestamp = timestamp;
    entry.drawn = true;
    return entry;
}

double WidgetAnimations::shown(const WidgetData& object, Quantity quantity, double reading, double timestamp) {
    bool isNew = false, moved = false;
    Entry& entry = entryFor(object, quantity, timestamp, isNew, moved);
    if (!entry.number || (!moved && entry.number->target() != reading)) {
        // First drawn, or changed without a new batch (a model change): shown as it is. A fresh value, since
        // setting one without animation would ask for a frame of its own.
        entry.number = std::make_unique<platform::AnimatedValue<double>>(reading);
        return reading;
    }
    // Compares with the target, not with the value on screen: the repaints of a running animation
    // bring the same reading and must not restart it.
    if (entry.number->target() != reading) {
        entry.number->setOnChange(onFrame_);
        entry.number->set(reading, animation_);
    }
    return entry.number->value();
}

const std::vector<double>& WidgetAnimations::shownChart(const WidgetData& object, const std::vector<double>& readings,
                                                        double timestamp) {
    bool isNew = false, moved = false;
    Entry& entry = entryFor(object, Quantity::chart, timestamp, isNew, moved);
    // The comparison is exact and includes the length, so one added reading counts as a change.
    const bool changed = !entry.heights || entry.heights->target().values != readings;
    if (!entry.heights || (!moved && changed)) {
        entry.heights = std::make_unique<platform::AnimatedValue<AnimatableVector>>(AnimatableVector{readings});
        return entry.heights->target().values;
    }
    if (changed) {
        entry.heights->setOnChange(onFrame_);
        entry.heights->set(AnimatableVector{readings}, animation_);
    }
    // At rest the target itself, without a copy; moving, the frame's heights.
    if (!entry.heights->isAnimating()) return entry.heights->target().values;
    // Stored in the entry because the caller receives a reference. Sweeping or clearing destroys
    // the entry, and the reference with it.
    entry.shownHeights = entry.heights->value().values;
    return entry.shownHeights;
}

bool WidgetAnimations::isAnimating() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const auto& item) {
        const Entry& entry = item.second;
        return (entry.number && entry.number->isAnimating()) || (entry.heights && entry.heights->isAnimating());
    });
}

// Must run once per full paint: the marks are reset here, so a second sweep with no paint in
// between would erase every entry.
void WidgetAnimations::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.drawn) {
            it = entries_.erase(it);
        } else {
            it->second.drawn = false;
            ++it;
        }
    }
}

}  // namespace korvel
