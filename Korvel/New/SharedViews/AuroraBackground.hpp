#pragma once

#include <future>
#include <optional>

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QTransform>
#include <QWidget>

#include "BrenlowCore/Curves/Gradient.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Layers/KeptLayerPicture.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

namespace korvel {

/// Where and how wide the glow of an aurora background lies.
struct AuroraValues {
    double leadingInset = 0;     // width at the leading edge the glow leaves aside
    double intensity = 1;        // opacity of the glow
    double width = 2.9;          // horizontal stretch of the glow's ellipse
    double height = 1;           // vertical stretch
    double verticalOffset = -0.44;  // centre at (0.5 + offset) of the height from the top
    double feather = 0.5;        // radius as a fraction of the width right of the inset

    /// The main window's values: a band of light across the top.
    static AuroraValues mainWindow() { return {}; }
    bool operator==(const AuroraValues&) const = default;
};

/// The glow's centre, its end radius before stretching, and the stretch about the centre.
struct AuroraGeometry {
    QPointF centre;
    double radius = 0;
    QTransform transform;
};
AuroraGeometry auroraGeometry(QSizeF size, const AuroraValues& values);

/// Near-black in the dark appearance, a warm near-white in the light one.
const platform::DynamicColor& auroraBaseColor();
/// The glow's mask: 18 stops from `first` to `second`, fading out by 85 %.
brenlow::Gradient auroraMaskGradient(const platform::DynamicColor& first, const platform::DynamicColor& second);
/// 33 stops: `first` fading along an S-curve to transparent by 85 %, then `second`.
brenlow::Gradient easedFade(const platform::DynamicColor& first, const platform::DynamicColor& second);

/// The background of the main window: the base colour with the glow over it. The desktop behind the window
/// cannot be read here, so the glow is the accent colour, saturated and softened, seen through the mask. A
/// change of the leading inset slides the glow over 0.2 s.
///
/// As the view is shown, the picture of its look is drawn on a worker while the window is made and mapped; the
/// first paint copies it (waiting for it if it is not done) and keeps it for the later paints (the translucent
/// content over it repaints pieces of it). A paint whose look changed (size, appearance, inset) draws an opaque
/// background straight onto the window; the picture is then made by the next paint that finds the look
/// unchanged. A start's first frame thus waits for no drawing of the glow, and each frame of the inset's slide
/// draws it once, without a whole-window picture made and copied first.
class AuroraBackgroundView : public QWidget {
public:
    explicit AuroraBackgroundView(AuroraValues values = AuroraValues::mainWindow(), QWidget* parent = nullptr);

    const AuroraValues& values() const { return values_; }
    void setLeadingInset(double inset, bool animated = true);
    /// Draws without the base colour (the glow alone over what lies below).
    void setDrawsBaseColor(bool draws);
    bool drawsBaseColor() const { return drawsBaseColor_; }
    /// The glow's colour: the accent, its saturation raised as a saturated blur would.
    static QColor glowColor(const platform::Appearance& appearance);
    /// Whether a picture is kept for the current look, for tests.
    bool keepsPicture() const { return !picture_.isNull(); }
    /// The background beneath `over` (a view inside it) for a view that lays itself over it as it writes the window
    /// (`platform::KeptLayerPicture::Beneath`): the picture of the current look, drawn now if it is not kept, and
    /// the pixel of it under `over`'s top left corner. None unless the background is opaque (draws its base
    /// colour): what lies below a background of glow alone is not in its picture.
    platform::KeptLayerPicture::Beneath beneath(const QWidget& over);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:

    // What the kept picture was drawn for.
    struct Drawn {
        QSize size;
        double scale = 0;
        platform::Appearance appearance;
        bool base = false;
        AuroraValues values;
        bool operator==(const Drawn&) const = default;
    };
    Drawn drawnNow() const;
    static void paintAurora(QPainter& painter, const Drawn& drawn);
    static QImage pictureOf(const Drawn& drawn);
    // Keeps the picture for `drawn`: the one drawn ahead for it, else one drawn now.
    void keepPicture(const Drawn& drawn);

    QImage picture_;
    Drawn drawn_;
    // The picture being drawn on a worker since the view was shown, and the look it is for.
    struct Ahead {
        Drawn drawn;
        std::future<QImage> picture;
    };
    std::optional<Ahead> ahead_;
    // The look the last paint drew straight onto the window, if it did.
    std::optional<Drawn> drawnDirectly_;
    AuroraValues values_;
    bool drawsBaseColor_ = true;
    platform::AnimatedValue<double> inset_;
};

}  // namespace korvel
