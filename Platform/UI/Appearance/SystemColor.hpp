/*
 * Defines the set of colour names, their text forms and the functions that turn a name into a
 * colour. One constexpr table pairs enumerators with strings; the list of cases and the lookups in
 * both directions are derived from it, so they agree with one another and can be evaluated at
 * compile time. Only the resolve functions depend on an appearance.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <QColor>

#include "Platform/UI/Appearance/Appearance.hpp"

namespace platform {

/// The named colours of the desktop that views draw with, resolved for an appearance when they are drawn.
enum class SystemColor {
    // Text strengths from strongest to faintest: in the light appearance at normal contrast the
    // ink's alpha falls from 0.85 through 0.5 and 0.26 to 0.1.
    label, secondaryLabel, tertiaryLabel, quaternaryLabel,
    text, placeholderText, selectedText, textBackground, selectedTextBackground,
    // The unemphasized backgrounds resolve to a neutral grey where their selected counterparts use
    // the accent.
    keyboardFocusIndicator, unemphasizedSelectedText, unemphasizedSelectedTextBackground,
    link, separator, selectedContentBackground, unemphasizedSelectedContentBackground,
    selectedMenuItemText, grid, headerText,
    control, controlBackground, controlText, disabledControlText, selectedControl, selectedControlText,
    alternateSelectedControlText, alternatingContentBackground,
    windowBackground, windowFrameText, underPageBackground, findHighlight, highlight, shadow,
    controlAccent,
    // The ink again, as faint fills with alpha 0.1, 0.08, 0.05 and 0.03; high contrast does not
    // change them.
    systemFill, secondarySystemFill, tertiarySystemFill, quaternarySystemFill,
    // The hues have no case of their own in resolve: its default branch looks them up and adjusts
    // them for high contrast.
    systemRed, systemOrange, systemYellow, systemGreen, systemMint, systemTeal, systemCyan, systemBlue,
    systemIndigo, systemPurple, systemPink, systemBrown, systemGray,
};

namespace systemcolor {

// The size is written out, so a new enumerator needs an entry and a higher count. An entry too
// many does not compile, but a count too high does: it leaves a trailing pair of `label` and an
// empty name. An enumerator without an entry is missing from allCases and has no raw value.
inline constexpr std::array<std::pair<SystemColor, std::string_view>, 51> rawValues{{
    {SystemColor::label, "label"},
    {SystemColor::secondaryLabel, "secondaryLabel"},
    {SystemColor::tertiaryLabel, "tertiaryLabel"},
    {SystemColor::quaternaryLabel, "quaternaryLabel"},
    {SystemColor::text, "text"},
    {SystemColor::placeholderText, "placeholderText"},
    {SystemColor::selectedText, "selectedText"},
    {SystemColor::textBackground, "textBackground"},
    {SystemColor::selectedTextBackground, "selectedTextBackground"},
    {SystemColor::keyboardFocusIndicator, "keyboardFocusIndicator"},
    {SystemColor::unemphasizedSelectedText, "unemphasizedSelectedText"},
    {SystemColor::unemphasizedSelectedTextBackground, "unemphasizedSelectedTextBackground"},
    {SystemColor::link, "link"},
    {SystemColor::separator, "separator"},
    {SystemColor::selectedContentBackground, "selectedContentBackground"},
    {SystemColor::unemphasizedSelectedContentBackground, "unemphasizedSelectedContentBackground"},
    {SystemColor::selectedMenuItemText, "selectedMenuItemText"},
    {SystemColor::grid, "grid"},
    {SystemColor::headerText, "headerText"},
    {SystemColor::control, "control"},
    {SystemColor::controlBackground, "controlBackground"},
    {SystemColor::controlText, "controlText"},
    {SystemColor::disabledControlText, "disabledControlText"},
    {SystemColor::selectedControl, "selectedControl"},
    {SystemColor::selectedControlText, "selectedControlText"},
    {SystemColor::alternateSelectedControlText, "alternateSelectedControlText"},
    {SystemColor::alternatingContentBackground, "alternatingContentBackground"},
    {SystemColor::windowBackground, "windowBackground"},
    {SystemColor::windowFrameText, "windowFrameText"},
    {SystemColor::underPageBackground, "underPageBackground"},
    {SystemColor::findHighlight, "findHighlight"},
    {SystemColor::highlight, "highlight"},
    {SystemColor::shadow, "shadow"},
    {SystemColor::controlAccent, "controlAccent"},
    {SystemColor::systemFill, "systemFill"},
    {SystemColor::secondarySystemFill, "secondarySystemFill"},
    {SystemColor::tertiarySystemFill, "tertiarySystemFill"},
    {SystemColor::quaternarySystemFill, "quaternarySystemFill"},
    {SystemColor::systemRed, "systemRed"},
    {SystemColor::systemOrange, "systemOrange"},
    {SystemColor::systemYellow, "systemYellow"},
    {SystemColor::systemGreen, "systemGreen"},
    {SystemColor::systemMint, "systemMint"},
    {SystemColor::systemTeal, "systemTeal"},
    {SystemColor::systemCyan, "systemCyan"},
    {SystemColor::systemBlue, "systemBlue"},
    {SystemColor::systemIndigo, "systemIndigo"},
    {SystemColor::systemPurple, "systemPurple"},
    {SystemColor::systemPink, "systemPink"},
    {SystemColor::systemBrown, "systemBrown"},
    {SystemColor::systemGray, "systemGray"},
}};

// Follows the table's order, which is also the enum's: the first case is `label`, the last, at
// index 50, `systemGray`.
inline constexpr auto allCases = [] {
    std::array<SystemColor, rawValues.size()> cases{};
    for (std::size_t i = 0; i < rawValues.size(); ++i) cases[i] = rawValues[i].first;
    return cases;
}();

// The view points at a string literal, so it stays valid for the whole run. A value outside the
// table gives an empty view.
constexpr std::string_view rawValue(SystemColor color) {
    for (const auto& [c, name] : rawValues)
        if (c == color) return name;
    return {};
}

// The match is exact and case-sensitive: "link" finds its colour, "Link" gives nullopt.
constexpr std::optional<SystemColor> fromRawValue(std::string_view raw) {
    for (const auto& [c, name] : rawValues)
        if (name == raw) return c;
    return std::nullopt;
}

/// The colour for `appearance`.
QColor resolve(SystemColor color, const Appearance& appearance);
/// The colour for the appearance being drawn now.
QColor resolve(SystemColor color);

}  // namespace systemcolor

}  // namespace platform
