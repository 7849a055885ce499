#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QColor>
#include <QString>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/RawValueTable.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"

namespace korvel {

// The measures that the panels, the status items and the editor share, defined once.
namespace PanelMetrics {
// Height of the status row band at the top of the editor's builder (its points with y below this).
inline constexpr double statusBandHeight = 34;
inline constexpr double macOSPanelWidth = 274;
inline constexpr double minimalPanelWidth = 266;
inline constexpr double macOSContentWidth = 254;
inline constexpr double minimalContentWidth = 266;
// A status item's height in the menu bar (previews may grow taller).
inline constexpr double statusItemHeight = 18;
}  // namespace PanelMetrics

struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// The twelve looks a panel can take: the theme's light or dark variant, plain or for the two accessibility
// settings. Never stored; chosen while drawing.
enum class PanelMaterial {
    macOSLight,
    macOSLightIncreasedContrast,
    macOSLightReducedTransparency,
    macOSDark,
    macOSDarkIncreasedContrast,
    macOSDarkReducedTransparency,
    minimalLight,
    minimalLightIncreasedContrast,
    minimalLightReducedTransparency,
    minimalDark,
    minimalDarkIncreasedContrast,
    minimalDarkReducedTransparency,
};
inline constexpr std::array<PanelMaterial, 12> allPanelMaterials{
    PanelMaterial::macOSLight,           PanelMaterial::macOSLightIncreasedContrast,
    PanelMaterial::macOSLightReducedTransparency, PanelMaterial::macOSDark,
    PanelMaterial::macOSDarkIncreasedContrast,    PanelMaterial::macOSDarkReducedTransparency,
    PanelMaterial::minimalLight,         PanelMaterial::minimalLightIncreasedContrast,
    PanelMaterial::minimalLightReducedTransparency, PanelMaterial::minimalDark,
    PanelMaterial::minimalDarkIncreasedContrast,  PanelMaterial::minimalDarkReducedTransparency,
};
std::string_view panelMaterialName(PanelMaterial material);
bool isDarkMaterial(PanelMaterial material);

// Which of a material's two descriptions: the panel's own background, or the tile behind one widget.
enum class PanelMaterialStyle { foreground, background };

// One material: the fill and tint (the tint composited with the named filter against the fill), the backdrop's
// amounts, and the rim's two rings (inner along the inside of the edge, outer just outside it).
struct PanelMaterialDescription {
    QColor backgroundColor;
    QColor tintColor;
    std::optional<QString> tintFilter;  // "darkenBlendMode", "lightenBlendMode" or none
    double saturationFactor = 1;
    std::optional<double> brightnessFactor;
    double blurRadius = 30;
    QColor rimInner;
    QColor rimOuter;
    double rimInnerWidth = 0;
    double rimOuterWidth = 0;
};

inline const QString darkenBlendMode = QStringLiteral("darkenBlendMode");
inline const QString lightenBlendMode = QStringLiteral("lightenBlendMode");

// The description of a material for a style; the foreground exists for the six macOS materials only (a tile of
// the minimal theme has no fill).
std::optional<PanelMaterialDescription> panelMaterialConfiguration(PanelMaterial material, PanelMaterialStyle style);

// The accessibility facts of where a panel is drawn.
struct PanelEnvironmentAppearance {
    bool darkColorScheme = false;
    bool increasedContrast = false;
    bool reduceTransparency = false;
    friend bool operator==(const PanelEnvironmentAppearance&, const PanelEnvironmentAppearance&) = default;
};

struct PanelAppearance {
    enum class Theme { macOS, minimal };
    enum class Mode { light, dark, system };

    Theme theme = Theme::macOS;
    Mode mode = Mode::system;

    // Dark when the mode is dark, or system under a dark colour scheme.
    bool isDark(bool darkColorScheme) const;
    // Increased contrast wins over reduced transparency; otherwise the plain light or dark material.
    PanelMaterial material(bool darkColorScheme, bool increasedContrast, bool reduceTransparency) const;
    PanelMaterial material(const PanelEnvironmentAppearance& environment) const {
        return material(environment.darkColorScheme, environment.increasedContrast, environment.reduceTransparency);
    }

    friend bool operator==(const PanelAppearance&, const PanelAppearance&) = default;
};

inline constexpr RawValueTable<PanelAppearance::Theme, std::string_view, 2> kPanelThemeRawValues{{{
    {PanelAppearance::Theme::macOS, "macOS"},
    {PanelAppearance::Theme::minimal, "minimal"},
}}};
KORVEL_RAW_VALUE_CODING(PanelAppearance::Theme, kPanelThemeRawValues)
inline constexpr RawValueTable<PanelAppearance::Mode, std::string_view, 3> kPanelModeRawValues{{{
    {PanelAppearance::Mode::light, "light"},
    {PanelAppearance::Mode::dark, "dark"},
    {PanelAppearance::Mode::system, "system"},
}}};
KORVEL_RAW_VALUE_CODING(PanelAppearance::Mode, kPanelModeRawValues)

// {"theme", "mode"}, both required.
void to_json(JSON& json, const PanelAppearance& appearance);
void from_json(const JSON& json, PanelAppearance& appearance);

// How the panels look: outline, title alignment, appearance and whether content animates, plus the geometry
// that follows from the theme. Every setter announces before it stores, also for an equal value.
class PanelStyle : public platform::ObservableObject {
public:
    enum class Shape { rounded, rectangular };
    enum class TitleAlignment { leading, center, trailing };

    static std::shared_ptr<PanelStyle> make() { return std::make_shared<PanelStyle>(); }
    // A new style with this one's shape, title alignment and appearance; animate stays false.
    std::shared_ptr<PanelStyle> copy() const;

    Shape shape() const { return shape_; }
    void setShape(Shape shape);
    TitleAlignment titleAlignment() const { return titleAlignment_; }
    void setTitleAlignment(TitleAlignment alignment);
    const PanelAppearance& appearance() const { return appearance_; }
    void setAppearance(PanelAppearance appearance);
    bool animate() const { return animate_; }
    void setAnimate(bool animate);

    // From the theme alone.
    EdgeInsets panelPadding() const;
    // The menu-bar program's name for the same insets.
    EdgeInsets contentInsets() const { return panelPadding(); }
    EdgeInsets widgetPadding() const;
    double widgetSpacing() const;
    double panelWidth() const;
    double contentWidth() const;
    // From the shape alone: the panel's outline, each widget tile, and the tile's highlight (square in the
    // minimal theme, where the tile has no fill).
    double panelCornerRadius() const;
    double tileCornerRadius() const;
    double highlightCornerRadius() const;

    // {"shape", "titleAlignment", "appearance", "animate"}, all written and all required.
    JSON encode() const;
    static std::shared_ptr<PanelStyle> decode(const JSON& json);

    bool hasSameSettings(const PanelStyle& other) const {
        return shape_ == other.shape_ && titleAlignment_ == other.titleAlignment_ &&
               appearance_ == other.appearance_ && animate_ == other.animate_;
    }

private:
    Shape shape_ = Shape::rounded;
    TitleAlignment titleAlignment_ = TitleAlignment::leading;
    PanelAppearance appearance_;
    bool animate_ = false;
};

inline constexpr RawValueTable<PanelStyle::Shape, std::string_view, 2> kPanelShapeRawValues{{{
    {PanelStyle::Shape::rounded, "rounded"},
    {PanelStyle::Shape::rectangular, "rectangular"},
}}};
KORVEL_RAW_VALUE_CODING(PanelStyle::Shape, kPanelShapeRawValues)
inline constexpr RawValueTable<PanelStyle::TitleAlignment, std::string_view, 3> kPanelTitleAlignmentRawValues{{{
    {PanelStyle::TitleAlignment::leading, "leading"},
    {PanelStyle::TitleAlignment::center, "center"},
    {PanelStyle::TitleAlignment::trailing, "trailing"},
}}};
KORVEL_RAW_VALUE_CODING(PanelStyle::TitleAlignment, kPanelTitleAlignmentRawValues)

// The display text of a shape in pickers ("Rounded", "Rectangular").
std::string localizedTitle(PanelStyle::Shape shape);

// The look of the status items: one setting, carried in the document; every assignment announces.
class StatusStyle : public platform::ObservableObject {
public:
    static std::shared_ptr<StatusStyle> make() { return std::make_shared<StatusStyle>(); }
    bool animate() const { return animate_; }
    void setAnimate(bool animate);

    // {"animate"}, required.
    JSON encode() const;
    static std::shared_ptr<StatusStyle> decode(const JSON& json);

private:
    bool animate_ = false;
};

}  // namespace korvel
