/*
 * Turns a panel's theme, mode and accessibility facts into the colours and measures it is drawn
 * with, and stores those choices as JSON. PanelAppearance::material computes a PanelMaterial by
 * arithmetic on the enum's order, and panelMaterialConfiguration looks up that material's fill,
 * tint and rims, once for the panel's background and once for its tiles. The name table and the
 * dark test rest on the same order, so the enumerators cannot be moved alone. PanelStyle and
 * StatusStyle announce a change before they store it, while copying and decoding write the fields
 * of a fresh object without announcing.
 */
#include "KorvelUI/Panel/PanelStyle.hpp"

#include <utility>

namespace korvel {
namespace {

// Both arguments are fractions: grey(0.9646, 0.6) is a near-white at 60 percent opacity.
QColor grey(double white, double alpha) { return QColor::fromRgbF(float(white), float(white), float(white), float(alpha)); }
QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }
QColor black(double alpha) { return QColor::fromRgbF(0, 0, 0, float(alpha)); }
QColor clear() { return QColor::fromRgbF(0, 0, 0, 0); }

// Arguments go by position, and the two rim colours and the two widths have the same types, so a
// swapped pair still compiles: the inner one comes first in both. blurRadius is not set here and
// keeps its default of 30 in every material.
PanelMaterialDescription describe(QColor background, QColor tint, std::optional<QString> filter, double saturation,
                                  std::optional<double> brightness, QColor rimInner, QColor rimOuter,
                                  double innerWidth, double outerWidth) {
    PanelMaterialDescription d;
    d.backgroundColor = background;
    d.tintColor = tint;
    d.tintFilter = std::move(filter);
    d.saturationFactor = saturation;
    d.brightnessFactor = brightness;
    d.rimInner = rimInner;
    d.rimOuter = rimOuter;
    d.rimInnerWidth = innerWidth;
    d.rimOuterWidth = outerWidth;
    return d;
}

// The tiles of the macOS theme share five of their looks with the panels of the minimal theme.
PanelMaterialDescription minimalLightBackground() {
    // The tint is clear, so colour comes from the fill and the backdrop's amounts alone.
    return describe(grey(0.9646, 0.6), clear(), darkenBlendMode, 2.0, -0.03, white(0.1), black(0.1), 0.5, 0.5);
}
PanelMaterialDescription minimalLightContrastBackground() {
    return describe(grey(0.855, 1), grey(0.855, 1), std::nullopt, 1.6, std::nullopt, white(0.8), black(0.8), 1, 1);
}
PanelMaterialDescription minimalLightReducedBackground() {
    return describe(grey(0.902, 1), grey(0.902, 1), std::nullopt, 1.6, std::nullopt, white(0.1), clear(), 0.5, 0);
}
PanelMaterialDescription minimalDarkContrastBackground() {
    return describe(grey(0.1372, 1), grey(0.1372, 1), std::nullopt, 1.6, std::nullopt, grey(0.717, 1), clear(), 1, 0);
}
PanelMaterialDescription minimalDarkReducedBackground() {
    return describe(grey(0.1725, 1), grey(0.1725, 1), std::nullopt, 1.6, std::nullopt, grey(1, 0.15), clear(), 0.5,
                    0.5);
}

// The four plain materials have translucent fills, a blend filter and a small brightness shift,
// negative for light and positive for dark. The eight contrast and reduced ones are opaque
// instead: fill and tint are the same grey at alpha 1, with no filter and no brightness, so
// nothing behind the panel shows through the fill.
PanelMaterialDescription background(PanelMaterial material) {
    switch (material) {
    case PanelMaterial::macOSLight:
        return describe(grey(0.8896, 0.4), grey(1, 0.12), darkenBlendMode, 1.6, -0.01, white(0.1), black(0.1), 0.5,
                        0.5);
    case PanelMaterial::macOSLightIncreasedContrast:
        return describe(grey(0.78, 1), grey(0.78, 1), std::nullopt, 1.6, std::nullopt, white(0.5), black(0.5), 1, 1);
    case PanelMaterial::macOSLightReducedTransparency:
        return describe(grey(0.855, 1), grey(0.855, 1), std::nullopt, 1.6, std::nullopt, white(0.5), black(0.5), 0.5,
                        0.5);
    case PanelMaterial::macOSDark:
        return describe(grey(0.1369, 0.4), grey(0.08627, 0.5), lightenBlendMode, 1.6, 0.025, grey(1, 0.15), clear(),
                        1, 0);
    case PanelMaterial::macOSDarkIncreasedContrast:
        return describe(grey(0.055, 1), grey(0.055, 1), std::nullopt, 1.6, std::nullopt, grey(0.729, 1), clear(), 1,
                        0);
    case PanelMaterial::macOSDarkReducedTransparency:
        return describe(grey(0.1215, 1), grey(0.1215, 1), std::nullopt, 1.6, std::nullopt, grey(1, 0.25), clear(), 1,
                        0);
    case PanelMaterial::minimalLight:
        return minimalLightBackground();
    case PanelMaterial::minimalLightIncreasedContrast:
        return minimalLightContrastBackground();
    case PanelMaterial::minimalLightReducedTransparency:
        return minimalLightReducedBackground();
    case PanelMaterial::minimalDark:
        return describe(grey(0.1269, 0.55), grey(0.08627, 0.1), lightenBlendMode, 1.6, 0.025, grey(1, 0.15), clear(),
                        1, 0);
    case PanelMaterial::minimalDarkIncreasedContrast:
        return minimalDarkContrastBackground();
    case PanelMaterial::minimalDarkReducedTransparency:
        return minimalDarkReducedBackground();
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so a
    // compiler can warn when a new material lacks a case.
    return minimalLightBackground();
}

// Five of the six macOS tiles borrow a minimal background, so a change to one of those shared
// functions alters both the minimal panel and the macOS tile.
std::optional<PanelMaterialDescription> foreground(PanelMaterial material) {
    switch (material) {
    case PanelMaterial::macOSLight:
        return minimalLightBackground();
    case PanelMaterial::macOSLightIncreasedContrast:
        return minimalLightContrastBackground();
    case PanelMaterial::macOSLightReducedTransparency:
        return minimalLightReducedBackground();
    case PanelMaterial::macOSDark:
        // The one tile look of its own: no filter, and a dark outer ring at 45 percent where the
        // other dark looks have a clear one.
        return describe(grey(0.1269, 0.6), clear(), std::nullopt, 2.0, 0.025, grey(1, 0.15), grey(0, 0.45), 0.5, 0.5);
    case PanelMaterial::macOSDarkIncreasedContrast:
        return minimalDarkContrastBackground();
    case PanelMaterial::macOSDarkReducedTransparency:
        return minimalDarkReducedBackground();
    // The six minimal materials end here, and so would a new macOS material that is not given a
    // case.
    default:
        return std::nullopt;
    }
}

}  // namespace

std::string_view panelMaterialName(PanelMaterial material) {
    // Indexed by the enum's value, so the names must stand in the order of the enumerators, and
    // the argument must be one of the twelve.
    static constexpr std::array<std::string_view, 12> names{
        "macOSLight",   "macOSLightIncreasedContrast",   "macOSLightReducedTransparency",
        "macOSDark",    "macOSDarkIncreasedContrast",    "macOSDarkReducedTransparency",
        "minimalLight", "minimalLightIncreasedContrast", "minimalLightReducedTransparency",
        "minimalDark",  "minimalDarkIncreasedContrast",  "minimalDarkReducedTransparency"};
    return names[static_cast<std::size_t>(material)];
}

bool isDarkMaterial(PanelMaterial material) {
    // Each theme fills six places in a row, the light three first. minimalDark is 9, and 9 % 6 = 3
    // is dark; minimalLightReducedTransparency is 8, and 8 % 6 = 2 is light.
    const auto position = static_cast<int>(material) % 6;
    return position >= 3;
}

// An empty result is an ordinary answer for a tile of the minimal theme, so callers asking for the
// foreground must check before they read it.
std::optional<PanelMaterialDescription> panelMaterialConfiguration(PanelMaterial material, PanelMaterialStyle style) {
    if (style == PanelMaterialStyle::background) return background(material);
    return foreground(material);
}

bool PanelAppearance::isDark(bool darkColorScheme) const {
    // Light mode ignores the scheme passed in, and so does dark mode; only system follows it.
    return mode == Mode::dark || (mode == Mode::system && darkColorScheme);
}

// Adds offsets for theme, darkness and accessibility. The minimal theme in dark mode with reduced
// transparency gives 6 + 3 + 2 = 11, which is minimalDarkReducedTransparency.
PanelMaterial PanelAppearance::material(bool darkColorScheme, bool increasedContrast, bool reduceTransparency) const {
    // Six materials per theme: light, light contrast, light reduced, dark, dark contrast, dark reduced.
    int index = theme == Theme::macOS ? 0 : 6;
    if (isDark(darkColorScheme)) index += 3;
    // One offset at most is added: with both settings on, 1 + 2 would land on the next group of
    // three.
    if (increasedContrast)
        index += 1;
    else if (reduceTransparency)
        index += 2;
    return static_cast<PanelMaterial>(index);
}

void to_json(JSON& json, const PanelAppearance& appearance) {
    KeyedEncoder encoder(json);
    encoder.required("theme", appearance.theme);
    encoder.required("mode", appearance.mode);
}

// The keys must stay the same as those to_json writes, or stored appearances no longer read back.
void from_json(const JSON& json, PanelAppearance& appearance) {
    KeyedDecoder decoder(json);
    decoder.required("theme", appearance.theme);
    decoder.required("mode", appearance.mode);
}

std::shared_ptr<PanelStyle> PanelStyle::copy() const {
    // The fields are written directly rather than through the setters: nobody can be listening to
    // an object just made.
    auto style = make();
    style->shape_ = shape_;
    style->titleAlignment_ = titleAlignment_;
    style->appearance_ = appearance_;
    return style;
}

void PanelStyle::setShape(Shape shape) {
    // A listener that reads the style while it is being told still sees the old value. PanelView
    // therefore waits for a later turn of the event loop before it lays out.
    objectWillChange().send();
    shape_ = shape;
}
void PanelStyle::setTitleAlignment(TitleAlignment alignment) {
    objectWillChange().send();
    titleAlignment_ = alignment;
}
void PanelStyle::setAppearance(PanelAppearance appearance) {
    objectWillChange().send();
    appearance_ = appearance;
}
void PanelStyle::setAnimate(bool animate) {
    objectWillChange().send();
    animate_ = animate;
}

EdgeInsets PanelStyle::panelPadding() const {
    // The order is top, leading, bottom, trailing, so minimal panels have 8 above and below and
    // nothing at the sides: their tiles run the full width.
    return appearance_.theme == PanelAppearance::Theme::macOS ? EdgeInsets{10, 10, 10, 10} : EdgeInsets{8, 0, 8, 0};
}
EdgeInsets PanelStyle::widgetPadding() const {
    return appearance_.theme == PanelAppearance::Theme::macOS ? EdgeInsets{7, 10, 7, 10} : EdgeInsets{4, 12, 4, 12};
}
double PanelStyle::widgetSpacing() const { return appearance_.theme == PanelAppearance::Theme::macOS ? 10 : 6; }
double PanelStyle::panelWidth() const {
    return appearance_.theme == PanelAppearance::Theme::macOS ? PanelMetrics::macOSPanelWidth
                                                              : PanelMetrics::minimalPanelWidth;
}
// Gives 274 - 10 - 10 = 254 for macOS and 266 - 0 - 0 = 266 for minimal. PanelMetrics states the
// same results as constants, so a change to the widths or the side insets must be made there too.
double PanelStyle::contentWidth() const {
    const auto padding = panelPadding();
    return panelWidth() - padding.leading - padding.trailing;
}
double PanelStyle::panelCornerRadius() const { return shape_ == Shape::rectangular ? 6 : 16; }
double PanelStyle::tileCornerRadius() const { return shape_ == Shape::rectangular ? 4 : 10; }
double PanelStyle::highlightCornerRadius() const {
    return appearance_.theme == PanelAppearance::Theme::minimal ? 0 : tileCornerRadius();
}

JSON PanelStyle::encode() const {
    JSON json;
    // The encoder writes into json by reference, so the return must come after the last key.
    KeyedEncoder encoder(json);
    encoder.required("shape", shape_);
    encoder.required("titleAlignment", titleAlignment_);
    encoder.required("appearance", appearance_);
    encoder.required("animate", animate_);
    return json;
}

std::shared_ptr<PanelStyle> PanelStyle::decode(const JSON& json) {
    KeyedDecoder decoder(json);
    // Decoding fills the private fields of a new style, so no change is announced for values that
    // are merely being read in.
    auto style = make();
    decoder.required("shape", style->shape_);
    decoder.required("titleAlignment", style->titleAlignment_);
    decoder.required("appearance", style->appearance_);
    decoder.required("animate", style->animate_);
    return style;
}

std::string localizedTitle(PanelStyle::Shape shape) {
    return shape == PanelStyle::Shape::rounded ? "Rounded" : "Rectangular";
}

void StatusStyle::setAnimate(bool animate) {
    // Same order as in PanelStyle: listeners are told first and find the new value only
    // afterwards.
    objectWillChange().send();
    animate_ = animate;
}

JSON StatusStyle::encode() const {
    JSON json;
    KeyedEncoder encoder(json);
    encoder.required("animate", animate_);
    return json;
}

std::shared_ptr<StatusStyle> StatusStyle::decode(const JSON& json) {
    KeyedDecoder decoder(json);
    auto style = make();
    decoder.required("animate", style->animate_);
    return style;
}

}  // namespace korvel
