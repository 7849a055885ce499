#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include "Platform/UI/Views/AnimatedValue.hpp"

namespace korvel {

/// A flat button: a rounded, bordered background, an icon drawn as a colour fill masked by its image (an
/// alternate icon takes over while on), a title, and an optional glow in the active icon colour. Every colour
/// exists for off and for on; a change of state moves from one set to the other. The button tracks the mouse
/// itself: it turns on while pressed and (momentary by default) off again at the release inside it, then emits
/// `triggered`; leaving while pressed restores the state and cancels the press.
class FlatButton : public QWidget {
    Q_OBJECT
public:
    enum class ImagePosition { noImage, imageOnly, imageLeft, imageRight, imageBelow, imageAbove, imageOverlaps };

    /// Where icon and title go in `bounds`, and how much wider the button must grow (`extra` < 0) to fit.
    struct Placement {
        QPointF icon;
        QPointF title;
        double extra = 0;
        bool operator==(const Placement&) const = default;
    };
    /// The placement arithmetic: hs = R((W − (iw + tw)) / 3), vs = R((H − (ih + th)) / 3), R rounding halves away
    /// from zero; `currentIcon` is kept for the positions that do not move the icon. `bounds` is the size after
    /// any growth; `extra` is computed from `unGrownWidth`.
    static Placement place(ImagePosition position, const QSizeF& bounds, double unGrownWidth, const QRectF& currentIcon,
                           const QSizeF& title);

    explicit FlatButton(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    /// Changes the state (and its colours) without emitting `triggered`.
    void setOn(bool on);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    void setImage(QImage image);
    void setAlternateImage(QImage image);
    void setImagePosition(ImagePosition position);
    ImagePosition imagePosition() const { return imagePosition_; }

    bool isAnimated = true;
    bool momentary = true;
    double onAnimationDuration = 0.01;
    double offAnimationDuration = 0.01;
    void setGlow(double radius, double opacity);
    double cornerRadius = 4;
    double borderWidth = 1;

    QColor borderColor{Qt::darkGray};
    QColor activeBorderColor{Qt::white};
    QColor buttonColor{Qt::white};
    QColor activeButtonColor{Qt::white};
    QColor iconColor{Qt::gray};
    QColor activeIconColor{Qt::black};
    QColor textColor{Qt::gray};
    QColor activeTextColor{Qt::gray};
    /// Applies the colours of the current state (after changing one of the colour fields).
    void applyColors() { animateColor(on_); }

    bool isPressed() const { return mouseDown_; }
    QRectF iconFrame() const { return iconFrame_; }
    QRectF titleFrame() const { return titleFrame_; }
    /// The colours drawn now.
    QColor presentedBackground() const { return background_.value(); }
    QColor presentedIconColor() const { return icon_.value(); }
    QColor presentedAlternateIconColor() const { return alternateIcon_.value(); }
    QColor presentedGlow() const { return glow_.value(); }

    QSize sizeHint() const override;

signals:
    void triggered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// Space presses the button as a click inside it would; the focus ring shows for focus from the keys.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void toggle();
    void press();
    void animateColor(bool on);
    void positionTitleAndImage();

    bool on_ = false;
    bool mouseDown_ = false;
    bool inside_ = false;
    bool positioning_ = false;
    QString title_;
    QImage image_;
    QImage alternateImage_;
    ImagePosition imagePosition_ = ImagePosition::imageLeft;
    double glowRadius_ = 0;
    double glowOpacity_ = 0;
    QRectF iconFrame_;
    QRectF titleFrame_;
    platform::AnimatedValue<QColor> background_;
    platform::AnimatedValue<QColor> border_;
    platform::AnimatedValue<QColor> text_;
    platform::AnimatedValue<QColor> icon_;
    platform::AnimatedValue<QColor> alternateIcon_;
    platform::AnimatedValue<QColor> glow_;
};

}  // namespace korvel
