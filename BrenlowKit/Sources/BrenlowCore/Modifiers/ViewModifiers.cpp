/*
 * Painting helpers and transition states for views. The Transition factories only return closures
 * that yield a TransitionState; paintInTransition turns such a state into blur, opacity, offset
 * and scale on a snapshot. The two shadow functions draw into offscreen canvases sized by
 * canvasFor, blur them, cut away the unwanted part with alpha arithmetic or composition modes, and
 * draw the result at the area's top left. Both rely on grown to widen or shrink a path.
 */
#include "BrenlowCore/Modifiers/ViewModifiers.hpp"

#include <algorithm>
#include <cmath>

#include <QPainterPathStroker>

#include "Platform/UI/Layers/ImageBlur.hpp"

namespace brenlow {

namespace {

// An image covering `area` (device pixels of the painter) to draw a mask or shadow into.
struct Canvas {
    QImage image;
    QRectF area;  // in the painter's coordinates
};

Canvas canvasFor(const QPainter& painter, const QRectF& area) {
    // The root of the determinant is the transform's mean linear scale. A world scale of 1.5 on a
    // device of ratio 2 gives 3, so a 100 × 40 area gets 300 × 120 pixels. At least one pixel a
    // side keeps the image from being null.
    const double scale = std::sqrt(std::abs(painter.worldTransform().determinant())) *
                         (painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(area.width() * scale))),
                       std::max(1, static_cast<int>(std::ceil(area.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    return {image, area};
}

void begin(QPainter& p, const Canvas& canvas) {
    p.setRenderHint(QPainter::Antialiasing);
    // Lets callers draw in the painter's coordinates: the area's top left falls on the image's
    // origin.
    p.translate(-canvas.area.topLeft());
}

}  // namespace

// The lambdas hold the binding and read it when called, so a direction changed after creation
// still counts. With forward false the view enters from -400 and leaves to +400.
Transition Transition::slide(Binding<bool> forward) {
    Transition transition;
    transition.insertion = [forward] { return TransitionState{slideOffset(400, forward.get()), 0, 1, 0}; };
    transition.removal = [forward] { return TransitionState{slideOffset(-400, forward.get()), 0, 1, 0}; };
    return transition;
}

Transition::Edge Transition::opposite(Edge edge) {
    switch (edge) {
    case Edge::top: return Edge::bottom;
    case Edge::bottom: return Edge::top;
    case Edge::leading: return Edge::trailing;
    case Edge::trailing: return Edge::leading;
    }
    return edge;
}

namespace {
QPointF edgeOffset(Transition::Edge edge, double distance) {
    switch (edge) {
    case Transition::Edge::top: return QPointF(0, -distance);  // Qt coordinates: up is negative
    case Transition::Edge::bottom: return QPointF(0, distance);
    case Transition::Edge::leading: return QPointF(-distance, 0);
    case Transition::Edge::trailing: return QPointF(distance, 0);
    }
    return {};
}
}  // namespace

Transition Transition::moveAndFade(Edge edge, double distance) {
    const TransitionState state{edgeOffset(edge, distance), 0, 1, 0};
    return Transition{[state] { return state; }, [state] { return state; }};
}

// Push from trailing by 20 enters from (20, 0) and leaves to (-20, 0).
Transition Transition::push(Edge from, double distance) {
    const TransitionState in{edgeOffset(from, distance), 0, 1, 0};
    const TransitionState out{edgeOffset(opposite(from), distance), 0, 1, 0};
    return Transition{[in] { return in; }, [out] { return out; }};
}

Transition Transition::blur(double radius) {
    // Opacity stays 1: this transition blurs without fading.
    const TransitionState state{QPointF(), 1, 1, radius};
    return Transition{[state] { return state; }, [state] { return state; }};
}

void paintInTransition(QPainter& painter, const QImage& snapshot, const QRectF& rect, const TransitionState& state) {
    if (state.opacity <= 0) return;
    QImage image = snapshot;
    // The blur works on image pixels, so a radius of 10 at ratio 2 becomes 20. `image` is a copy,
    // which leaves the caller's snapshot untouched.
    if (state.blurRadius > 0) platform::blurImage(image, state.blurRadius * image.devicePixelRatio());
    painter.save();
    painter.setOpacity(painter.opacity() * state.opacity);
    // Read from the last call back: centre to the origin, scale, then out to the shifted centre,
    // so scaling does not move the centre. For a 100 × 50 rect at the origin, scale 0.5 and offset
    // (10, 0), the corner (0, 0) lands on (35, 12.5).
    painter.translate(rect.center() + state.offset);
    painter.scale(state.scale, state.scale);
    painter.translate(-rect.center());
    painter.drawImage(rect, image);
    painter.restore();
}

QPainter::CompositionMode vibrantBlendMode(const platform::Appearance& appearance) {
    // Checked before the dark setting, so these two preferences win in either appearance.
    if (appearance.reduceTransparency || appearance.highContrast) return QPainter::CompositionMode_SourceOver;
    return appearance.dark ? QPainter::CompositionMode_Lighten : QPainter::CompositionMode_Darken;
}

QPainterPath grown(const QPainterPath& shape, double distance) {
    if (distance == 0) return shape;
    QPainterPathStroker stroker;
    // A stroke is centred on the edge, so it reaches `distance` to each side at twice that width.
    // Uniting adds the outer half and subtracting removes the inner: -3 makes a band 6 wide and
    // takes 3 off the inside.
    stroker.setWidth(2 * std::abs(distance));
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath band = stroker.createStroke(shape);
    return (distance > 0 ? shape.united(band) : shape.subtracted(band)).simplified();
}

void paintInnerShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double thickness,
                      QPointF offset, double blur) {
    const QRectF area = shape.boundingRect();
    if (area.isEmpty()) return;
    // The mask: the shape, less the inner shape (inset, offset, blurred); what is left carries the colour.
    Canvas mask = canvasFor(painter, area);
    {
        QPainter p(&mask.image);
        begin(p, mask);
        p.fillPath(shape, Qt::black);
    }
    // Built over the same area as the mask, so both images have equal size and the loop below can
    // pair their pixels by index.
    Canvas inner = canvasFor(painter, area);
    {
        QPainter p(&inner.image);
        begin(p, inner);
        p.translate(offset);
        p.fillPath(grown(shape, -thickness), Qt::black);
    }
    platform::blurImage(inner.image, blur * inner.image.devicePixelRatio());
    // What the shape covers of each pixel less what the inner shape covers of it. (Multiplying by the inner
    // shape's complement instead, as a DestinationOut draw does, would leave a fringe of c × (1 − c) wherever
    // both edges cross the same pixel: an inner shape equal to the shape must take everything away.)
    for (int y = 0; y < mask.image.height(); ++y) {
        auto* band = reinterpret_cast<QRgb*>(mask.image.scanLine(y));
        const auto* cut = reinterpret_cast<const QRgb*>(inner.image.constScanLine(y));
        for (int x = 0; x < mask.image.width(); ++x) {
            // A mask alpha of 255 over an inner alpha of 100 leaves 155. The clamp matters where
            // the offset or blur carries the inner shape past the mask, which would otherwise go
            // negative.
            const int alpha = std::max(0, qAlpha(band[x]) - qAlpha(cut[x]));
            band[x] = qRgba(0, 0, 0, alpha);
        }
    }
    {
        QPainter p(&mask.image);
        // SourceIn replaces the black with `color`, scaled by the alpha left in the mask.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(QPointF(0, 0), mask.image.deviceIndependentSize()), color);
    }
    painter.drawImage(area.topLeft(), mask.image);
}

void paintCutOutShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset,
                       bool padded) {
    const QRectF bounds = shape.boundingRect();
    if (bounds.isEmpty()) return;
    // Room for the blur's spread, the offset and a small margin: radius 10 with offset (0, 4)
    // gives 30 + 0 + 4 + 2 = 36 on each side.
    const double reach = 3 * radius + std::abs(offset.x()) + std::abs(offset.y()) + 2;
    const QRectF area = bounds.adjusted(-reach, -reach, reach, reach);
    Canvas shadow = canvasFor(painter, area);
    {
        QPainter p(&shadow.image);
        begin(p, shadow);
        p.translate(offset);
        p.fillPath(padded ? grown(shape, 1) : shape, color);
    }
    platform::blurImage(shadow.image, radius * shadow.image.devicePixelRatio());
    {
        // Keep it only outside the shape (grown by half a point) and within three radii of it.
        QPainter p(&shadow.image);
        begin(p, shadow);
        // DestinationOut erases what is under the black fills: first everything beyond three
        // radii, then the shape itself. This must follow the blur, which would otherwise bleed
        // shadow back under the shape.
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        QPainterPath outside;
        outside.addRect(area);
        outside = outside.subtracted(grown(shape, 3 * radius));
        p.fillPath(outside, Qt::black);
        p.fillPath(padded ? grown(shape, 0.5) : shape, Qt::black);
    }
    painter.drawImage(area.topLeft(), shadow.image);
}

void fillAndStroke(QPainter& painter, const QPainterPath& shape, const QBrush& fill, const QBrush& stroke, double lineWidth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath filled = shape;
    // With the winding rule, subpaths that overlap in the same direction fill as one area, where
    // the default odd-even rule would leave holes. The stroke still follows the original path.
    filled.setFillRule(Qt::WindingFill);
    painter.fillPath(filled, fill);
    painter.strokePath(shape, QPen(stroke, lineWidth));
    painter.restore();
}

void fillAndStrokeBorder(QPainter& painter, const QPainterPath& shape, const QBrush& fill, const QBrush& stroke,
                         double lineWidth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill);
    // Inside the edge: a stroke twice as wide, clipped to the shape.
    painter.setClipPath(shape, Qt::IntersectClip);
    // The clip hides the outer half: for a line width of 2 the pen is 4 wide and 2 remain visible
    // inside the edge.
    painter.strokePath(shape, QPen(stroke, 2 * lineWidth));
    painter.restore();
}

void setExpanding(QWidget* widget, Qt::Orientations axes) {
    if (!widget) return;
    QSizePolicy policy = widget->sizePolicy();
    if (axes & Qt::Horizontal) {
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        // An earlier maximum would still cap an Expanding policy, so it is lifted too. An axis
        // that was not named keeps its policy and its maximum.
        widget->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    if (axes & Qt::Vertical) {
        policy.setVerticalPolicy(QSizePolicy::Expanding);
        widget->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    widget->setSizePolicy(policy);
}

}  // namespace brenlow
