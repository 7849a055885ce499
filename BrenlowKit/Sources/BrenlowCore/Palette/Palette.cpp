/*
 * Supplies the shared animations and the colours that follow the appearance. An animation is a
 * function-local static, built on the first call and returned by const reference, so callers share
 * one object. A colour is returned by value; the ones that adjust channels hold a lambda that
 * resolves the system colour only when an appearance is given. makeColor is the one place where a
 * colour can be fixed.
 */
#include "BrenlowCore/Palette/Palette.hpp"

#include "BrenlowCore/Color/ColorHelpers.hpp"

namespace brenlow {

using platform::Appearance;
using platform::DynamicColor;
using platform::SystemColor;
using platform::ViewAnimation;

const ViewAnimation& Animation::quickEaseInOut() {
    static const ViewAnimation animation = ViewAnimation::easeInOut(0.2);
    return animation;
}

const ViewAnimation& Animation::quickerEaseInOut() {
    static const ViewAnimation animation = ViewAnimation::easeInOut(0.15);
    return animation;
}

const ViewAnimation& Animation::quickestEaseInOut() {
    static const ViewAnimation animation = ViewAnimation::easeInOut(0.1);
    return animation;
}

const ViewAnimation& Animation::softSpring() {
    static const ViewAnimation animation = ViewAnimation::springAnimation(0.3, 0.7, 0);
    return animation;
}

const ViewAnimation& Animation::snappySpring() {
    static const ViewAnimation animation = ViewAnimation::springAnimation(0.2, 0.9, 0);
    return animation;
}

namespace {
// Resolves for the appearance handed to the lambda, not the current one, and gives the plain
// QColor that adjusted works on.
QColor resolved(SystemColor color, const Appearance& appearance) { return platform::systemcolor::resolve(color, appearance); }
}  // namespace

DynamicColor Palette::dynamicLabel() { return DynamicColor(SystemColor::label); }
DynamicColor Palette::dynamicSecondaryLabel() { return DynamicColor(SystemColor::secondaryLabel); }
DynamicColor Palette::dynamicAccent() { return DynamicColor(SystemColor::controlAccent); }

DynamicColor Palette::labelContrast() {
    return DynamicColor([](const Appearance& appearance) {
        const DynamicColor label(SystemColor::label);
        // Both flags must hold: a dark appearance that is not vibrant still blends towards black.
        const bool vibrantDark = appearance.dark && appearance.vibrant;
        return label.blended(0.5, vibrantDark ? QColor(Qt::white) : QColor(Qt::black)).resolve(appearance);
    });
}

DynamicColor Palette::accentHighlight() {
    return DynamicColor([](const Appearance& appearance) {
        return adjusted(resolved(SystemColor::controlAccent, appearance), 0, 0, isDark(appearance) ? 0.6 : 0.1);
    });
}

DynamicColor Palette::redHighlight() {
    return DynamicColor([](const Appearance& appearance) {
        return adjusted(resolved(SystemColor::systemRed, appearance), 0, 0, isDark(appearance) ? 0.6 : 0.1);
    });
}

DynamicColor Palette::accentDeep() {
    return DynamicColor([](const Appearance& appearance) {
        return adjusted(resolved(SystemColor::controlAccent, appearance), 0, 0.2, -0.025);
    });
}

DynamicColor Palette::faintFill() { return DynamicColor(SystemColor::disabledControlText).withAlpha(0.08); }

DynamicColor Palette::labelMix() {
    // The second colour is passed unresolved, so both ends of the blend follow the appearance.
    return DynamicColor(SystemColor::label).blended(0.5, DynamicColor(SystemColor::secondaryLabel));
}

DynamicColor Palette::secondaryLabelMix() {
    return DynamicColor(SystemColor::secondaryLabel).blended(0.5, DynamicColor(SystemColor::tertiaryLabel));
}

DynamicColor makeColor(const DynamicColor& color, bool dynamic) {
    if (dynamic) return color;
    // Resolving without an argument uses the current appearance. The result holds a plain colour,
    // so a later switch from light to dark does not reach it until makeColor is called again.
    return DynamicColor(color.resolve());
}

}  // namespace brenlow
