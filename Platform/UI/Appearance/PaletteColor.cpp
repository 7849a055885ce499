/*
 * Holds the light and dark value of each named colour in one compile-time table and answers
 * lookups from it. Both two-argument resolve functions go through values() to get the pair and
 * then pick a side; the one without an appearance first asks for the current one. The table is
 * checked against rawValues while compiling, so the two lists can't drift apart in order or
 * length. Nothing here changes at run time.
 */
#include "Platform/UI/Appearance/PaletteColor.hpp"

#include <algorithm>

namespace platform::palettecolor {

namespace {

// Packs the components as #AARRGGBB, the layout QRgb uses, though alpha is passed last. For
// example, (36, 36, 38, 255) becomes 0xFF242426 and (0, 0, 0, 28) becomes 0x1C000000.
constexpr QRgb rgba(int red, int green, int blue, int alpha) {
    // Each mask keeps a component within its own byte, so an out-of-range one wraps (256 becomes
    // 0) and can't spill into its neighbour. The cast to the unsigned QRgb comes before the shift,
    // which keeps an alpha of 128 or more out of a signed int's top bit.
    return (QRgb(alpha & 0xff) << 24) | (QRgb(red & 0xff) << 16) | (QRgb(green & 0xff) << 8) | QRgb(blue & 0xff);
}

// The palette: light value, dark value.
constexpr std::array<std::pair<PaletteColor, Values>, 70> table{{
    {PaletteColor::windowBackground, {rgba(246, 246, 247, 255), rgba(36, 36, 38, 255)}},
    {PaletteColor::auroraBase, {rgba(248, 247, 245, 255), rgba(10, 10, 10, 255)}},
    {PaletteColor::contentBackground, {rgba(255, 255, 255, 255), rgba(28, 28, 30, 255)}},
    {PaletteColor::text, {rgba(0, 0, 0, 255), rgba(236, 236, 238, 255)}},
    {PaletteColor::disabledText, {rgba(190, 190, 190, 255), rgba(236, 236, 238, 100)}},
    {PaletteColor::placeholderText, {rgba(0, 0, 0, 110), rgba(255, 255, 255, 110)}},
    {PaletteColor::accentFallback, {rgba(0, 110, 230, 255), rgba(10, 132, 255, 255)}},
    {PaletteColor::tooltipBackground, {rgba(255, 255, 220, 255), rgba(58, 58, 61, 255)}},
    {PaletteColor::alternateBackground, {rgba(240, 240, 242, 255), rgba(44, 44, 46, 255)}},
    {PaletteColor::sidebarBackground, {rgba(234, 234, 237, 255), rgba(44, 44, 47, 255)}},
    {PaletteColor::sidebarEdge, {rgba(0, 0, 0, 28), rgba(0, 0, 0, 120)}},
    {PaletteColor::statusBarFill, {rgba(246, 246, 248, 205), rgba(30, 30, 32, 215)}},
    {PaletteColor::statusBarEdge, {rgba(0, 0, 0, 30), rgba(255, 255, 255, 30)}},
    {PaletteColor::cardFill, {rgba(255, 255, 255, 190), rgba(255, 255, 255, 20)}},
    {PaletteColor::raisedFill, {rgba(252, 252, 252, 255), rgba(58, 58, 61, 255)}},
    {PaletteColor::bevelLight, {rgba(255, 255, 255, 255), rgba(80, 80, 84, 255)}},
    {PaletteColor::bevelMidlight, {rgba(202, 202, 202, 255), rgba(66, 66, 70, 255)}},
    {PaletteColor::bevelMid, {rgba(184, 184, 184, 255), rgba(48, 48, 50, 255)}},
    {PaletteColor::bevelDark, {rgba(159, 159, 159, 255), rgba(20, 20, 22, 255)}},
    {PaletteColor::bevelShadow, {rgba(118, 118, 118, 255), rgba(0, 0, 0, 255)}},
    {PaletteColor::buttonWash, {rgba(0, 0, 0, 255), rgba(255, 255, 255, 255)}},
    {PaletteColor::floatingFill, {rgba(250, 250, 252, 235), rgba(44, 44, 48, 235)}},
    {PaletteColor::hairline, {rgba(0, 0, 0, 28), rgba(255, 255, 255, 36)}},
    {PaletteColor::faintHairline, {rgba(0, 0, 0, 18), rgba(255, 255, 255, 22)}},
    {PaletteColor::strongHairline, {rgba(0, 0, 0, 30), rgba(255, 255, 255, 40)}},
    {PaletteColor::controlBorder, {rgba(0, 0, 0, 51), rgba(255, 255, 255, 51)}},
    {PaletteColor::controlTrack, {rgba(0, 0, 0, 28), rgba(255, 255, 255, 40)}},
    {PaletteColor::subtleWash, {rgba(0, 0, 0, 12), rgba(255, 255, 255, 18)}},
    {PaletteColor::shimmerLight, {rgba(255, 255, 255, 120), rgba(255, 255, 255, 22)}},
    {PaletteColor::selectionWash, {rgba(0, 0, 0, 22), rgba(255, 255, 255, 32)}},
    {PaletteColor::primaryText, {rgba(0, 0, 0, 220), rgba(255, 255, 255, 235)}},
    {PaletteColor::secondaryText, {rgba(0, 0, 0, 140), rgba(255, 255, 255, 150)}},
    {PaletteColor::statusBarText, {rgba(0, 0, 0, 180), rgba(255, 255, 255, 200)}},
    {PaletteColor::switchTrackOff, {rgba(0, 0, 0, 40), rgba(255, 255, 255, 50)}},
    {PaletteColor::switchKnob, {rgba(255, 255, 255, 255), rgba(255, 255, 255, 255)}},
    {PaletteColor::controlShadow, {rgba(0, 0, 0, 40), rgba(0, 0, 0, 40)}},
    {PaletteColor::controlSoftShadow, {rgba(0, 0, 0, 12), rgba(0, 0, 0, 12)}},
    {PaletteColor::windowShadow, {rgba(0, 0, 0, 89), rgba(0, 0, 0, 89)}},
    {PaletteColor::barShadow, {rgba(0, 0, 0, 51), rgba(0, 0, 0, 51)}},
    {PaletteColor::barHighlight, {rgba(255, 255, 255, 26), rgba(255, 255, 255, 26)}},
    {PaletteColor::barEdge, {rgba(0, 0, 0, 20), rgba(0, 0, 0, 0)}},
    {PaletteColor::puffCore, {rgba(255, 255, 255, 255), rgba(255, 255, 255, 255)}},
    {PaletteColor::puffShade, {rgba(226, 226, 232, 255), rgba(226, 226, 232, 255)}},
    {PaletteColor::puffEdge, {rgba(168, 168, 178, 255), rgba(168, 168, 178, 255)}},
    {PaletteColor::puffRim, {rgba(140, 140, 150, 0), rgba(140, 140, 150, 0)}},
    {PaletteColor::cursorBadge, {rgba(90, 90, 90, 255), rgba(90, 90, 90, 255)}},
    {PaletteColor::success, {rgba(48, 196, 110, 255), rgba(48, 196, 110, 255)}},
    {PaletteColor::failure, {rgba(230, 60, 50, 255), rgba(230, 60, 50, 255)}},
    {PaletteColor::brand, {rgba(59, 140, 255, 255), rgba(59, 140, 255, 255)}},
    {PaletteColor::brandDeep, {rgba(23, 71, 201, 255), rgba(23, 71, 201, 255)}},
    {PaletteColor::brandSymbol, {rgba(58, 110, 230, 255), rgba(236, 236, 240, 255)}},
    {PaletteColor::cardBackgroundVibrantFill, {rgba(36, 36, 36, 255), rgba(0, 0, 0, 255)}},
    {PaletteColor::cardBackgroundVibrantStrip, {rgba(247, 247, 247, 255), rgba(0, 0, 0, 26)}},
    {PaletteColor::cardBackgroundPlainFill, {rgba(204, 204, 204, 51), rgba(77, 77, 77, 64)}},
    {PaletteColor::cardBackgroundPlainStrip, {rgba(102, 102, 102, 77), rgba(77, 77, 77, 77)}},
    {PaletteColor::cardBackgroundGlow, {rgba(255, 255, 255, 87), rgba(255, 255, 255, 87)}},
    {PaletteColor::barCaption, {rgba(0, 0, 0, 128), rgba(0, 0, 0, 128)}},
    {PaletteColor::barCaptionOnTrack, {rgba(0, 0, 0, 128), rgba(255, 255, 255, 153)}},
    {PaletteColor::fanShadeLow, {rgba(85, 85, 85, 38), rgba(0, 0, 0, 77)}},
    {PaletteColor::fanShadeHigh, {rgba(0, 0, 0, 0), rgba(255, 255, 255, 38)}},
    {PaletteColor::temperatureCoolBottom, {rgba(64, 156, 255, 255), rgba(90, 170, 255, 255)}},
    {PaletteColor::temperatureCoolTop, {rgba(48, 176, 199, 255), rgba(64, 200, 224, 255)}},
    {PaletteColor::mockupIconFill, {rgba(234, 234, 234, 255), rgba(234, 234, 234, 255)}},
    {PaletteColor::mockupDockFill, {rgba(255, 255, 255, 128), rgba(255, 255, 255, 128)}},
    {PaletteColor::mockupDockBorder, {rgba(0, 0, 0, 16), rgba(0, 0, 0, 16)}},
    {PaletteColor::mockupDivider, {rgba(32, 50, 49, 255), rgba(32, 50, 49, 255)}},
    {PaletteColor::glassShade, {rgba(0, 0, 0, 128), rgba(0, 0, 0, 128)}},
    {PaletteColor::cutEdgeShadow, {rgba(0, 0, 0, 64), rgba(0, 0, 0, 64)}},
    {PaletteColor::cardDropShadow, {rgba(0, 0, 0, 13), rgba(0, 0, 0, 13)}},
    {PaletteColor::galleryBarFill, {rgba(255, 255, 255, 220), rgba(255, 255, 255, 220)}},
}};

// Equal lengths come first because the loop below uses the table's index on rawValues.
static_assert(table.size() == rawValues.size());
// Compares the keys pairwise with rawValues, so swapping two rows or putting a new one in a
// different place in just one list stops the build. The enumeration itself isn't consulted: an
// enumerator added to neither list still compiles, and values() then finds no row for it. A new
// colour therefore needs the enumerator, a rawValues entry, a table row and both array sizes
// raised.
static_assert([] {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].first != rawValues[i].first) return false;
    return true;
}(), "the table lists every colour once, in the order of the enumeration");

}  // namespace

// Looks the colour up by its key and not by its position, so the result doesn't depend on the
// enumerators' numeric values. The search is linear over 70 rows and runs on each resolve.
Values values(PaletteColor color) {
    const auto it = std::find_if(table.begin(), table.end(), [color](const auto& entry) { return entry.first == color; });
    // A colour without a row gets 0 for both appearances, which is alpha 0: it paints nothing and
    // raises no error.
    return it == table.end() ? Values{0, 0} : it->second;
}

// Only the dark flag of the appearance matters here; its accent and contrast settings leave these
// colours unchanged.
QColor resolve(PaletteColor color, const Appearance& appearance) {
    const Values v = values(color);
    // fromRgba keeps the alpha byte, whereas constructing a QColor straight from a QRgb ignores it
    // and gives an opaque colour. Hairlines, washes and shadows depend on this: the dark hairline
    // is white at alpha 36 and would otherwise turn solid white.
    return QColor::fromRgba(appearance.dark ? v.dark : v.light);
}

// The current appearance is read at the moment of the call, and the QColor returned doesn't follow
// later changes. Code that stores the result has to resolve again after a change, or keep a
// DynamicColor instead.
QColor resolve(PaletteColor color) { return resolve(color, Appearance::current()); }

// Takes the side from the caller and never reads the current appearance, so both versions can be
// drawn next to each other. For barEdge, false gives black at alpha 20 and true gives a fully
// clear colour.
QColor resolve(PaletteColor color, bool dark) {
    const Values v = values(color);
    return QColor::fromRgba(dark ? v.dark : v.light);
}

}  // namespace platform::palettecolor
