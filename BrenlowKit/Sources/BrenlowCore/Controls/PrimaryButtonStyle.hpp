#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QPushButton;
class QWidget;

namespace brenlow {

/// The look of the product's prominent actions: a push button 44 points high and as wide as it is offered, a
/// blue gradient face with rounded continuous corners, a thin light rim, a soft blue shadow and a white semibold
/// label. Disabled, it turns grey and faint and loses its shadow. While pressed (and enabled) it shrinks to 95 %
/// about its centre and darkens by 0.2, easing in and out over 0.1 s. There is no hover look.
///
/// A button takes the look with `apply`; `ControlStyle` draws every button marked so, and the whole rectangle
/// takes clicks. The button stays an ordinary `QPushButton`: it takes Tab focus and shows the keyboard focus
/// ring around its face, activates with Space, and reads as a push button named by its title.
class PrimaryButtonStyle {
public:
    static constexpr int height = 44;
    static constexpr double cornerRadius = 10;
    static constexpr double rimWidth = 1;
    static constexpr int labelPixelSize = 17;  // the title-2 size
    static constexpr double pressedScale = 0.95;
    static constexpr double pressedBrightness = -0.2;
    static constexpr double pressDuration = 0.1;
    static constexpr double shadowRadius = 6;
    static constexpr double shadowOffsetDown = 3;
    /// How far the face steps in from the keyboard focus ring.
    static constexpr double focusInset = 3.5;

    /// Gives `button` the look: the mark ControlStyle draws by, the label's font, the fixed height, a width that
    /// follows what it is offered (a maximum width set afterwards limits it), the pressed animation and the focus
    /// ring.
    static void apply(QPushButton& button);
    static bool isPrimary(const QWidget* widget);
    /// How far the button is shown pressed, 0 to 1 (animated).
    static double pressAmount(const QWidget* button);

    /// The colours and effects for a state; `pressed` is the shown press amount (ignored when disabled).
    struct Look {
        QColor top;
        QColor bottom;
        QColor label;
        QColor rim;
        QColor shadow;  // clear: none
        double opacity = 1;
        double scale = 1;
        double brightness = 0;
    };
    static Look look(bool enabled, double pressed);

    /// Whether the button shows its keyboard focus ring now.
    static bool showsFocusRing(const QWidget* button);
    /// Draws a whole button in `bounds`: face, rim and the centred label, scaled and darkened by the press; with
    /// the focus ring the face stands inside the ring.
    static void paint(QPainter& painter, const QRectF& bounds, const QString& text, const QFont& font, bool enabled,
                      double pressed, bool focusRing = false);
};

}  // namespace brenlow
