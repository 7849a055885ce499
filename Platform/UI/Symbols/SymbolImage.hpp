#pragma once

#include <cstddef>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace platform {

/// The program's own monochrome symbols, addressed by the names the views use ("cpu", "memorychip",
/// "xmark.circle.fill"...), drawn from SVGs compiled into the program. A symbol is drawn in one colour (tinted)
/// or as an alpha mask. A name without a symbol draws a visible placeholder (a crossed box) and is logged once.
class SymbolImage {
public:
    /// How many tinted images (symbol, pixel size, colour) painting keeps before it drops them all.
    static constexpr std::size_t keptTintedImages = 512;

    static bool exists(const QString& name);
    /// Every symbol there is, sorted.
    static QStringList names();

    /// Paints the symbol into `rect` in `color`, keeping its square shape centred in the rectangle.
    static void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color);
    /// An image of `size` points at `scale` pixels per point, the symbol in `color` on transparency.
    static QImage image(const QString& name, const QSizeF& size, const QColor& color, double scale = 1);
    /// The symbol's shape as alpha (black where it is drawn), for masking layers and views.
    static QImage mask(const QString& name, const QSizeF& size, double scale = 1);
};

}  // namespace platform
