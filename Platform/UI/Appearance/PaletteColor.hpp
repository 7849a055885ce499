#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include <QColor>

#include "Platform/UI/Appearance/Appearance.hpp"

namespace platform {

/// The programs' own named colours. Every colour a widget paints that is neither a desktop colour (SystemColor)
/// nor the accent comes from here, by name, resolved for the appearance it is drawn in. The values are one table
/// (PaletteColor.cpp) with a light and a dark column; widgets hold no colour values of their own.
enum class PaletteColor {
    windowBackground,      // the window behind every page
    contentBackground,     // text fields, lists
    alternateBackground,   // every other row
    sidebarBackground,     // Korvel's sidebar column
    cardFill,              // a rounded card or tile on the window background
    raisedFill,            // a control face that stands above a card
    floatingFill,          // a card that floats over the page (a dragged tile, a pop-up)
    hairline,              // separators, card and tile outlines
    controlBorder,         // the outline of a control's track or face
    subtleWash,            // the faintest fill: a row under the pointer, a highlighted zone
    selectionWash,         // a chosen row of a sidebar or side column
    primaryText,           // text painted by hand (labels take the style's palette)
    secondaryText,         // captions painted by hand
    switchTrackOff,        // the track of a switch that is off
    switchKnob,            // the knob of a switch
    controlShadow,         // the small shadow under a knob or a raised control
    windowShadow,          // the shadow under a sheet or a floating window
    success,               // a finished step, a check mark
    failure,               // an error message
    brand,                 // the top of the daemon set-up's icon gradient
    brandDeep,             // the bottom of that gradient
    brandSymbol,           // the shield symbol of the daemon's set-up
    cardBackgroundVibrantFill, // the fill of a vibrant card background
    cardBackgroundVibrantStrip, // the top strip of a vibrant card background
    cardBackgroundPlainFill, // the fill of a card background without vibrancy
    cardBackgroundPlainStrip, // its top strip
    cardBackgroundGlow,    // the brightening layer of a light, vibrant card background
    barCaption,            // a caption in the middle of a bar, on its fill
    barCaptionOnTrack,     // a caption in the middle of a bar, on its empty track
    fanShadeLow,           // the shading over a fan's blades, at their lower edge
    fanShadeHigh,          // the shading over a fan's blades, at their upper edge
    mockupIconFill,        // a placeholder icon of the settings mock-ups
    mockupDockFill,        // the dock of the settings mock-ups
    mockupDockBorder,      // its outline
    mockupDivider,         // the divider between its icons
};

namespace palettecolor {

inline constexpr std::array<std::pair<PaletteColor, std::string_view>, 35> rawValues{{
    {PaletteColor::windowBackground, "windowBackground"},
    {PaletteColor::contentBackground, "contentBackground"},
    {PaletteColor::alternateBackground, "alternateBackground"},
    {PaletteColor::sidebarBackground, "sidebarBackground"},
    {PaletteColor::cardFill, "cardFill"},
    {PaletteColor::raisedFill, "raisedFill"},
    {PaletteColor::floatingFill, "floatingFill"},
    {PaletteColor::hairline, "hairline"},
    {PaletteColor::controlBorder, "controlBorder"},
    {PaletteColor::subtleWash, "subtleWash"},
    {PaletteColor::selectionWash, "selectionWash"},
    {PaletteColor::primaryText, "primaryText"},
    {PaletteColor::secondaryText, "secondaryText"},
    {PaletteColor::switchTrackOff, "switchTrackOff"},
    {PaletteColor::switchKnob, "switchKnob"},
    {PaletteColor::controlShadow, "controlShadow"},
    {PaletteColor::windowShadow, "windowShadow"},
    {PaletteColor::success, "success"},
    {PaletteColor::failure, "failure"},
    {PaletteColor::brand, "brand"},
    {PaletteColor::brandDeep, "brandDeep"},
    {PaletteColor::brandSymbol, "brandSymbol"},
    {PaletteColor::cardBackgroundVibrantFill, "cardBackgroundVibrantFill"},
    {PaletteColor::cardBackgroundVibrantStrip, "cardBackgroundVibrantStrip"},
    {PaletteColor::cardBackgroundPlainFill, "cardBackgroundPlainFill"},
    {PaletteColor::cardBackgroundPlainStrip, "cardBackgroundPlainStrip"},
    {PaletteColor::cardBackgroundGlow, "cardBackgroundGlow"},
    {PaletteColor::barCaption, "barCaption"},
    {PaletteColor::barCaptionOnTrack, "barCaptionOnTrack"},
    {PaletteColor::fanShadeLow, "fanShadeLow"},
    {PaletteColor::fanShadeHigh, "fanShadeHigh"},
    {PaletteColor::mockupIconFill, "mockupIconFill"},
    {PaletteColor::mockupDockFill, "mockupDockFill"},
    {PaletteColor::mockupDockBorder, "mockupDockBorder"},
    {PaletteColor::mockupDivider, "mockupDivider"},
}};

inline constexpr auto allCases = [] {
    std::array<PaletteColor, rawValues.size()> cases{};
    for (std::size_t i = 0; i < rawValues.size(); ++i) cases[i] = rawValues[i].first;
    return cases;
}();

constexpr std::string_view rawValue(PaletteColor color) {
    for (const auto& [c, name] : rawValues)
        if (c == color) return name;
    return {};
}

constexpr std::optional<PaletteColor> fromRawValue(std::string_view raw) {
    for (const auto& [c, name] : rawValues)
        if (name == raw) return c;
    return std::nullopt;
}

/// A colour's two values, #AARRGGBB.
struct Values {
    QRgb light;
    QRgb dark;
};
Values values(PaletteColor color);

/// The colour for `appearance`: its dark value when the appearance is dark.
QColor resolve(PaletteColor color, const Appearance& appearance);
/// The colour for the appearance being drawn now.
QColor resolve(PaletteColor color);

}  // namespace palettecolor

}  // namespace platform
