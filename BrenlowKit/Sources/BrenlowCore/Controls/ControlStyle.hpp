#pragma once

#include <QProxyStyle>

namespace brenlow {

/// The one style of the standard controls in both programs: Fusion, with push buttons and combo boxes drawn
/// as the painted controls are (rounded 6-point faces in the palette's raised colour inside a hairline border;
/// the default button filled with the accent and labelled in white), so that a dialog, a settings card and a
/// page look alike; buttons given the product's prominent look (`PrimaryButtonStyle::apply`) are drawn with it.
/// Set once at start: `QApplication::setStyle(new ControlStyle)`.
class ControlStyle final : public QProxyStyle {
public:
    static constexpr double cornerRadius = 6;

    ControlStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

}  // namespace brenlow
