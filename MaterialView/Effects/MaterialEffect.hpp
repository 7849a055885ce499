#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QString>

namespace brenlow {

/// A colour decided when a material applies its style, under the view's appearance, so dynamic colours follow
/// light and dark.
using MaterialColorProvider = std::function<QColor()>;

// The material's own constants and colour function; another module has a grey function of the same name.
namespace material {

/// Compositing-filter names a material's tint can use.
inline const QString darkenBlendMode = QStringLiteral("darkenBlendMode");
inline const QString lightenBlendMode = QStringLiteral("lightenBlendMode");
inline const QString destOverBlendMode = QStringLiteral("destOver");

/// Corner sets of a material (the design's y-up terms: the min-y corners are the bottom ones on screen).
inline constexpr unsigned minYCorners = 3;
inline constexpr unsigned maxYCorners = 12;
inline constexpr unsigned allMaterialCorners = 15;

/// A grey in sRGB (white level and alpha, each 0...1).
QColor sRGBGray(double white, double alpha);

}  // namespace material

/// One look of a material: the backdrop's colour (in the fill modes, the fill), the tint and its compositing
/// filter, and the backdrop's filter amounts (absent: leave the backdrop's current value).
struct MaterialStyle {
    MaterialColorProvider backgroundColor;
    MaterialColorProvider tintColor;
    std::optional<QString> tintFilter;
    std::optional<double> saturationFactor;
    std::optional<double> brightnessFactor;
    std::optional<double> blurRadius;
    std::optional<double> bleedAmount;
};

/// What a material looks like in each of its states, and its two-ring rim.
struct MaterialEffect {
    struct RimColor {
        QColor inner;
        QColor outer;
    };
    struct RimWidth {
        double inner = 0;
        double outer = 0;
    };

    MaterialStyle active;
    std::optional<MaterialStyle> inactive;
    std::optional<MaterialStyle> emphasized;
    std::optional<MaterialStyle> reducedTransparency;
    std::optional<MaterialStyle> increasedContrast;
    RimColor rimColor{QColor(Qt::transparent), QColor(Qt::transparent)};
    RimWidth rimWidth;

    /// The style for a situation: increased contrast, then reduced transparency (each its own style or the
    /// active colours made opaque), then emphasis (its style, or the active one with 1.2 times the saturation),
    /// then the inactive style (or the active one), else the active style.
    MaterialStyle resolvedStyle(bool isActive, bool isEmphasized, bool reduceTransparency, bool increaseContrast) const;

    /// The shared presets: built once, read as copies, replaceable (what later readers then get).
    enum class Preset { subtle, frost, light, dark, frostThick, frostDense, frostGray, smoke, smokeThick, focus };
    static MaterialEffect preset(Preset preset);
    static void setPreset(Preset preset, MaterialEffect effect);

    static MaterialEffect subtle() { return preset(Preset::subtle); }
    static MaterialEffect frost() { return preset(Preset::frost); }
    static MaterialEffect light() { return preset(Preset::light); }
    static MaterialEffect dark() { return preset(Preset::dark); }
    static MaterialEffect frostThick() { return preset(Preset::frostThick); }
    static MaterialEffect frostDense() { return preset(Preset::frostDense); }
    static MaterialEffect frostGray() { return preset(Preset::frostGray); }
    static MaterialEffect smoke() { return preset(Preset::smoke); }
    static MaterialEffect smokeThick() { return preset(Preset::smokeThick); }
    static MaterialEffect focus() { return preset(Preset::focus); }
};

}  // namespace brenlow
