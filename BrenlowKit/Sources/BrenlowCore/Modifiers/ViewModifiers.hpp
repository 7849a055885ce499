#pragma once

#include <functional>
#include <utility>

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QWidget>

#include "BrenlowCore/Bindings/Binding.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"

namespace brenlow {

/// A state a view passes through while it is inserted or removed: its offset, opacity, scale and blur.
struct TransitionState {
    QPointF offset;
    double opacity = 1;
    double scale = 1;
    double blurRadius = 0;
    bool operator==(const TransitionState&) const = default;
};

/// Where a view comes from when inserted (`insertion`) and goes to when removed (`removal`); each side is read
/// when the transition is used, so a binding behind it decides at that moment. Identity is the plain state.
struct Transition {
    std::function<TransitionState()> insertion;
    std::function<TransitionState()> removal;

    /// With `forward` true a view comes in from 400 points to the right and leaves 400 points to the left,
    /// fading; mirrored when false.
    static Transition slide(Binding<bool> forward);
    enum class Edge { top, leading, bottom, trailing };
    /// Moved in from (and out to) the edge by `distance`, fading.
    static Transition moveAndFade(Edge edge, double distance);
    /// In from the edge, out towards the opposite one.
    static Transition push(Edge from, double distance);
    static Transition blur(double radius = 10);
    static Edge opposite(Edge edge);
};

/// The horizontal offset of a slide: `width` to the right when forward, to the left otherwise.
inline QPointF slideOffset(double width, bool forward) { return QPointF(forward ? width : -width, 0); }

/// Draws a snapshot of a view in a transition state (its rectangle in the painter's coordinates).
void paintInTransition(QPainter& painter, const QImage& snapshot, const QRectF& rect, const TransitionState& state);

/// How vibrant content blends with what is behind it: normal with reduced transparency or increased contrast,
/// otherwise lighten on dark and darken on light.
QPainter::CompositionMode vibrantBlendMode(const platform::Appearance& appearance);

/// A shadow inside `shape`: a band of `color` along the inside of the edge that fades inwards, wider on the side
/// away from `offset`, made by cutting a blurred, offset copy of the shape inset by `thickness` out of it.
void paintInnerShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double thickness,
                      QPointF offset, double blur);

/// A drop shadow of `shape` seen only outside it (within three radii), never under it, so translucent cards do
/// not show their own shadow through their fill. `padded` grows the shadow's source by 1 point and the cut-out
/// by 0.5, as cards draw it.
void paintCutOutShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset,
                       bool padded = true);

/// The shape filled and stroked (centred on the edge), or stroked inside its edge with `strokeBorder`.
void fillAndStroke(QPainter& painter, const QPainterPath& shape, const QBrush& fill, const QBrush& stroke,
                   double lineWidth);
void fillAndStrokeBorder(QPainter& painter, const QPainterPath& shape, const QBrush& fill, const QBrush& stroke,
                         double lineWidth);

/// `shape` grown outwards by `distance` (shrunk for a negative one).
QPainterPath grown(const QPainterPath& shape, double distance);

/// transform(value) when the condition holds, otherwise the value; the condition is asked once, the transform
/// never called when it fails.
template <class T, class Condition, class Transform>
T applyIf(T value, Condition condition, Transform transform) {
    if (condition()) return transform(std::move(value));
    return value;
}
template <class T, class Condition, class Then, class Else>
T applyIf(T value, Condition condition, Then then, Else otherwise) {
    if (condition()) return then(std::move(value));
    return otherwise(std::move(value));
}

/// Lets a widget take all the space offered along the given axes (and none beyond its own elsewhere).
void setExpanding(QWidget* widget, Qt::Orientations axes);

}  // namespace brenlow
