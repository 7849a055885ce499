#include "BrenlowCore/Controls/ControlStyle.hpp"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

#include "BrenlowCore/Controls/PrimaryButtonStyle.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace brenlow {

namespace {

using platform::PaletteColor;

QColor named(PaletteColor color) { return platform::palettecolor::resolve(color); }

// The default button is told by the accent only while it can be pressed: disabled, it looks like any other
// disabled button (an accent face, even faded, reads as ready on a dark window).
bool isDefaultButton(const QStyleOption* option) {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    return button && (button->features & QStyleOptionButton::DefaultButton) &&
           !(button->features & QStyleOptionButton::Flat) && (button->state & QStyle::State_Enabled);
}

// A control's face: rounded, in the raised colour inside a hairline (the accent's for the default button),
// a little stronger under the pointer and while pressed.
void paintFace(QPainter* painter, const QRectF& rect, const QStyleOption* option, bool prominent,
               double radius = ControlStyle::cornerRadius) {
    const bool enabled = option->state & QStyle::State_Enabled;
    const bool pressed = option->state & (QStyle::State_Sunken | QStyle::State_On);
    const bool hovered = enabled && (option->state & QStyle::State_MouseOver);
    const QRectF face = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(face, radius, radius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!enabled) painter->setOpacity(painter->opacity() * 0.45);
    if (prominent) {
        QColor fill = platform::Appearance::current().accent;
        if (pressed) fill = fill.darker(115);
        else if (hovered) fill = fill.lighter(108);
        painter->fillPath(shape, fill);
    } else {
        painter->fillPath(shape, named(PaletteColor::raisedFill));
        if (pressed || hovered) {
            QColor wash = named(PaletteColor::buttonWash);
            wash.setAlphaF(pressed ? 0.12f : 0.06f);
            painter->fillPath(shape, wash);
        }
        painter->setPen(QPen(named(PaletteColor::controlBorder), 1));
        painter->drawPath(shape);
    }
    painter->restore();
}

}  // namespace

ControlStyle::ControlStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    switch (element) {
    case PE_PanelButtonCommand: {
        const bool prominent = isDefaultButton(option);
        const auto* ring = widget ? platform::KeyboardFocusRing::of(widget) : nullptr;
        if (prominent && ring && ring->isShown()) {
            // The accent ring runs along the edge of a face in the accent: the face steps inside it, so that the
            // ring stands apart from it.
            const double inset = focusInset;
            paintFace(painter, QRectF(option->rect).adjusted(inset, inset, -inset, -inset), option, true,
                      cornerRadius - inset);
            return;
        }
        paintFace(painter, QRectF(option->rect), option, prominent);
        return;
    }
    case PE_FrameDefaultButton:
        return;  // the default button is told by its fill
    case PE_FrameFocusRect:
        // The keyboard ring marks these; a second, dotted mark would be another ring.
        if (PrimaryButtonStyle::isPrimary(widget) || (widget && platform::KeyboardFocusRing::of(widget))) return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void ControlStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    if (element == CE_PushButton && PrimaryButtonStyle::isPrimary(widget)) {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        PrimaryButtonStyle::paint(*painter, QRectF(option->rect), button ? button->text : QString(), widget->font(),
                                  option->state & State_Enabled, PrimaryButtonStyle::pressAmount(widget),
                                  PrimaryButtonStyle::showsFocusRing(widget));
        return;
    }
    if (element == CE_PushButtonLabel && isDefaultButton(option)) {
        QStyleOptionButton label = *qstyleoption_cast<const QStyleOptionButton*>(option);
        label.palette.setColor(QPalette::ButtonText, Qt::white);
        QProxyStyle::drawControl(element, &label, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QRect ControlStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
    // A primary button takes clicks over its whole rectangle.
    if (element == SE_PushButtonBevel && PrimaryButtonStyle::isPrimary(widget)) return option->rect;
    return QProxyStyle::subElementRect(element, option, widget);
}

bool ControlStyle::wearsKeyboardRing(const QWidget* widget) {
    if (qobject_cast<const QPushButton*>(widget) || qobject_cast<const QToolButton*>(widget)) return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && !combo->isEditable();
}

int ControlStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void ControlStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (wearsKeyboardRing(widget)) platform::KeyboardFocusRing::attach(widget, cornerRadius);
}

void ControlStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const {
    if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option); control == CC_ScrollBar && bar) {
        paintScrollBar(*bar, painter, widget);
        return;
    }
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control != CC_ComboBox || !combo || combo->editable) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // A pop-up button: the face of a push button and a chevron; the current text is the base style's label.
    paintFace(painter, QRectF(option->rect), option, false);
    const QRectF arrow = QRectF(subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget));
    const QPointF c = arrow.center();
    QPainterPath chevron;
    chevron.moveTo(c.x() - 3.5, c.y() - 1.75);
    chevron.lineTo(c.x(), c.y() + 1.75);
    chevron.lineTo(c.x() + 3.5, c.y() - 1.75);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!(option->state & State_Enabled)) painter->setOpacity(painter->opacity() * 0.45);
    painter->setPen(QPen(option->palette.color(QPalette::ButtonText), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(chevron);
    painter->restore();
}

void ControlStyle::paintScrollBar(const QStyleOptionSlider& bar, QPainter* painter, const QWidget* widget) const {
    // The groove is a track of the palette (what lies behind shows through it, as under a bar's track), the
    // handle a control's face on it, the step buttons bare arrows that wash under the pointer as a quiet button.
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const bool enabled = bar.state & State_Enabled;
    painter->save();
    if (!enabled) painter->setOpacity(painter->opacity() * 0.45);
    if (bar.subControls & (SC_ScrollBarGroove | SC_ScrollBarAddLine | SC_ScrollBarSubLine))
        painter->fillRect(bar.rect, named(PaletteColor::controlTrack));
    for (const auto& [part, arrow] : {std::pair{SC_ScrollBarSubLine, horizontal ? PE_IndicatorArrowLeft : PE_IndicatorArrowUp},
                                      std::pair{SC_ScrollBarAddLine, horizontal ? PE_IndicatorArrowRight : PE_IndicatorArrowDown}}) {
        if (!(bar.subControls & part)) continue;
        QStyleOption button = bar;
        button.rect = subControlRect(CC_ScrollBar, &bar, part, widget);
        if (button.rect.isEmpty()) continue;
        if (enabled && (bar.activeSubControls & part)) {
            QColor wash = named(PaletteColor::buttonWash);
            wash.setAlphaF((bar.state & State_Sunken) ? 0.12f : 0.06f);
            painter->fillRect(button.rect, wash);
        }
        button.state &= ~(State_Sunken | State_On | State_MouseOver);
        proxy()->drawPrimitive(arrow, &button, painter, widget);
    }
    if (bar.subControls & SC_ScrollBarSlider) {
        QStyleOptionSlider handle = bar;
        handle.rect = subControlRect(CC_ScrollBar, &bar, SC_ScrollBarSlider, widget);
        handle.state &= ~(State_Sunken | State_MouseOver | State_On);
        if (bar.activeSubControls & SC_ScrollBarSlider)
            handle.state |= (bar.state & State_Sunken) ? State_Sunken : State_MouseOver;
        handle.state |= State_Enabled;  // the bar's own opacity shows it off
        // Inset across the bar, so the face stands inside the groove.
        const QRect face = horizontal ? handle.rect.adjusted(0, 2, 0, -2) : handle.rect.adjusted(2, 0, -2, 0);
        if (!face.isEmpty()) {
            const double radius = std::min<double>(cornerRadius, (horizontal ? face.height() : face.width()) / 2.0);
            paintFace(painter, QRectF(face), &handle, false, radius);
        }
    }
    painter->restore();
}

}  // namespace brenlow
