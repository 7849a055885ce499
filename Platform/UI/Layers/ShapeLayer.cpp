/*
 * Draws a vector path with a fill and a stroke that can be dashed and trimmed to a part of its
 * length. Properties that can be animated are read and written by key, and keys unknown here go on
 * to Layer. Cap, join, dash pattern and fill rule have no key; their setters store the value and
 * ask for a redraw. Values are stored as given, and drawContent() and trimmedPath() bring them
 * into range when the layer is drawn.
 */
#include "Platform/UI/Layers/ShapeLayer.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>

namespace platform {

ShapeLayer::ShapeLayer() = default;

std::shared_ptr<ShapeLayer> ShapeLayer::make() { return std::make_shared<ShapeLayer>(); }

// Carries over none of this layer's state; copyProperties() does that. A subclass that does not
// override this gets a plain ShapeLayer.
std::shared_ptr<Layer> ShapeLayer::makeEmptyCopy() const { return std::make_shared<ShapeLayer>(); }

// `from` may be another kind of layer, in which case only the base properties are copied and the
// shape's own stay as they are. A new field has to be added to this list, or copies keep its
// default.
void ShapeLayer::copyProperties(const Layer& from) {
    Layer::copyProperties(from);
    if (const auto* shape = dynamic_cast<const ShapeLayer*>(&from)) {
        path_ = shape->path_;
        fillColor_ = shape->fillColor_;
        strokeColor_ = shape->strokeColor_;
        lineWidth_ = shape->lineWidth_;
        strokeStart_ = shape->strokeStart_;
        strokeEnd_ = shape->strokeEnd_;
        lineCap_ = shape->lineCap_;
        lineJoin_ = shape->lineJoin_;
        miterLimit_ = shape->miterLimit_;
        dashPattern_ = shape->dashPattern_;
        dashPhase_ = shape->dashPhase_;
        fillRule_ = shape->fillRule_;
    }
}

void ShapeLayer::setLineCap(LineCap cap) {
    lineCap_ = cap;
    setNeedsDisplay();
}

void ShapeLayer::setLineJoin(LineJoin join) {
    lineJoin_ = join;
    setNeedsDisplay();
}

// Lengths are in points, and an empty pattern means a solid line. Negative entries and odd counts
// are accepted here and dealt with in drawContent().
void ShapeLayer::setLineDashPattern(std::vector<double> pattern) {
    dashPattern_ = std::move(pattern);
    setNeedsDisplay();
}

void ShapeLayer::setFillRule(FillRule rule) {
    fillRule_ = rule;
    setNeedsDisplay();
}

// The keys here, in assignValue() and in isAnimatableKey() are the same eight; a new property
// needs an entry in all three.
std::optional<LayerValue> ShapeLayer::value(std::string_view key) const {
    if (key == "path") return path_;
    if (key == "fillColor") return fillColor_;
    if (key == "strokeColor") return strokeColor_;
    if (key == "lineWidth") return lineWidth_;
    if (key == "strokeStart") return strokeStart_;
    if (key == "strokeEnd") return strokeEnd_;
    if (key == "miterLimit") return miterLimit_;
    if (key == "lineDashPhase") return dashPhase_;
    return Layer::value(key);
}

// True means that the key is known, not that the value was taken: one of the wrong type leaves the
// property unchanged. An invalid QColor is still a colour and is stored, which turns that fill or
// stroke off.
bool ShapeLayer::assignValue(std::string_view key, const LayerValue& value) {
    const auto number = layervalue::number(value);
    const auto* color = std::get_if<QColor>(&value);
    if (key == "path") {
        // An empty value clears the path.
        if (const auto* path = std::get_if<QPainterPath>(&value)) path_ = *path;
        else if (std::holds_alternative<std::monostate>(value)) path_ = QPainterPath();
    } else if (key == "fillColor") {
        if (color) fillColor_ = *color;
    } else if (key == "strokeColor") {
        if (color) strokeColor_ = *color;
    } else if (key == "lineWidth") {
        if (number) lineWidth_ = *number;
    } else if (key == "strokeStart") {
        if (number) strokeStart_ = *number;
    } else if (key == "strokeEnd") {
        if (number) strokeEnd_ = *number;
    } else if (key == "miterLimit") {
        if (number) miterLimit_ = *number;
    } else if (key == "lineDashPhase") {
        if (number) dashPhase_ = *number;
    } else {
        return Layer::assignValue(key, value);
    }
    return true;
}

bool ShapeLayer::isAnimatableKey(std::string_view key) const {
    return key == "path" || key == "fillColor" || key == "strokeColor" || key == "lineWidth" ||
           key == "strokeStart" || key == "strokeEnd" || key == "miterLimit" || key == "lineDashPhase" ||
           Layer::isAnimatableKey(key);
}

// Works in two passes: the first measures the flattened path, the second walks it again and keeps
// what lies between the two distances. The fractions run over all subpaths together. With two
// segments of 10, 0.25 to 0.75 means distances 5 to 15: the second half of the first and the first
// half of the second.
QPainterPath ShapeLayer::trimmedPath(const QPainterPath& path, double start, double end,
                                     const QTransform& deviceTransform) {
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    QPainterPath result;
    if (end <= start || path.isEmpty()) return result;
    // An untrimmed path keeps its curves and closed subpaths, where the walk below would return
    // open polylines.
    if (start == 0 && end == 1) return path;

    // Flatten in device space, so the polygon is as fine as the pixels, and map the result back.
    bool invertible = false;
    // A transform that cannot be inverted, such as a scale of 0, offers no way back, so the path
    // is then flattened in its own coordinates.
    const QTransform inverse = deviceTransform.inverted(&invertible);
    const QTransform flatten = invertible ? deviceTransform : QTransform();
    const QTransform back = invertible ? inverse : QTransform();
    const auto polygons = path.toSubpathPolygons(flatten);

    double total = 0;
    for (const auto& polygon : polygons)
        for (int i = 1; i < polygon.size(); ++i) {
            // Lengths are taken after mapping back, so an uneven device scale does not shift the
            // fractions.
            const QPointF a = back.map(polygon[i - 1]), b = back.map(polygon[i]);
            total += std::hypot(b.x() - a.x(), b.y() - a.y());
        }
    if (total <= 0) return result;
    const double from = start * total, to = end * total;

    // The distance runs on from one subpath to the next, while `drawing` starts anew for each, so
    // that no line joins them.
    double walked = 0;
    for (const auto& polygon : polygons) {
        bool drawing = false;
        for (int i = 1; i < polygon.size(); ++i) {
            const QPointF a = back.map(polygon[i - 1]), b = back.map(polygon[i]);
            const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
            const double segmentStart = walked, segmentEnd = walked + length;
            walked = segmentEnd;
            // Leaving out segments without length also keeps the divisions below from dividing by
            // zero. The next segment kept begins with its own moveTo.
            if (length <= 0 || segmentEnd < from || segmentStart > to) {
                drawing = false;
                continue;
            }
            // The part of this segment to keep, as fractions of its length: a segment from 0 to 10
            // with `from` at 5 starts at 0.5.
            const double t0 = std::max(0.0, (from - segmentStart) / length);
            const double t1 = std::min(1.0, (to - segmentStart) / length);
            const QPointF p0 = a + (b - a) * t0, p1 = a + (b - a) * t1;
            if (!drawing) {
                result.moveTo(p0);
                drawing = true;
            }
            result.lineTo(p1);
        }
    }
    return result;
}

// The stroke goes over the fill. Trimming affects the stroke alone; the fill covers the whole
// path.
void ShapeLayer::drawContent(QPainter& painter, bool yUp) const {
    if (!path_.isEmpty()) {
        QPainterPath fillPath = path_;
        fillPath.setFillRule(fillRule_ == FillRule::evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
        if (fillColor_.isValid() && fillColor_.alpha() > 0) painter.fillPath(fillPath, fillColor_);

        // Qt draws a pen of width 0 as a one-pixel line, and the dash lengths below are divided by
        // the width, so the width must be above 0.
        if (strokeColor_.isValid() && strokeColor_.alpha() > 0 && lineWidth_ > 0) {
            QPen pen(strokeColor_, lineWidth_);
            pen.setCapStyle(lineCap_ == LineCap::round    ? Qt::RoundCap
                            : lineCap_ == LineCap::square ? Qt::SquareCap
                                                          : Qt::FlatCap);
            pen.setJoinStyle(lineJoin_ == LineJoin::round   ? Qt::RoundJoin
                             : lineJoin_ == LineJoin::bevel ? Qt::BevelJoin
                                                            : Qt::SvgMiterJoin);
            // Qt measures the miter limit from the join point, half the usual ratio.
            pen.setMiterLimit(miterLimit_ / 2);
            if (!dashPattern_.empty()) {
                // Qt's dash lengths are in line widths; ours are in points.
                QList<qreal> pattern;
                // At a line width of 2, a pattern of 6 and 3 points becomes 3 and 1.5.
                for (double length : dashPattern_) pattern.push_back(std::max(length, 0.0) / lineWidth_);
                // Qt expects pairs of dash and gap, so an odd pattern is repeated once: 1, 2, 3
                // becomes 1, 2, 3, 1, 2, 3.
                if (pattern.size() % 2 == 1) pattern.append(pattern);
                pen.setDashPattern(pattern);
                pen.setDashOffset(dashPhase_ / lineWidth_);
            }
            // The path is trimmed before the pen is applied, so caps sit on the trimmed ends and
            // the dashes count from the trimmed start.
            painter.strokePath(trimmedPath(path_, strokeStart_, strokeEnd_, painter.worldTransform()), pen);
        }
    }
    // Runs last and also when the path is empty.
    Layer::drawContent(painter, yUp);
}

}  // namespace platform
