#include "KorvelUI/Panel/PanelBackgrounds.hpp"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "MaterialView/Effects/MaterialPainter.hpp"

namespace korvel {
namespace {

// Three box blurs of the alpha channel in each direction: close to a Gaussian of the given radius. The alpha
// is blurred in a plane of its own and written back once, as premultiplied black.
void blurAlpha(QImage& image, int radius) {
    if (radius < 1) return;
    const int w = image.width(), h = image.height();
    if (w == 0 || h == 0) return;
    std::vector<int> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int* out = alpha.data() + static_cast<std::ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x) out[x] = qAlpha(in[x]);
    }
    std::vector<int> line(static_cast<std::size_t>(std::max(w, h)));
    const int window = 2 * radius + 1;
    // One line of `length` values `step` apart, starting at `first`.
    const auto pass = [&](int* first, int length, std::ptrdiff_t step) {
        for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = first[i * step];
        int sum = 0;
        for (int i = 0; i <= radius && i < length; ++i) sum += line[static_cast<std::size_t>(i)];
        for (int i = 0; i < length; ++i) {
            first[i * step] = sum / window;
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= line[static_cast<std::size_t>(out)];
            if (in < length) sum += line[static_cast<std::size_t>(in)];
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y) pass(alpha.data() + static_cast<std::ptrdiff_t>(y) * w, w, 1);
        for (int x = 0; x < w; ++x) pass(alpha.data() + x, h, w);
    }
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int* in = alpha.data() + static_cast<std::ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x) out[x] = qRgba(0, 0, 0, in[x]);  // premultiplied black: colour channels stay 0
    }
}

// The shadow of the shape of `size` on an image of `pixels`, blurred whole (kept for next time with `keep`).
QImage blurredShadow(QSizeF size, QSize pixels, double radius, QColor colour, double blur, qreal ratio, bool keep) {
    struct Key {
        int pw, ph, w, h, r, blur, ratio;
        QRgb colour;
        bool operator<(const Key& o) const {
            return std::tie(pw, ph, w, h, r, blur, ratio, colour) <
                   std::tie(o.pw, o.ph, o.w, o.h, o.r, o.blur, o.ratio, o.colour);
        }
    };
    static std::map<Key, QImage> cache;
    static qsizetype cachedBytes = 0;
    const Key key{pixels.width(), pixels.height(), int(size.width() * 64), int(size.height() * 64), int(radius * 4),
                  int(blur * 4), int(ratio * 4), colour.rgba()};
    if (keep)
        if (const auto found = cache.find(key); found != cache.end()) return found->second;
    const double margin = 3 * blur;
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        p.fillPath(panelShape(QRectF(QPointF(margin, margin), size), radius), Qt::black);
    }
    // The design's blur radius is about two standard deviations; three box passes of width 2r+1 give
    // sigma = r, so r = blur / 2.
    blurAlpha(layer, static_cast<int>(std::lround(blur / 2 * ratio)));
    {
        QPainter p(&layer);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(layer.rect(), colour);
    }
    layer.setDevicePixelRatio(ratio);
    if (!keep) return layer;
    // The pieces are small; a few megabytes of them hold every shape the panels show.
    if (cache.size() >= 256 || cachedBytes + layer.sizeInBytes() > 4 * 1024 * 1024) {
        cache.clear();
        cachedBytes = 0;
    }
    cache.emplace(key, layer);
    cachedBytes += layer.sizeInBytes();
    return layer;
}

// The shadow of `size` grown from `piece`, the shadow of a shape smaller by a whole number of device pixels in
// each direction: its middle column and row, which lie where every column (row) is alike, are repeated across the
// difference.
QImage grownShadow(const QImage& piece, QSize pixels) {
    const int dx = pixels.width() - piece.width(), dy = pixels.height() - piece.height();
    if (dx == 0 && dy == 0) return piece;
    QImage whole(pixels, QImage::Format_ARGB32_Premultiplied);
    const int left = piece.width() / 2, top = piece.height() / 2;
    for (int y = 0; y < pixels.height(); ++y) {
        const int from = y < top ? y : (y < top + dy ? top : y - dy);
        const auto* in = reinterpret_cast<const QRgb*>(piece.constScanLine(from));
        auto* out = reinterpret_cast<QRgb*>(whole.scanLine(y));
        std::copy(in, in + left, out);
        std::fill(out + left, out + left + dx, in[left]);
        std::copy(in + left, in + piece.width(), out + left + dx);
    }
    whole.setDevicePixelRatio(piece.devicePixelRatio());
    return whole;
}

// A shadow of the shape that shows only outside it.
void paintOuterShadow(QPainter& painter, const QRectF& rect, double radius, QColor colour, double blur,
                      QPointF offset) {
    if (colour.alpha() == 0 || rect.isEmpty()) return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF origin(-3 * blur, -3 * blur);
    const QImage shadow = panelShadowImage(rect.size(), radius, colour, blur, ratio);
    painter.save();
    // Never under the shape: clip it out.
    QPainterPath outside;
    outside.addRect(rect.adjusted(-4 * blur - std::abs(offset.x()), -4 * blur - std::abs(offset.y()),
                                  4 * blur + std::abs(offset.x()), 4 * blur + std::abs(offset.y())));
    outside = outside.subtracted(panelShape(rect, radius));
    painter.setClipPath(outside, Qt::IntersectClip);
    painter.drawImage(rect.topLeft() + origin + offset, shadow);
    painter.restore();
}


}  // namespace

QImage blurredPanelShadow(QSizeF size, double radius, QColor colour, double blur, qreal ratio) {
    const double margin = 3 * blur;
    return blurredShadow(size, ((size + QSizeF(2 * margin, 2 * margin)) * ratio).toSize(), radius, colour, blur, ratio,
                         /*keep=*/false);
}

// The soft shadow of a rounded shape, as an image placed `3 * blur` above and left of the shape. Only a piece is
// made: the corners with the blur around them and a band between them, which is all a shadow has that differs
// (a straight stretch of edge blurs alike all along). Pieces depend only on their size, the radius, colour,
// blur and pixel ratio, so each is made once and kept (painting is main-thread work, so the cache needs no lock);
// the image of a larger shape is grown from its piece when it is drawn.
QImage panelShadowImage(QSizeF size, double radius, QColor colour, double blur, qreal ratio) {
    // Columns (rows) alike once the corners' curves (1.28 of the radius) and three box blurs of half the blur
    // radius each lie behind them; the band between the corners is twice that reach plus a few pixels wide.
    const double r = std::min({radius, size.width() / 2, size.height() / 2});
    const int reach = static_cast<int>(std::ceil(1.28 * std::max(r, 0.0) * ratio)) +
                      3 * static_cast<int>(std::lround(blur / 2 * ratio)) + 2;
    const auto shrink = [&](double extent) {
        const int spare = static_cast<int>(std::floor(extent * ratio)) - (2 * reach + 3);
        return spare > 0 ? spare : 0;
    };
    const int dx = shrink(size.width()), dy = shrink(size.height());
    const double margin = 3 * blur;
    const QSize pixels = ((size + QSizeF(2 * margin, 2 * margin)) * ratio).toSize();
    // The piece's right and bottom edges lie as far from its image's as the whole shape's from its image's.
    const QImage piece = blurredShadow(QSizeF(size.width() - dx / ratio, size.height() - dy / ratio),
                                       pixels - QSize(dx, dy), radius, colour, blur, ratio, /*keep=*/true);
    return grownShadow(piece, pixels);
}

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
    // Drawn by the material views' own painter, on the panels' corner shape.
    brenlow::material::paintLayers(painter, panelShape(rect, cornerRadius), description->backgroundColor,
                                   description->tintColor, description->tintFilter);
    brenlow::material::paintRim(painter, rect, cornerRadius, panelShape, description->rimOuter,
                                description->rimOuterWidth, description->rimInner, description->rimInnerWidth);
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
    if (environment.previewMode) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        paintOuterShadow(painter, rect, cornerRadius, QColor::fromRgbF(0, 0, 0, dark ? 0.5f : 0.25f), 10, QPointF(0, 4));
        paintOuterShadow(painter, rect, cornerRadius, QColor::fromRgbF(0, 0, 0, dark ? 0.1f : 0.8f), 2, QPointF(0, 0));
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
            paintOuterShadow(painter, rect, radius, QColor::fromRgbF(0, 0, 0, 0.3f), 4, QPointF(0, 3));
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
