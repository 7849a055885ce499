#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include "BrenlowCore/Controls/SwitchStyle.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

namespace platform {
class FocusRing;
}

namespace korvel {

/// An on/off switch: a rounded track filled with the tint colour when on, and a white knob with a soft shadow
/// that slides between the ends, follows drags (every fourth drag event) and can carry an icon that cross-fades
/// between an inactive and an active image. A click or a drag that changes the value emits `switched`; setting
/// the value in code never does.
class QvSwitch : public QWidget {
    Q_OBJECT
public:
    enum class Size { small, medium, large };
    static QSize size(Size size);

    static constexpr double kBorderLineWidth = 1.0;
    static constexpr double kGoldenRatio = 1.6180339875;
    static constexpr double kDecreasedGoldenRatio = 1.38;
    static constexpr double kEnabledOpacity = 1.0;
    static constexpr double kDisabledOpacity = 0.5;

    explicit QvSwitch(QWidget* parent = nullptr);

    bool isOn() const { return isOn_; }
    /// Changes the value without emitting `switched`.
    void setOn(bool on, bool animated);
    /// What a click does (Space while focused, a screen reader's toggle): flips the value and emits `switched`,
    /// unless interaction is locked or the switch is disabled.
    void toggle();
    /// The focus ring around the track is drawn (focused from the keyboard).
    bool showsFocusRing() const { return hasFocus() && focusFromKeyboard_; }
    /// Applies the current state to the knob, the track and the icon.
    void updateLayout(bool animated);
    void updateColors();

    /// The shared switch look (brenlow::SwitchStyle): the accent when on, the palette's off track when off.
    QColor tintColor{brenlow::SwitchStyle::trackColor(1)};
    QColor knobBackgroundColor{platform::palettecolor::resolve(platform::PaletteColor::switchKnob)};
    /// The control border: black at 0.2 over a light window, white at 0.2 in the dark appearance.
    platform::DynamicColor borderColor{platform::PaletteColor::controlBorder};
    QColor disabledBackgroundColor{brenlow::SwitchStyle::trackColor(0)};
    double animationDuration = 0.4;
    bool lockInteraction = false;

    void setIgnoreRatio(bool ignore);
    bool ignoreRatio() const { return ignoreRatio_; }
    void setInactiveIcon(QImage icon);
    void setActiveIcon(QImage icon);

    /// Where the knob belongs now, in the switch's coordinates.
    QRectF knobFrame() const;
    /// What is drawn at this moment (animations included).
    QRectF presentedKnobFrame() const { return knob_.value(); }
    QColor presentedTrackColor() const { return track_.value(); }
    double presentedOpacity() const { return opacity_.value(); }
    /// 0 shows the inactive icon, 1 the active one.
    double presentedIconBlend() const { return iconBlend_.value(); }
    bool isActive() const { return isActive_; }
    bool hasDragged() const { return hasDragged_; }

    QSize sizeHint() const override { return size(Size::small); }

signals:
    void switched(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateFocusRing();
    bool focusFromKeyboard_ = false;
    platform::FocusRing* focusRing_ = nullptr;
    bool showsOn() const { return hasDragged_ ? isDraggingTowardsOn_ : isOn_; }
    void animateIcon();

    bool isOn_ = false;
    bool isActive_ = false;
    bool hasDragged_ = false;
    bool isDraggingTowardsOn_ = false;
    bool ignoreRatio_ = true;
    int dragEvents_ = 0;
    QImage inactiveIcon_;
    QImage activeIcon_;
    platform::AnimatedValue<QRectF> knob_;
    platform::AnimatedValue<QColor> track_;
    platform::AnimatedValue<double> opacity_{1.0};
    platform::AnimatedValue<double> iconBlend_{0.0};
};

/// Of a three-state checkbox, the state a click leads to: only on and off can be reached by a click.
enum class CheckState { off, on, mixed };
struct OnOffMixedButtonCell {
    static CheckState nextState(CheckState current) { return current == CheckState::off ? CheckState::on : CheckState::off; }
};

}  // namespace korvel
