#pragma once

#include <QProxyStyle>

class QStyleOptionSlider;

namespace brenlow {

/// The one style of the standard controls in both programs: Fusion, with push buttons and combo boxes drawn
/// as the painted controls are (rounded 6-point faces in the palette's raised colour inside a hairline border;
/// the default button filled with the accent and labelled in white), so that a dialog, a settings card and a
/// page look alike; buttons given the product's prominent look (`PrimaryButtonStyle::apply`) are drawn with it.
/// Every push button, tool button and pop-up button shows the one keyboard focus ring
/// (`platform::KeyboardFocusRing`: 2 points, accent) when it takes the focus from the keyboard, and no other
/// focus mark; focus from the mouse shows none. A dialog's buttons carry their words only, no icons, whatever the
/// desktop's theme asks (an input dialog's Ok and Cancel looked unlike every message box's). The default button's face, in the ring's accent, steps inside
/// the ring while it shows. Scroll bars take their groove (the palette's track), handle (a
/// control's face) and step arrows from the same palette. Set once at start: `QApplication::setStyle(new ControlStyle)`.
class ControlStyle final : public QProxyStyle {
public:
    static constexpr double cornerRadius = 6;
    /// How far the default button's accent face steps in from the keyboard ring while the ring shows.
    static constexpr double focusInset = 3.5;

    ControlStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    using QProxyStyle::polish;
    void polish(QWidget* widget) override;
    /// Whether `widget` is a standard control that wears the keyboard ring under this style.
    static bool wearsKeyboardRing(const QWidget* widget);

private:
    void paintScrollBar(const QStyleOptionSlider& bar, QPainter* painter, const QWidget* widget) const;
};

}  // namespace brenlow
