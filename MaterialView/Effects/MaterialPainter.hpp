#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace brenlow::material {

/// The one painter of materials: the material views (NSMaterialView) and the panels' paint routines both draw
/// their layers and rims with it. A view that samples a backdrop draws the blurred backdrop first, into the
/// same painter; the panels have none on Linux.

/// How a tint is laid over what is below it: darken, lighten or destination-over for their filter names
/// (material::darkenBlendMode...), source-over without one.
QPainter::CompositionMode compositionFor(const std::optional<QString>& filter);

/// The background colour, then the tint composited against it with its filter, both inside `shape`. Clear
/// colours are skipped.
void paintLayers(QPainter& painter, const QPainterPath& shape, const QColor& background, const QColor& tint,
                 const std::optional<QString>& tintFilter);

/// A material's outline for a rectangle and a corner radius (the caller's corner curve and corner mask).
using ShapeOf = std::function<QPainterPath(const QRectF& rect, double radius)>;

/// The rim of a material of `rect` and `radius`: the outer ring, `outerWidth` wide, just outside the edge,
/// and the inner ring, `innerWidth` wide, just inside it. A ring without width or colour is skipped.
void paintRim(QPainter& painter, const QRectF& rect, double radius, const ShapeOf& shapeOf, const QColor& outer,
              double outerWidth, const QColor& inner, double innerWidth);

}  // namespace brenlow::material
