#include "KorvelUI/Panel/PanelBackgrounds.hpp"

#include <QImage>

namespace korvel {
namespace {

// A shadow of the shape that shows only outside it: the blurred shape, then the shape itself cleared.
void paintOuterShadow(QPainter& painter, const QPainterPath& shape, QColor colour, double blur, QPointF offset) {
    if (colour.alpha() == 0) return;
    const QRectF bounds = shape.boundingRect().adjusted(-3 * blur, -3 * blur, 3 * blur, 3 * blur).translated(offset);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage layer((bounds.size() * ratio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // A box blur of the filled shape, done as stacked translucent copies: smooth enough at these radii and
        // free of any dependency.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-bounds.topLeft() + offset);
        const int steps = std::max(1, static_cast<int>(std::ceil(blur)));
        QColor step = colour;
        step.setAlphaF(static_cast<float>(std::min(1.0, static_cast<double>(colour.alphaF()) / steps)));
        for (int i = steps; i >= 1; --i) {
            const double grow = blur * (static_cast<double>(i) / steps);
            QPainterPathStroker stroker;
            stroker.setWidth(2 * grow);
            stroker.setJoinStyle(Qt::RoundJoin);
            p.fillPath(stroker.createStroke(shape).united(shape), step);
        }
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.translate(-offset);
        p.fillPath(shape, Qt::black);
    }
    painter.drawImage(bounds.topLeft(), layer);
}

QPainter::CompositionMode tintMode(const std::optional<QString>& filter) {
    if (filter == darkenBlendMode) return QPainter::CompositionMode_Darken;
    if (filter == lightenBlendMode) return QPainter::CompositionMode_Lighten;
    return QPainter::CompositionMode_SourceOver;
}

}  // namespace

QPainterPath panelShape(const QRectF& rect, double radius) {
    QPainterPath path;
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    // Corners drawn as cubic curves that start a little earlier than a circular arc and meet the straight edges
    // without a kink, the look of continuous corners.
    const double k = 1.28 * r;  // where the curve leaves the edge
    const double c = 0.5 * r;   // control arm
    const double x0 = rect.left(), y0 = rect.top(), x1 = rect.right(), y1 = rect.bottom();
    const double kx = std::min(k, rect.width() / 2), ky = std::min(k, rect.height() / 2);
    path.moveTo(x0 + kx, y0);
    path.lineTo(x1 - kx, y0);
    path.cubicTo(x1 - kx + c, y0, x1, y0 + ky - c, x1, y0 + ky);
    path.lineTo(x1, y1 - ky);
    path.cubicTo(x1, y1 - ky + c, x1 - kx + c, y1, x1 - kx, y1);
    path.lineTo(x0 + kx, y1);
    path.cubicTo(x0 + kx - c, y1, x0, y1 - ky + c, x0, y1 - ky);
    path.lineTo(x0, y0 + ky);
    path.cubicTo(x0, y0 + ky - c, x0 + kx - c, y0, x0 + kx, y0);
    path.closeSubpath();
    return path;
}

bool paintPanelMaterial(QPainter& painter, const QRectF& rect, PanelMaterial material, PanelMaterialStyle style,
                        double cornerRadius) {
    const auto description = panelMaterialConfiguration(material, style);
    if (!description) return false;
    const auto shape = panelShape(rect, cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, description->backgroundColor);
    if (description->tintColor.alpha() > 0) {
        painter.setCompositionMode(tintMode(description->tintFilter));
        painter.fillPath(shape, description->tintColor);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // The rim: the inner ring along the inside of the edge, the outer one just outside it.
    if (description->rimInnerWidth > 0 && description->rimInner.alpha() > 0) {
        const double w = description->rimInnerWidth;
        painter.setPen(QPen(description->rimInner, w));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(panelShape(rect.adjusted(w / 2, w / 2, -w / 2, -w / 2), std::max(0.0, cornerRadius - w / 2)));
    }
    if (description->rimOuterWidth > 0 && description->rimOuter.alpha() > 0) {
        const double w = description->rimOuterWidth;
        painter.setPen(QPen(description->rimOuter, w));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(panelShape(rect.adjusted(-w / 2, -w / 2, w / 2, w / 2), cornerRadius + w / 2));
    }
    painter.restore();
    return true;
}

double panelShadowMargin(const PanelStyle& style, const PanelDrawingEnvironment& environment) {
    if (environment.previewMode) return 3 * 10 + 4;
    return style.appearance().theme == PanelAppearance::Theme::macOS ? 3 * 4 + 3 : 0;
}

void paintPanelBackground(QPainter& painter, const QRectF& rect, const PanelStyle& style,
                          const PanelDrawingEnvironment& environment, double cornerRadius) {
    const auto material = style.appearance().material(environment.appearance);
    const bool dark = style.appearance().isDark(environment.appearance.darkColorScheme);
    const auto shape = panelShape(rect, cornerRadius);
    if (environment.previewMode) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        paintOuterShadow(painter, shape, QColor::fromRgbF(0, 0, 0, dark ? 0.5f : 0.25f), 10, QPointF(0, 4));
        paintOuterShadow(painter, shape, QColor::fromRgbF(0, 0, 0, dark ? 0.1f : 0.8f), 2, QPointF(0, 0));
        painter.restore();
    }
    paintPanelMaterial(painter, rect, material, PanelMaterialStyle::background, cornerRadius);
    if (environment.previewMode && dark) {
        // A hairline just outside the panel, so a dark preview keeps its edge on a dark page.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor::fromRgbF(0, 0, 0, 0.9f), 0.5);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(panelShape(rect.adjusted(-0.25, -0.25, 0.25, 0.25), cornerRadius + 0.25));
        painter.restore();
    }
}

void paintPanelWidgetBackground(QPainter& painter, const QRectF& rect, const PanelStyle& style,
                                const PanelDrawingEnvironment& environment, double opacity, bool highlighted,
                                double cornerRadius) {
    if (opacity <= 0) return;
    painter.save();
    painter.setOpacity(painter.opacity() * std::min(1.0, opacity));
    painter.setRenderHint(QPainter::Antialiasing);
    const bool macOS = style.appearance().theme == PanelAppearance::Theme::macOS;
    const auto material = style.appearance().material(environment.appearance);
    if (macOS) {
        if (!environment.previewMode) {
            const double radius = style.shape() == PanelStyle::Shape::rectangular ? 4 : 10;
            paintOuterShadow(painter, panelShape(rect, radius), QColor::fromRgbF(0, 0, 0, 0.3f), 4, QPointF(0, 3));
        }
        paintPanelMaterial(painter, rect, material, PanelMaterialStyle::foreground, cornerRadius);
    }
    if (highlighted) {
        const bool dark = environment.appearance.darkColorScheme;
        const double radius = style.highlightCornerRadius();
        painter.fillPath(panelShape(rect, radius), QColor::fromRgbF(1, 1, 1, dark ? 0.06f : 0.16f));
    }
    painter.restore();
}

}  // namespace korvel
