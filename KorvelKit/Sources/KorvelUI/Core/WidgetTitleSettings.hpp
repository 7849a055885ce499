#pragma once

#include <string>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// Whether a widget shows a title, and whether the user's own text replaces the title the system picks.
// All three keys are written and required.
struct WidgetTitleSettings {
    bool showTitle = true;
    std::string customTitle;
    bool customOverride = false;

    friend bool operator==(const WidgetTitleSettings&, const WidgetTitleSettings&) = default;
};

void to_json(JSON& json, const WidgetTitleSettings& value);
void from_json(const JSON& json, WidgetTitleSettings& value);

}  // namespace korvel
