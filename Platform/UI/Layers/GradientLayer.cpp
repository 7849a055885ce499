/*
 * Stores a gradient's colours, locations, points and type, and paints them within the layer's
 * bounds. Colours, locations and points are reached by string key through value and assignValue,
 * which pass unknown keys to Layer; the type has no key here and is set directly. When drawing,
 * stops pairs the colours with locations, and drawContent turns the pairs and the unit points into
 * a Qt gradient before Layer draws its own content.
 */
#include "Platform/UI/Layers/GradientLayer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace platform {

GradientLayer::GradientLayer() = default;

std::shared_ptr<GradientLayer> GradientLayer::make() { return std::make_shared<GradientLayer>(); }

// A default gradient without this layer's colours or points; copyProperties is what carries those
// over.
std::shared_ptr<Layer> GradientLayer::makeEmptyCopy() const { return std::make_shared<GradientLayer>(); }

void GradientLayer::copyProperties(const Layer& from) {
    Layer::copyProperties(from);
    // A source that is some other kind of layer gives only the Layer properties, and the
    // gradient's own stay as they were.
    if (const auto* gradient = dynamic_cast<const GradientLayer*>(&from)) {
        colors_ = gradient->colors_;
        locations_ = gradient->locations_;
        startPoint_ = gradient->startPoint_;
        endPoint_ = gradient->endPoint_;
        type_ = gradient->type_;
    }
}

// Marks the layer for redrawing itself, as the type does not pass through setValue.
void GradientLayer::setType(GradientType type) {
    type_ = type;
    setNeedsDisplay();
}

std::optional<LayerValue> GradientLayer::value(std::string_view key) const {
    if (key == "colors") return colors_;
    if (key == "locations") return locations_;
    if (key == "startPoint") return startPoint_;
    if (key == "endPoint") return endPoint_;
    return Layer::value(key);
}

// A gradient key returns true even when the value holds another type; the property then keeps its
// old value.
bool GradientLayer::assignValue(std::string_view key, const LayerValue& value) {
    if (key == "colors") {
        if (const auto* colors = std::get_if<std::vector<QColor>>(&value)) colors_ = *colors;
    } else if (key == "locations") {
        if (const auto* locations = std::get_if<std::vector<double>>(&value)) locations_ = *locations;
    } else if (key == "startPoint") {
        if (const auto* point = std::get_if<QPointF>(&value)) startPoint_ = *point;
    } else if (key == "endPoint") {
        if (const auto* point = std::get_if<QPointF>(&value)) endPoint_ = *point;
    } else {
        return Layer::assignValue(key, value);
    }
    return true;
}

bool GradientLayer::isAnimatableKey(std::string_view key) const {
    return key == "colors" || key == "locations" || key == "startPoint" || key == "endPoint" ||
           Layer::isAnimatableKey(key);
}

std::vector<std::pair<double, QColor>> GradientLayer::stops() const {
    std::vector<std::pair<double, QColor>> stops;
    const std::size_t n = colors_.size();
    // Locations count only when there is one for each colour; otherwise they are ignored and three
    // colours, say, fall at 0, 0.5 and 1. A single colour takes 0, which avoids dividing by zero.
    const bool located = locations_.size() == n;
    for (std::size_t i = 0; i < n; ++i) {
        const double location = located ? locations_[i] : (n == 1 ? 0.0 : static_cast<double>(i) / (n - 1));
        stops.emplace_back(location, colors_[i].isValid() ? colors_[i] : QColor(Qt::transparent));
    }
    // Stable, so colours at the same location keep the order they were given in.
    std::stable_sort(stops.begin(), stops.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return stops;
}

void GradientLayer::drawContent(QPainter& painter, bool yUp) const {
    const auto gradientStops = stops();
    const QRectF b = bounds();
    if (!gradientStops.empty() && !b.isEmpty()) {
        // With bounds at (10, 20) sized 100 by 50, the unit point (0.5, 1) becomes (60, 70).
        auto unit = [&](const QPointF& p) { return QPointF(b.x() + p.x() * b.width(), b.y() + p.y() * b.height()); };
        QGradientStops qtStops;
        for (const auto& [location, color] : gradientStops) qtStops.append({std::clamp(location, 0.0, 1.0), color});
        // Qt spreads colours only between 0 and 1; stops outside are clamped, which keeps the end colours.
        const QPointF start = unit(startPoint_), end = unit(endPoint_);
        painter.save();
        if (type_ == GradientType::axial) {
            QLinearGradient gradient(start, end);
            gradient.setStops(qtStops);
            painter.fillRect(b, gradient);
        } else if (type_ == GradientType::radial) {
            // The radii are the horizontal and vertical distances between the points. Where one is
            // zero the other replaces it: points (0, 0) and (0, 100) give a circle of radius 100.
            const double rx = std::abs(end.x() - start.x()), ry = std::abs(end.y() - start.y());
            const double radius = std::max(rx, ry);
            QRadialGradient gradient(QPointF(0, 0), 1);
            gradient.setStops(qtStops);
            if (radius > 0) {
                // An ellipse: a unit circle scaled to the two radii.
                const QTransform toUnit = QTransform::fromScale(rx > 0 ? rx : radius, ry > 0 ? ry : radius) *
                                          QTransform::fromTranslate(start.x(), start.y());
                QBrush brush(gradient);
                brush.setTransform(toUnit);
                painter.fillRect(b, brush);
            } else {
                // With both points in one place there is no circle to scale, so the last colour
                // fills the bounds.
                painter.fillRect(b, qtStops.last().second);
            }
        } else {
            // atan2 grows from the x axis towards positive y, while Qt's conical angle grows the
            // other way, hence the negation: an end point straight along positive y gives 90 and
            // is passed as -90.
            const double angle = std::atan2(end.y() - start.y(), end.x() - start.x()) * 180 / std::numbers::pi;
            QConicalGradient gradient(start, -angle);
            gradient.setStops(qtStops);
            painter.fillRect(b, gradient);
        }
        painter.restore();
    }
    // Runs even when there are no colours or the bounds are empty.
    Layer::drawContent(painter, yUp);
}

}  // namespace platform
