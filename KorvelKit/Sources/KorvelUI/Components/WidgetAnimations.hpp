#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KorvelUI/SharedViews.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"
#include "Platform/UI/Views/ViewAnimation.hpp"

namespace korvel {

class WidgetData;

// The animation state of a panel's widgets. The paint routines are rebuilt for every batch and keep nothing,
// so the panel host keeps one of these and hands it to them in the paint context (docs/widget-painting.md).
//
// Each animated quantity (a bar's fraction, a temperature bar's value, the heights of a history chart) is one
// AnimatedValue, found by the data object it shows and the quantity. A paint routine asks for the value to
// draw and says which reading it has and the change timestamp of the live data its view is keyed to: when that
// timestamp has moved since the last paint and the reading differs, the value eases from what is on screen to
// the reading with the default animation; otherwise it is the reading. A quantity drawn for the first time
// shows its reading at once.
//
// Frames are asked for only while a value moves: every frame of a running animation calls `onFrame` (the
// host's update()), the last one included, and nothing after. Main thread only.
class WidgetAnimations {
public:
    enum class Quantity { fraction, value, chart };

    explicit WidgetAnimations(std::function<void()> onFrame,
                              platform::ViewAnimation animation = platform::ViewAnimation::easeInOut());
    ~WidgetAnimations();
    WidgetAnimations(const WidgetAnimations&) = delete;
    WidgetAnimations& operator=(const WidgetAnimations&) = delete;

    double shown(const WidgetData& object, Quantity quantity, double reading, double timestamp);
    // The chart's heights, paired by position from the oldest: a position the old list lacks grows from 0.
    // The reference holds until the next call for the same chart.
    const std::vector<double>& shownChart(const WidgetData& object, const std::vector<double>& readings, double timestamp);

    bool isAnimating() const;
    std::size_t count() const { return entries_.size(); }
    // After each paint of the whole panel: forgets the quantities that paint did not draw (a row that went, a
    // widget removed), so one that comes back starts from its reading.
    void sweep();
    // Forgets everything (the panel was hidden, or the style stopped animating).
    void clear() { entries_.clear(); }

private:
    using Key = std::pair<const WidgetData*, Quantity>;
    struct Entry {
        std::string id;  // the object's identifier: another object at the same address is a new quantity
        double timestamp = 0;
        bool drawn = true;
        std::unique_ptr<platform::AnimatedValue<double>> number;
        std::unique_ptr<platform::AnimatedValue<AnimatableVector>> heights;
        std::vector<double> shownHeights;
    };

    Entry& entryFor(const WidgetData& object, Quantity quantity, double timestamp, bool& isNew, bool& moved);

    std::function<void()> onFrame_;
    platform::ViewAnimation animation_;
    std::map<Key, Entry> entries_;
};

// Interpolation of chart heights for AnimatedValue: as long as the new list, pairing by position from the start.
AnimatableVector interpolate(const AnimatableVector& from, const AnimatableVector& to, double t);

}  // namespace korvel
