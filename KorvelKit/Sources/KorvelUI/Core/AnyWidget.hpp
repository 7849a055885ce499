#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "KorvelUI/Core/MonitorWidget.hpp"

namespace korvel {

// A widget of any kind in its keyed box, {"kind": ..., "widget": {...}}, so that a list of mixed kinds reads
// back. Decoding throws only for a box whose "kind" is missing or names no kind; a widget that cannot be read
// becomes its kind's default widget (new identifier) with one warning.
struct AnyWidget {
    std::shared_ptr<BaseWidget> widget;
};

void to_json(JSON& json, const AnyWidget& box);
void from_json(const JSON& json, AnyWidget& box);

// A stored list of boxes. A box that cannot be read at all (a kind from a newer build, a hand edit) is logged,
// left out of `widgets` and kept as written, so that saving the list writes it back unchanged in its place.
struct WidgetBoxList {
    std::vector<std::shared_ptr<BaseWidget>> widgets;
    // Each unreadable box with the number of readable widgets that came before it.
    std::vector<std::pair<std::size_t, JSON>> unreadable;

    static WidgetBoxList decode(const JSON& json);
    JSON encode() const;
};

}  // namespace korvel
