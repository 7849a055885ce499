/*
 * Fills a material's background and tint and cuts its rim rings out of path differences. Both
 * paint functions save and restore the painter, so the caller's composition mode and render hints
 * survive.
 */
#include "MaterialView/Effects/MaterialPainter.hpp"

#include <algorithm>

#include "MaterialView/Effects/MaterialEffect.hpp"

namespace brenlow::material {

// An unknown filter name is treated like none.
QPainter::CompositionMode compositionFor(const std::optional<QString>& filter) {
    if (!filter) return QPainter::CompositionMode_SourceOver;
    if (*filter == darkenBlendMode) return QPainter::CompositionMode_Darken;
    if (*filter == lightenBlendMode) return QPainter::CompositionMode_Lighten;
    if (*filter == destOverBlendMode) return QPainter::CompositionMode_DestinationOver;
    return QPainter::CompositionMode_SourceOver;
}

void paintLayers(QPainter& painter, const QPainterPath& shape, const QColor& background, const QColor& tint,
                 const std::optional<QString>& tintFilter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (background.alpha() > 0) painter.fillPath(shape, background);
    if (tint.alpha() > 0) {
        // Set after the background fill, so the filter applies to the tint alone. It blends with
        // everything already in the painter, a backdrop included.
        painter.setCompositionMode(compositionFor(tintFilter));
        painter.fillPath(shape, tint);
    }
    painter.restore();
}

void paintRim(QPainter& painter, const QRectF& rect, double radius, const ShapeOf& shapeOf, const QColor& outer,
              double outerWidth, const QColor& inner, double innerWidth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath edge = shapeOf(rect, radius);
    if (outerWidth > 0 && outer.alpha() > 0) {
        const double w = outerWidth;
        // The radius grows with the rectangle to keep the ring evenly wide: radius 14 and width
        // 0.5 give 14.5 outside.
        painter.fillPath(shapeOf(rect.adjusted(-w, -w, w, w), radius + w).subtracted(edge), outer);
    }
    if (innerWidth > 0 && inner.alpha() > 0) {
        const double w = innerWidth;
        // A ring wider than the radius gets square inner corners: radius 4 and width 6 would give
        // -2, held at 0.
        painter.fillPath(edge.subtracted(shapeOf(rect.adjusted(w, w, -w, -w), std::max(0.0, radius - w))), inner);
    }
    painter.restore();
}

}  // namespace brenlow::material
