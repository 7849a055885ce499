/*
 * Supplies the fonts, colours and card surfaces that the feedback widgets share. The named text
 * styles all go through one pixel-size helper, and each colour function resolves its colour anew
 * on every call. Both card painters take their shape from roundedRect. The opaque painter fills
 * that shape and then runs the other one over it, so a change to paintGlassFallback shows on both
 * surfaces.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"

#include <QPainter>
#include <QWidget>

#include "MaterialView/Effects/MaterialPainter.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Layers/Layer.hpp"

namespace brenlow::feedbackstyle {

QFont systemFont(double pixels, QFont::Weight weight) {
    QFont font;
    // Rounds to the nearest whole pixel because setPixelSize takes an int: 12.4 gives 12 and 12.5
    // gives 13.
    font.setPixelSize(static_cast<int>(pixels + 0.5));
    font.setWeight(weight);
    return font;
}

QFont roundedFont(double pixels, QFont::Weight weight) { return systemFont(pixels, weight); }

QFont title2(QFont::Weight weight) { return systemFont(17, weight); }
QFont title3() { return systemFont(15); }
QFont headline() { return systemFont(13, QFont::Bold); }
QFont body() { return systemFont(13); }
QFont callout(QFont::Weight weight) { return systemFont(12, weight); }
QFont subheadline() { return systemFont(11); }
QFont caption() { return systemFont(10); }

QColor primary() { return platform::systemcolor::resolve(platform::SystemColor::label); }
QColor secondary() { return platform::systemcolor::resolve(platform::SystemColor::secondaryLabel); }
QColor tertiary() { return platform::systemcolor::resolve(platform::SystemColor::tertiaryLabel); }
QColor quaternary() { return platform::systemcolor::resolve(platform::SystemColor::quaternaryLabel); }
QColor accent() { return platform::systemcolor::resolve(platform::SystemColor::controlAccent); }
QColor red() { return platform::systemcolor::resolve(platform::SystemColor::systemRed); }

QColor withAlpha(QColor color, double alpha) {
    // Scales the alpha the colour already has rather than replacing it: a colour at 0.5 with a
    // factor of 0.15 ends at 0.075.
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    return platform::roundedRectPath(rect, radius, platform::allCorners, platform::CornerCurve::continuous);
}

void paintGlassFallback(QPainter& painter, const QRectF& rect, double cornerRadius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    material::paintLayers(painter, roundedRect(rect, cornerRadius),
                          platform::palettecolor::resolve(platform::PaletteColor::floatingFill), Qt::transparent,
                          std::nullopt);
    QPen pen(withAlpha(secondary(), 0.15), 1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide is centred on its path, so moving the path in by 0.5 keeps the whole stroke
    // inside rect. The radius shrinks by the same 0.5 to follow the fill's corners and stops at 0:
    // 16 gives 15.5, 0.3 gives 0.
    painter.drawPath(roundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, cornerRadius - 0.5)));
    painter.restore();
}

void paintOpaqueGlassFallback(QPainter& painter, const QRectF& rect, double cornerRadius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Goes down before the material, which then blends with this fill instead of with the page.
    painter.fillPath(roundedRect(rect, cornerRadius),
                     platform::palettecolor::resolve(platform::PaletteColor::windowBackground));
    painter.restore();
    paintGlassFallback(painter, rect, cornerRadius);
}


}  // namespace brenlow::feedbackstyle
