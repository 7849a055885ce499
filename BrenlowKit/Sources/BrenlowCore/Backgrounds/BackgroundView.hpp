#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QPointer>
#include <QWidget>

class QPainter;

#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Layers/LayerHostWidget.hpp"

namespace brenlow {

class VisualEffectView;

/// Paints a background colour with rounded corners behind other content, resolved at paint time.
///
/// Two ways of painting, as a layer-backed view and a plain one paint: with `wantsLayer` (the default) it draws
/// what a layer would (the corner radius only on the corners in `roundedCorners`, circular or continuous
/// corners, the border); without, a filled rounded rectangle with all corners circular and no border. An attached
/// visual-effect view gets the same corner radius and corners, always continuous.
class BackgroundView : public QWidget {
public:
    explicit BackgroundView(QWidget* parent = nullptr);

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    const std::optional<QColor>& backgroundColor() const { return backgroundColor_; }
    /// Repaints at once; the other settings show at the next repaint.
    void setBackgroundColor(std::optional<QColor> color);
    /// Decides the colour at every paint, ahead of backgroundColor.
    void setBackgroundColorProvider(std::function<QColor()> provider) { provider_ = std::move(provider); }
    const std::optional<QColor>& borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<QColor> color) { borderColor_ = std::move(color); }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    platform::CornerMask roundedCorners() const { return roundedCorners_; }
    void setRoundedCorners(platform::CornerMask corners) { roundedCorners_ = corners; }
    bool continuousCorners() const { return continuousCorners_; }
    void setContinuousCorners(bool continuous) { continuousCorners_ = continuous; }
    void setVisualEffectView(VisualEffectView* view) { effectView_ = view; }
    bool allowsVibrancy() const { return allowVibrancy_; }
    void setAllowsVibrancy(bool allow) { allowVibrancy_ = allow; }
    bool wantsLayer() const { return wantsLayer_; }
    void setWantsLayer(bool wants) { wantsLayer_ = wants; }

    /// Opaque exactly when square-cornered with a fully opaque colour that the provider does not replace by a
    /// translucent one (the colour actually painted decides).
    bool isOpaque() const;
    /// The colour the background is painted with now (the provider's, else the colour set, else clear).
    QColor paintedColor() const;
    /// Paints the background with `painter` (in the view's coordinates), as the view's own paint does.
    void paintBackground(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    /// Gives an attached visual-effect view the background's corner treatment (each paint does).
    void applyCornerTreatment();

private:

    double cornerRadius_ = 0;
    std::optional<QColor> backgroundColor_;
    std::function<QColor()> provider_;
    std::optional<QColor> borderColor_;
    double borderWidth_ = 0;
    platform::CornerMask roundedCorners_ = 0;
    bool continuousCorners_ = false;
    QPointer<VisualEffectView> effectView_;
    bool allowVibrancy_ = true;
    bool wantsLayer_ = true;
};

/// Materials, blending modes and states of a visual-effect view.
enum class VisualEffectMaterial {
    titlebar, selection, menu, popover, sidebar, headerView, sheet, windowBackground, hudWindow, fullScreenUI,
    toolTip, contentBackground, underWindowBackground, underPageBackground,
};
enum class VisualEffectBlendingMode { behindWindow, withinWindow };
enum class VisualEffectState { followsWindowActiveState, active, inactive };

/// A translucent surface standing in for a blurred material: nothing here can blur what lies behind a window or
/// a view, so the material is a translucent fill of the window colour (a little tinted for the selection and
/// emphasized materials), stronger while the window is inactive. It takes no input and no focus.
class VisualEffectView final : public QWidget {
public:
    VisualEffectView(VisualEffectMaterial material, VisualEffectBlendingMode blendingMode, VisualEffectState state,
                     bool emphasized, QWidget* parent = nullptr);

    /// Applies all four settings (every update applies them all).
    void update(VisualEffectMaterial material, VisualEffectBlendingMode blendingMode, VisualEffectState state,
                bool emphasized);
    VisualEffectMaterial material() const { return material_; }
    VisualEffectBlendingMode blendingMode() const { return blendingMode_; }
    VisualEffectState state() const { return state_; }
    bool isEmphasized() const { return emphasized_; }

    double cornerRadius() const { return cornerRadius_; }
    platform::CornerMask roundedCorners() const { return corners_; }
    void setCornerTreatment(double radius, platform::CornerMask corners);

    /// The fill it paints for the current appearance and window state.
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VisualEffectMaterial material_;
    VisualEffectBlendingMode blendingMode_;
    VisualEffectState state_;
    bool emphasized_;
    double cornerRadius_ = 0;
    platform::CornerMask corners_ = platform::allCorners;
};

/// A view whose own layer shows a picture that keeps its proportions, covers the view and is cropped where it
/// does not fit; the layer is always exactly the view's size.
class ImageLayerView final : public platform::LayerHostWidget {
public:
    explicit ImageLayerView(QWidget* parent = nullptr);
    platform::Layer& imageLayer() const { return layer(); }
};

}  // namespace brenlow
