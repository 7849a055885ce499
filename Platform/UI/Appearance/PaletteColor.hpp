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
    auroraBase,            // the main window's base under its glow
    contentBackground,     // text fields, lists
    text,                  // body text of the widgets' palette
    disabledText,          // text of a control that is off
    placeholderText,       // the hint in an empty field
    accentFallback,        // the accent when the desktop names none, and selected text's background
    tooltipBackground,     // behind a tooltip
    alternateBackground,   // every other row
    sidebarBackground,     // Korvel's sidebar column
    sidebarEdge,           // the line between the sidebar and the page
    statusBarFill,         // the editor's strip that stands for the menu bar
    statusBarEdge,         // that strip's bottom line
    cardFill,              // a rounded card or tile on the window background
    raisedFill,            // a control face that stands above a card
    bevelLight,            // the style's lit edge of a control
    bevelMidlight,         // between the lit edge and the face
    bevelMid,              // between the face and the shaded edge
    bevelDark,             // the style's shaded edge of a control
    bevelShadow,           // the style's darkest edge
    buttonWash,            // a quiet button's face, its alpha set by its state
    floatingFill,          // a card that floats over the page (a dragged tile, a pop-up)
    hairline,              // separators, card and tile outlines
    faintHairline,         // the outline of a quiet area, fainter than a card's
    strongHairline,        // the outline of something lifted off the page (a dragged panel)
    controlBorder,         // the outline of a control's track or face
    controlTrack,          // the empty track of a bar or slider
    subtleWash,            // the faintest fill: a row under the pointer, a highlighted zone
    shimmerLight,          // the light that sweeps over a loading placeholder
    selectionWash,         // a chosen row of a sidebar or side column
    primaryText,           // text painted by hand (labels take the style's palette)
    secondaryText,         // captions painted by hand
    statusBarText,         // a note written on that strip
    switchTrackOff,        // the track of a switch that is off
    switchKnob,            // the knob of a switch
    controlShadow,         // the small shadow under a knob or a raised control
    controlSoftShadow,     // each ring of a knob's soft shadow
    windowShadow,          // the shadow under a sheet or a floating window
    barShadow,             // the top of the shadow under a window's toolbar
    barHighlight,          // the bright line along a toolbar's bottom
    barEdge,               // the dark line along a toolbar's bottom (light appearance only)
    puffCore,              // the middle of the puff left by a widget dragged away (its alpha is the puff's)
    puffShade,             // the puff's shading
    puffEdge,              // the puff's darker edge
    puffRim,               // where the puff ends (clear)
    cursorBadge,           // the disc of a drag cursor's badge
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
    temperatureCoolBottom, // a temperature chart below 40 °C
    temperatureCoolTop,    // a temperature chart from 40 to 48 °C
    mockupIconFill,        // a placeholder icon of the settings mock-ups
    mockupDockFill,        // the dock of the settings mock-ups
    mockupDockBorder,      // its outline
    mockupDivider,         // the divider between its icons
    glassShade,            // the dark frosted glass seen through a cut-out of a card
    cutEdgeShadow,         // the shadow a card's edge casts into a cut-out
    cardDropShadow,        // a card's own faint shadow on the page
    galleryBarFill,        // the bars of the galleries' sample animations
};

namespace palettecolor {

inline constexpr std::array<std::pair<PaletteColor, std::string_view>, 70> rawValues{{
    {PaletteColor::windowBackground, "windowBackground"},
    {PaletteColor::auroraBase, "auroraBase"},
    {PaletteColor::contentBackground, "contentBackground"},
    {PaletteColor::text, "text"},
    {PaletteColor::disabledText, "disabledText"},
    {PaletteColor::placeholderText, "placeholderText"},
    {PaletteColor::accentFallback, "accentFallback"},
    {PaletteColor::tooltipBackground, "tooltipBackground"},
    {PaletteColor::alternateBackground, "alternateBackground"},
    {PaletteColor::sidebarBackground, "sidebarBackground"},
    {PaletteColor::sidebarEdge, "sidebarEdge"},
    {PaletteColor::statusBarFill, "statusBarFill"},
    {PaletteColor::statusBarEdge, "statusBarEdge"},
    {PaletteColor::cardFill, "cardFill"},
    {PaletteColor::raisedFill, "raisedFill"},
    {PaletteColor::bevelLight, "bevelLight"},
    {PaletteColor::bevelMidlight, "bevelMidlight"},
    {PaletteColor::bevelMid, "bevelMid"},
    {PaletteColor::bevelDark, "bevelDark"},
    {PaletteColor::bevelShadow, "bevelShadow"},
    {PaletteColor::buttonWash, "buttonWash"},
    {PaletteColor::floatingFill, "floatingFill"},
    {PaletteColor::hairline, "hairline"},
    {PaletteColor::faintHairline, "faintHairline"},
    {PaletteColor::strongHairline, "strongHairline"},
    {PaletteColor::controlBorder, "controlBorder"},
    {PaletteColor::controlTrack, "controlTrack"},
    {PaletteColor::subtleWash, "subtleWash"},
    {PaletteColor::shimmerLight, "shimmerLight"},
    {PaletteColor::selectionWash, "selectionWash"},
    {PaletteColor::primaryText, "primaryText"},
    {PaletteColor::secondaryText, "secondaryText"},
    {PaletteColor::statusBarText, "statusBarText"},
    {PaletteColor::switchTrackOff, "switchTrackOff"},
    {PaletteColor::switchKnob, "switchKnob"},
    {PaletteColor::controlShadow, "controlShadow"},
    {PaletteColor::controlSoftShadow, "controlSoftShadow"},
    {PaletteColor::windowShadow, "windowShadow"},
    {PaletteColor::barShadow, "barShadow"},
    {PaletteColor::barHighlight, "barHighlight"},
    {PaletteColor::barEdge, "barEdge"},
    {PaletteColor::puffCore, "puffCore"},
    {PaletteColor::puffShade, "puffShade"},
    {PaletteColor::puffEdge, "puffEdge"},
    {PaletteColor::puffRim, "puffRim"},
    {PaletteColor::cursorBadge, "cursorBadge"},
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
    {PaletteColor::temperatureCoolBottom, "temperatureCoolBottom"},
    {PaletteColor::temperatureCoolTop, "temperatureCoolTop"},
    {PaletteColor::mockupIconFill, "mockupIconFill"},
    {PaletteColor::mockupDockFill, "mockupDockFill"},
    {PaletteColor::mockupDockBorder, "mockupDockBorder"},
    {PaletteColor::mockupDivider, "mockupDivider"},
    {PaletteColor::glassShade, "glassShade"},
    {PaletteColor::cutEdgeShadow, "cutEdgeShadow"},
    {PaletteColor::cardDropShadow, "cardDropShadow"},
    {PaletteColor::galleryBarFill, "galleryBarFill"},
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
/// The light or the dark value (for views that are told which one they draw, like the editor's previews).
QColor resolve(PaletteColor color, bool dark);

}  // namespace palettecolor

}  // namespace platform
