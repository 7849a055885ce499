#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "MaterialView/Effects/BlendGroup.hpp"
#include "MaterialView/Effects/MaterialEffect.hpp"
#include "MaterialView/Effects/RimLayer.hpp"

namespace brenlow {

/// A translucent, blurred material behind other content (children of the view are drawn on it).
///
/// Looks: in the accessibility modes (reduce transparency, increase contrast) an opaque fill of the style's
/// colour. Otherwise a backdrop, made from what lies below the view inside its own window (the window's own
/// painting and the siblings below, grabbed at `scale`, saturated, blurred and brightened), covered by the
/// style's background colour, then the tint composited with its filter (darken, lighten, destination-over)
/// against the backdrop; then the rim. A view that is its window's root background (the window itself, or
/// marked isContentView) has nothing of ours below it: the window is made translucent and the backdrop shows
/// the style's colours over the desktop (no blur of other windows exists here).
///
/// It follows its window's active state, the appearance (light, dark, high contrast) and the overrides of the
/// accessibility settings. The outer ring of the rim lies just outside the material: the material is drawn
/// inset by the rim's border width (see materialRect()). Main thread only.
class NSMaterialView : public QWidget {
public:
    using Effect = MaterialEffect;
    using BlendGroup = brenlow::BlendGroup;
    using RimLayer = brenlow::RimLayer;

    enum class State { followsWindowActiveState = 0, active = 1, inactive = 2 };
    enum class BlendingMode { behindWindow = 0, withinWindow = 1 };
    static QColor sRGBGray(double white, double alpha) { return material::sRGBGray(white, alpha); }
    static inline const QString darkenBlendMode = material::darkenBlendMode;
    static inline const QString lightenBlendMode = material::lightenBlendMode;
    static inline const QString destOverBlendMode = material::destOverBlendMode;
    static constexpr unsigned minYCorners = material::minYCorners;
    static constexpr unsigned maxYCorners = material::maxYCorners;

    /// The material kind the view reports (the header-view material; it cannot be changed).
    static constexpr int material = 10;

    /// Traces to standard output ("[MaterialView] ...") while on; off unless someone turns it on.
    static inline bool debugLogging = false;

    struct Backdrop {
        bool hidden = false;
        bool enabled = true;
        double opacity = 1;
        double blurRadius = 30;
        double saturation = 2.5;
        double brightness = 0;
        double bleedAmount = 0;
        double scale = 0.25;
        QString groupName;
        QColor backgroundColor{0, 0, 0, 0};
        bool windowServerAware = false;
        bool allowsSubstituteColor = false;

        friend bool operator==(const Backdrop&, const Backdrop&) = default;
    };
    struct Tint {
        bool hidden = false;
        QColor color{0, 0, 0, 0};
        std::optional<QString> filter;

        friend bool operator==(const Tint&, const Tint&) = default;
    };
    struct ColorFill {
        bool hidden = true;
        QColor color{0, 0, 0, 0};
        double cornerRadius = 0;

        friend bool operator==(const ColorFill&, const ColorFill&) = default;
    };
    struct Mask {
        enum class Kind { cornerRadius, image };
        Kind kind = Kind::cornerRadius;
        double cornerRadius = 0;
        QImage image;
    };

    /// What the view saves of a window it is the root background of, and puts back when it leaves. The window
    /// is made translucent only where the window system composites (asked once, when the view moves to the
    /// window): elsewhere its clear pixels would show black, so it stays opaque, the view paints every pixel of
    /// it, and the window is cut to the material's rounded corners with a mask of whole pixels (as a panel is).
    struct WindowConfigurator {
        bool applied = false;
        bool translucentBackground = false;
        bool noSystemBackground = false;
        bool autoFillBackground = true;
        bool isOpaque = false;
        /// The window system's answer when the view moved to the window.
        bool compositing = true;
        /// Whether the window is cut to the material's corners (an opaque window of a rounded material).
        bool masked = false;
        QRegion savedMask;
        void apply(QWidget* window);
        void restore(QWidget* window);
        /// An opaque window is cut to `area` (the view, in the window's coordinates) with rounded `corners`
        /// (y-down) of `radius`; a translucent one is left whole.
        void updateMask(QWidget* window, const QRect& area, double radius, unsigned corners);
    };

    explicit NSMaterialView(QWidget* parent = nullptr);
    ~NSMaterialView() override;

    bool animatesImplicitStateChanges() const { return animatesImplicitStateChanges_; }
    void setAnimatesImplicitStateChanges(bool animates) { animatesImplicitStateChanges_ = animates; }

    const Effect& effect() const { return effect_; }
    void setEffect(Effect effect);

    std::shared_ptr<BlendGroup> blendingGroup() const { return blendingGroup_.lock(); }
    /// Held weakly.
    void setBlendingGroup(const std::shared_ptr<BlendGroup>& group);

    double blurRadius() const { return backdrop_.blurRadius; }
    void setBlurRadius(double radius);
    double saturation() const { return backdrop_.saturation; }
    void setSaturation(double amount);
    double brightness() const { return backdrop_.brightness; }
    void setBrightness(double amount);
    double bleedAmount() const { return backdrop_.bleedAmount; }
    void setBleedAmount(double amount);

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    /// Which corners are rounded, in the design's y-up terms (material::minYCorners are the bottom ones).
    unsigned cornerMask() const { return cornerMask_; }
    void setCornerMask(unsigned mask);
    double rimOpacity() const { return rimOpacity_; }
    void setRimOpacity(double opacity);
    double scale() const { return scale_; }
    void setScale(double scale);
    bool isContentView() const { return isContentView_; }
    void setIsContentView(bool isContentView) { isContentView_ = isContentView; }
    std::optional<bool> reduceTransparencyOverride() const { return reduceTransparencyOverride_; }
    void setReduceTransparencyOverride(std::optional<bool> value);
    std::optional<bool> increaseContrastOverride() const { return increaseContrastOverride_; }
    void setIncreaseContrastOverride(std::optional<bool> value);
    bool usesContinuousCorners() const { return usesContinuousCorners_; }
    void setUsesContinuousCorners(bool continuous);

    State state() const { return state_; }
    void setState(State state);
    /// Behind the window for a root background, within the window otherwise; setting it changes nothing.
    BlendingMode blendingMode() const;
    void setBlendingMode(BlendingMode) {}
    bool isEmphasized() const { return emphasized_; }
    void setEmphasized(bool emphasized);
    const QImage& maskImage() const { return maskImage_; }
    void setMaskImage(const QImage& image);

    /// The layers' state, for tests and for drawing.
    const Backdrop& backdrop() const { return backdrop_; }
    const Tint& tint() const { return tint_; }
    const ColorFill& colorFill() const { return colorFill_; }
    const RimLayer& rim() const { return rim_; }
    const std::optional<Mask>& mask() const { return mask_; }
    bool isRegisteredWithWindow() const { return isRegisteredWithWindow_; }
    const WindowConfigurator& configurator() const { return configurator_; }
    /// Whether the view now paints as active (its state, or its window's activation).
    bool looksActive() const;
    /// The rectangle the material covers: the view inset by the rim's outer ring.
    QRectF materialRect() const;

    QString debugDescription() const;

    /// Brings the look up to date with the state, the window and the accessibility settings.
    void updateStyle();
    void reduceTransparencyChanged(const QString& notification = QString());

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setUpLayers();
    void applyEffectStep();
    void applyStyle(const MaterialStyle& style, bool fillMode, bool isActive, bool contrast);
    void applyFactors(const MaterialStyle& style);
    void applyBlendingGroup();
    void handleBlendGroupDeinit(const QString& value);
    void updateMaskImage();
    void layoutLayers();
    void windowMayHaveChanged();
    void updateWindowMask();
    bool isRootBackground(const QWidget* window) const;
    QImage grabBelow(const QRect& area, double devicePixelRatio);
    void trace(const QString& text) const;

    bool animatesImplicitStateChanges_ = false;
    Effect effect_;
    std::weak_ptr<BlendGroup> blendingGroup_;
    double cornerRadius_ = 0;
    unsigned cornerMask_ = material::allMaterialCorners;
    double rimOpacity_ = 1;
    double scale_ = 0.25;
    bool isContentView_ = false;
    std::optional<bool> reduceTransparencyOverride_;
    std::optional<bool> increaseContrastOverride_;
    bool usesContinuousCorners_ = true;
    State state_ = State::followsWindowActiveState;
    bool emphasized_ = false;
    QImage maskImage_;

    Backdrop backdrop_;
    Tint tint_;
    ColorFill colorFill_;
    RimLayer rim_;
    std::optional<Mask> mask_;
    bool isRegisteredWithWindow_ = false;
    WindowConfigurator configurator_;
    QPointer<QWidget> window_;
    bool inWindow_ = false;
    BlendGroup::ObserverId blendObserver_ = 0;
};

}  // namespace brenlow
