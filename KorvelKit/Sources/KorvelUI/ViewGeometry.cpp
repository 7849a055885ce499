/*
 * Provides stateless helpers for placing rectangles and points, shifting colours, drawing blended
 * content and producing processed images. The geometry and colour functions work on values alone,
 * and the image functions return new images without altering their input. Only paintVibrant draws
 * on a caller's painter, and it restores that painter's state after each pass.
 */
#include "KorvelUI/ViewGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <random>

#include <QPainter>

namespace korvel {

std::string_view rawValue(PointPosition position) {
    switch (position) {
    case PointPosition::top: return "top";
    case PointPosition::right: return "right";
    case PointPosition::bottom: return "bottom";
    case PointPosition::left: return "left";
    }
    return {};
}

// Compares against rawValue, so the spelling lives in one place and must match exactly, case
// included. A new position has to join this list as well, or its text would not be read back.
std::optional<PointPosition> pointPositionFromRawValue(std::string_view raw) {
    for (const auto position : {PointPosition::top, PointPosition::right, PointPosition::bottom, PointPosition::left})
        if (rawValue(position) == raw) return position;
    return std::nullopt;
}

double distance(const QRectF& rect, const QPointF& point) {
    // At most one of the two differences is positive, and 0 stands for lying within the span. For
    // a rectangle from 0 to 10 both ways, (13, 5) gives dx 3 and dy 0, hence 3, while (13, 14)
    // gives 3 and 4, hence 5.
    const double dx = std::max({rect.left() - point.x(), point.x() - rect.right(), 0.0});
    const double dy = std::max({rect.top() - point.y(), point.y() - rect.bottom(), 0.0});
    if (dy <= 0) return dx;
    if (dx <= 0) return dy;
    return std::hypot(dx, dy);
}

std::vector<PointPosition> pointPositions(const QRectF& rect, const QPointF& point) {
    std::vector<PointPosition> positions;
    // In a 100 × 100 rectangle at the origin, (80, 10) gives right, then top. The comparisons are
    // strict, so x = 70 exactly gives no horizontal position; points outside the rectangle count
    // by the same limits.
    if (point.x() > rect.left() + 0.7 * rect.width())
        positions.push_back(PointPosition::right);
    else if (point.x() < rect.left() + 0.3 * rect.width())
        positions.push_back(PointPosition::left);
    if (point.y() < rect.top() + 0.3 * rect.height())
        positions.push_back(PointPosition::top);
    else if (point.y() > rect.top() + 0.7 * rect.height())
        positions.push_back(PointPosition::bottom);
    return positions;
}

QRectF centered(const QRectF& rect, std::optional<double> x, std::optional<double> y) {
    QRectF result = rect;
    result.moveCenter(QPointF(x.value_or(rect.center().x()), y.value_or(rect.center().y())));
    return result;
}

QColor fromSRGB(double white, double alpha) {
    const auto w = static_cast<float>(std::clamp(white, 0.0, 1.0));
    return QColor::fromRgbF(w, w, w, static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

QColor adjusted(const QColor& colour, double hueOffset, double saturationOffset, double brightnessOffset) {
    // An invalid colour becomes opaque black, so highlight also returns a valid colour for it.
    if (!colour.isValid()) return QColor(Qt::black);
    const QColor hsv = colour.toHsv();
    double hue = hsv.hsvHueF();
    if (hue < 0) hue = 0;  // achromatic
    // fmod keeps the sign of its first operand, so a backward turn needs the extra step below: hue
    // 0.1 with offset -0.3 gives -0.2, then 0.8.
    hue = std::fmod(hue + hueOffset, 1.0);
    if (hue < 0) hue += 1;
    // Qt keeps HSV components within 0...1; a sum beyond that saturates there.
    const auto unit = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); };
    return QColor::fromHsvF(unit(hue), unit(hsv.hsvSaturationF() + saturationOffset),
                            unit(hsv.valueF() + brightnessOffset), hsv.alphaF());
}

QColor highlight(const QColor& colour, bool dark) { return adjusted(colour, 0, 0, dark ? 0.6 : 0.1); }

QPainterPath linePath(const QRectF& rect, bool horizontal) {
    QPainterPath path;
    if (horizontal) {
        path.moveTo(0, rect.center().y());
        path.lineTo(rect.width(), rect.center().y());
    } else {
        path.moveTo(rect.center().x(), rect.bottom());
        path.lineTo(rect.center().x(), 0);
    }
    return path;
}

void paintVibrant(QPainter& painter, const std::function<void(QPainter&)>& content, double level,
                  QPainter::CompositionMode mode, double blendOpacity, bool reduceTransparency,
                  bool increasedContrast) {
    // Either accessibility setting skips both the blend and the second pass, so content runs once
    // here and otherwise up to twice. It should draw the same thing each time, and scale the
    // painter's opacity rather than replace it, or the opacity set here is lost.
    const bool plain = reduceTransparency || increasedContrast;
    painter.save();
    if (!plain) {
        painter.setCompositionMode(mode);
        painter.setOpacity(painter.opacity() * std::clamp(blendOpacity, 0.0, 1.0));
    }
    content(painter);
    painter.restore();
    // Level 0.7 lays the second copy over the blend at 0.3; level 1 needs no second copy.
    const double overlay = plain ? 0 : 1 - std::clamp(level, 0.0, 1.0);
    if (overlay <= 0) return;
    painter.save();
    painter.setOpacity(painter.opacity() * overlay);
    content(painter);
    painter.restore();
}

QImage tinted(const QImage& image, const QColor& colour) {
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&copy);
    // SourceAtop keeps the destination's alpha, so clear pixels stay clear. A translucent colour
    // mixes with the old pixels instead of replacing them.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(copy.rect(), colour);
    return copy;
}

QImage withOpacity(const QImage& image, double opacity) {
    QImage copy(image.size(), QImage::Format_ARGB32_Premultiplied);
    // Copying the ratio before painting makes the image land pixel for pixel on the copy. The
    // transparent fill is needed because a new QImage starts with uninitialised pixels.
    copy.setDevicePixelRatio(image.devicePixelRatio());
    copy.fill(Qt::transparent);
    QPainter painter(&copy);
    painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
    painter.drawImage(QPointF(0, 0), image);
    return copy;
}

QImage monochromeNoise(int side, unsigned seed) {
    if (side <= 0) return {};
    QImage image(side, side, QImage::Format_RGB32);
    // Seeds 0 and 1 give the same texture.
    std::minstd_rand random(seed == 0 ? 1 : seed);
    std::uniform_int_distribution<int> grey(0, 255);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const int g = grey(random);
            line[x] = qRgb(g, g, g);
        }
    }
    return image;
}

bool hasTransparentEdges(const QImage& image) {
    if (image.isNull()) return false;
    // Formats without an alpha channel convert to alpha 255, so such images report no transparent
    // edge. Only alpha 0 counts as clear; a pixel with alpha 1 counts as drawn.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height();
    for (const int x : {0, w - 1})
        for (int y = 0; y < h; ++y)
            if (qAlpha(argb.pixel(x, y)) == 0) return true;
    for (const int y : {0, h - 1}) {
        bool clear = true;
        for (int x = 0; x < w && clear; ++x) clear = qAlpha(argb.pixel(x, y)) == 0;
        if (clear) return true;
    }
    return false;
}

}  // namespace korvel
