#pragma once

#include <string_view>

#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Views/ViewAnimation.hpp"

namespace brenlow {

/// The toolkit's shared animations, made once.
struct Animation {
    static const platform::ViewAnimation& quickEaseInOut();     // ease-in-out, 0.2 s
    static const platform::ViewAnimation& quickerEaseInOut();   // ease-in-out, 0.15 s
    static const platform::ViewAnimation& quickestEaseInOut();  // ease-in-out, 0.1 s
    static const platform::ViewAnimation& softSpring();         // response 0.3, damping fraction 0.7
    static const platform::ViewAnimation& snappySpring();       // response 0.2, damping fraction 0.9
};

/// Colours that follow the appearance they are drawn in; each call makes a new one.
struct Palette {
    static platform::DynamicColor dynamicLabel();
    static platform::DynamicColor dynamicSecondaryLabel();
    static platform::DynamicColor dynamicAccent();
    /// The label blended half-way to white on a vibrant dark surface, to black everywhere else.
    static platform::DynamicColor labelContrast();
    /// The accent brightened by 0.6 in a dark appearance, by 0.1 in a light one.
    static platform::DynamicColor accentHighlight();
    /// The system red brightened like accentHighlight.
    static platform::DynamicColor redHighlight();
    /// The accent with saturation +0.2 and brightness −0.025.
    static platform::DynamicColor accentDeep();
    /// The disabled control text at alpha 0.08.
    static platform::DynamicColor faintFill();
    /// The label blended half-way to the secondary label.
    static platform::DynamicColor labelMix();
    /// The secondary label blended half-way to the tertiary label.
    static platform::DynamicColor secondaryLabelMix();
};

/// A colour for a view: with `dynamic`, re-resolved for every appearance it is drawn in; without, fixed to
/// what it is in the current appearance.
platform::DynamicColor makeColor(const platform::DynamicColor& color, bool dynamic);

}  // namespace brenlow
