#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

namespace platform {

/// The value of one layer property or key path, as animations and key-value access carry it. An invalid
/// QColor stands for "no colour", an empty variant for "no value".
using LayerValue = std::variant<std::monostate, double, bool, QPointF, QSizeF, QRectF, QColor, QTransform,
                                QPainterPath, QImage, std::vector<QColor>, std::vector<double>, QString>;

namespace layervalue {

/// `from` + (`to` − `from`)·t for numbers, points, sizes, rectangles, colours (per component), transforms (by
/// their translation, rotation and scale) and lists of equal length; none for values that do not interpolate,
/// which animations then switch at the halfway point.
std::optional<LayerValue> interpolate(const LayerValue& from, const LayerValue& to, double t);

/// `a` + `b` for additive animations and "by" values (transforms concatenate: `a`, then `b`); none when the
/// two cannot be added.
std::optional<LayerValue> add(const LayerValue& a, const LayerValue& b);
/// `a` − `b`, the inverse of add; none when not defined.
std::optional<LayerValue> subtract(const LayerValue& a, const LayerValue& b);

/// A distance between two values, for paced keyframes; 0 when there is none.
double distance(const LayerValue& a, const LayerValue& b);

/// Reads a number out of a double or a bool.
std::optional<double> number(const LayerValue& value);

}  // namespace layervalue

/// A 2D layer transform split into the parts that key paths such as "transform.scale.x" address: a point is
/// scaled, then rotated (radians, counterclockwise in y-up coordinates), then translated. Skew is not kept.
struct TransformParts {
    double translationX = 0;
    double translationY = 0;
    double rotation = 0;
    double scaleX = 1;
    double scaleY = 1;

    static TransformParts decompose(const QTransform& transform);
    QTransform compose() const;

    bool operator==(const TransformParts&) const = default;
};

}  // namespace platform
