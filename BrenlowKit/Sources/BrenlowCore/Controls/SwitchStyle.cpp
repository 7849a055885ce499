/*
 * Draws a switch from a position between 0 (off) and 1 (on), so the same code serves both resting
 * states and every step of a slide. `paint` lays down the track and then hands the rectangle from
 * `knobRect` to `paintKnob`, which can also be used alone. Nothing is stored: colours are looked
 * up again at each call.
 */
#include "BrenlowCore/Controls/SwitchStyle.hpp"

#include <algorithm>

#include <QPainter>

#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Views/Interpolation.hpp"

namespace brenlow {

namespace {

QColor mix(const QColor& from, const QColor& to, double t) { return platform::interpolate(from, to, std::clamp(t, 0.0, 1.0)); }

QColor named(platform::PaletteColor color) { return platform::palettecolor::resolve(color); }

}  // namespace

QColor SwitchStyle::trackColor(double on) {
    return mix(named(platform::PaletteColor::switchTrackOff), platform::Appearance::current().accent, on);
}

QColor SwitchStyle::borderColor() { return named(platform::PaletteColor::controlBorder); }

// In bounds of 40 by 24 the knob is 20 across and travels 16: its left edge is at 2 when off, 10
// halfway and 18 when on, which leaves 2 at the trailing end. Bounds too small for the insets give
// a size or travel of 0, not a negative one.
QRectF SwitchStyle::knobRect(const QRectF& bounds, double on) {
    const double inset = 2;
    const double d = std::max(0.0, bounds.height() - 2 * inset);
    const double travel = std::max(0.0, bounds.width() - 2 * inset - d);
    return {bounds.left() + inset + travel * std::clamp(on, 0.0, 1.0), bounds.top() + inset, d, d};
}

void SwitchStyle::paintKnob(QPainter& painter, const QRectF& knob) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A soft shadow below the knob and a tight one around its face.
    for (int i = 3; i >= 1; --i) {
        painter.setBrush(named(platform::PaletteColor::controlSoftShadow));
        const QRectF soft = knob.translated(0, 2.5).adjusted(-i * 0.8, -i * 0.8, i * 0.8, i * 0.8);
        painter.drawRoundedRect(soft, soft.height() / 2, std::min(soft.height(), soft.width()) / 2);
    }
    painter.setBrush(named(platform::PaletteColor::controlShadow));
    const QRectF tight = knob.adjusted(-0.75, -0.75, 0.75, 0.75);
    painter.drawRoundedRect(tight, tight.height() / 2, std::min(tight.height(), tight.width()) / 2);
    painter.setBrush(named(platform::PaletteColor::switchKnob));
    painter.drawRoundedRect(knob, knob.height() / 2, std::min(knob.height(), knob.width()) / 2);
    painter.restore();
}

void SwitchStyle::paint(QPainter& painter, const QRectF& bounds, double on, bool enabled) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!enabled) painter.setOpacity(painter.opacity() * disabledOpacity);
    // Half the border's width, so the line stays inside `bounds` and is not cut off.
    const QRectF track = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(trackColor(on));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    paintKnob(painter, knobRect(bounds, on));
    painter.restore();
}

}  // namespace brenlow
