#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

// Small helpers of the widget layer's views, the editor and Korvel's pages: rectangle arithmetic and colours.
// Rectangles are in Qt's coordinates (y grows downwards): "top" is the part nearer the smaller y.
namespace korvel {

enum class PointPosition { top, right, bottom, left };
std::string_view rawValue(PointPosition position);
std::optional<PointPosition> pointPositionFromRawValue(std::string_view raw);

// 0 inside; the gap beside an edge; the straight distance beyond a corner.
double distance(const QRectF& rect, const QPointF& point);
// At most two: the horizontal one (right beyond 70 % of the width, left before 30 %), then the vertical one (top
// before 30 % of the height, bottom beyond 70 %); none in the middle bands.
std::vector<PointPosition> pointPositions(const QRectF& rect, const QPointF& point);
// A rectangle of the same size centred on the point (an absent coordinate keeps the rectangle's own).
QRectF centered(const QRectF& rect, std::optional<double> x, std::optional<double> y);

// A grey in sRGB: red, green and blue all `white`, with the alpha.
QColor fromSRGB(double white, double alpha);
// The colour with its saturation and brightness moved by the offsets (not clamped beyond the colour's range)
// and its hue turned by the hue offset, wrapped into one turn; alpha kept.
QColor adjusted(const QColor& colour, double hueOffset, double saturationOffset, double brightnessOffset);
// A colour brightened for highlights: +0.6 in a dark appearance, +0.1 otherwise.
QColor highlight(const QColor& colour, bool dark);

// The path of a line across a rectangle: horizontal through its middle from x 0 to its width, or vertical through
// its middle from its bottom edge to y 0.
QPainterPath linePath(const QRectF& rect, bool horizontal);

// Draws content with the vibrant look: blended with `mode` at `blendOpacity`, with a plain copy over it at
// 1 - level; with reduced transparency or increased contrast, the plain content alone at full opacity.
void paintVibrant(QPainter& painter, const std::function<void(QPainter&)>& content, double level,
                  QPainter::CompositionMode mode, double blendOpacity, bool reduceTransparency,
                  bool increasedContrast);

// -- Images

// A copy with every drawn pixel painted in the colour (its alpha kept): a symbol or icon tinted.
QImage tinted(const QImage& image, const QColor& colour);
// A copy drawn at the opacity.
QImage withOpacity(const QImage& image, double opacity);
// A square of grey noise (every pixel one random grey, opaque) for textured backgrounds; the same seed gives
// the same texture.
QImage monochromeNoise(int side, unsigned seed = 1);
// Whether any pixel of the first or last column is fully clear, or the first or last row is clear throughout.
bool hasTransparentEdges(const QImage& image);

}  // namespace korvel
