/*
 * Draws monochrome SVG symbols from the Qt resources in a chosen colour. Painting looks up the
 * parsed renderer by name, works out how many device pixels the square target covers, takes a
 * tinted image of that size and draws it into the target; a name with no renderer gets a crossed
 * box instead. Images and masks take the same path through a painter on a fresh transparent image.
 * Parsed renderers, reported names and tinted images sit in function statics without locks, so
 * calls must stay on one thread.
 */
#include "Platform/UI/Symbols/SymbolImage.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>

Q_LOGGING_CATEGORY(symbolLog, "korvel.ui.symbols")

namespace platform {

namespace {

const QString resourceFolder = QStringLiteral(":/korvel/symbols");

QString pathFor(const QString& name) { return resourceFolder + '/' + name + QStringLiteral(".svg"); }

// Renderers are parsed once per symbol and kept, as are the tinted images; all drawing happens on the GUI
// thread.
QSvgRenderer* renderer(const QString& name) {
    // Failures are kept too, as null, so a missing name is looked up in the resources once.
    // Entries are never erased, which keeps the returned pointers valid.
    static std::map<QString, std::unique_ptr<QSvgRenderer>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second.get();
    std::unique_ptr<QSvgRenderer> loaded;
    if (!name.contains('/') && QFile::exists(pathFor(name))) {
        loaded = std::make_unique<QSvgRenderer>(pathFor(name));
        if (!loaded->isValid()) loaded.reset();
    }
    return cache.emplace(name, std::move(loaded)).first->second.get();
}

void reportMissing(const QString& name) {
    static std::set<QString> reported;
    if (reported.insert(name).second) qCWarning(symbolLog) << "No symbol named" << name << "- drawing a placeholder";
}

QRectF squareIn(const QRectF& rect) {
    const double side = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

void paintPlaceholder(QPainter& painter, const QRectF& rect, const QColor& color) {
    // The inset leaves room for the stroke: a 26-point square gives a 24-point box and a pen 2
    // wide, whose outer half fills the 1-point margin.
    const QRectF box = squareIn(rect).adjusted(1, 1, -1, -1);
    QPen pen(color, std::max(1.0, box.width() / 12));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
    painter.restore();
}

// The symbol at `side` pixels in `color`. Screens draw the same few symbols over and over (rows, buttons, each
// repaint), so the tinted images are kept, up to a bound past which all are dropped and made again as needed.
QImage tinted(QSvgRenderer& svg, const QString& name, int side, const QColor& color) {
    using Key = std::tuple<QString, int, QRgb>;
    static std::map<Key, QImage> kept;
    static qsizetype keptBytes = 0;
    Key key{name, side, color.rgba()};
    if (const auto found = kept.find(key); found != kept.end()) return found->second;
    QImage buffer(side, side, QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::transparent);
    {
        QPainter artwork(&buffer);
        artwork.setRenderHint(QPainter::Antialiasing);
        svg.render(&artwork, QRectF(0, 0, side, side));
        // SourceIn keeps the alpha already drawn and replaces its colour, so a half-covered pixel
        // filled with opaque red becomes half-transparent red.
        artwork.setCompositionMode(QPainter::CompositionMode_SourceIn);
        artwork.fillRect(QRect(0, 0, side, side), color);
    }
    // Checked before inserting: a 512 by 512 image takes 1 MiB, so eight fit and a ninth empties
    // the cache first. A single image above the bound is still kept, until the next new one.
    if (kept.size() >= SymbolImage::keptTintedImages || keptBytes + buffer.sizeInBytes() > 8 * 1024 * 1024) {
        kept.clear();
        keptBytes = 0;
    }
    kept.emplace(std::move(key), buffer);
    keptBytes += buffer.sizeInBytes();
    return buffer;
}

}  // namespace

bool SymbolImage::exists(const QString& name) { return renderer(name) != nullptr; }

QStringList SymbolImage::names() {
    QStringList names;
    // Cutting four characters removes ".svg", giving names in the form the lookup takes. Nothing
    // is parsed here.
    for (const QString& file : QDir(resourceFolder).entryList({QStringLiteral("*.svg")}, QDir::Files))
        names << file.chopped(4);
    names.sort();
    return names;
}

void SymbolImage::paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color) {
    QSvgRenderer* svg = renderer(name);
    if (!svg) {
        reportMissing(name);
        paintPlaceholder(painter, rect, color);
        return;
    }
    // Draw the black artwork into a buffer at device resolution, then colour it: the shape's alpha decides.
    const QRectF target = squareIn(rect);
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The root of the determinant is the painter's linear scale, unaffected by rotation or
    // mirroring. A 16-point target at pixel ratio 2 under a 1.5 scale has determinant 2.25, zoom
    // 1.5 and side 48.
    const double zoom = std::sqrt(std::abs(painter.worldTransform().determinant()));
    const int side = std::max(1, static_cast<int>(std::ceil(target.width() * scale * std::max(zoom, 1e-3))));
    const QImage buffer = tinted(*svg, name, side, color);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, buffer);
    painter.restore();
}

QImage SymbolImage::image(const QString& name, const QSizeF& size, const QColor& color, double scale) {
    const double s = scale > 0 ? scale : 1;
    QImage result(QSize(static_cast<int>(std::ceil(size.width() * s)), static_cast<int>(std::ceil(size.height() * s))),
                  QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter opens, so that drawing is in points and paint() reads this
    // ratio when sizing its buffer.
    result.setDevicePixelRatio(s);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(painter, name, QRectF(QPointF(0, 0), size), color);
    return result;
}

QImage SymbolImage::mask(const QString& name, const QSizeF& size, double scale) {
    return image(name, size, Qt::black, scale);
}

}  // namespace platform
