/*
 * Paints the storage pages' pictures from symbols instead of image files. Two fixed tables map a
 * name to a symbol and a system colour: one for the large feature thumbnails, which are composed
 * here on a gradient card, and one for the small marks, which the symbol renderer draws directly.
 * A name that its table lacks gives a null image.
 */
#include "Korvel/Modules/Storage/Pages/StorageArtwork.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel::storagepages {
namespace {

using platform::SystemColor;

// The strings are literals and are read as Latin-1, so names and symbols must stay plain ASCII.
struct Art {
    const char* name;
    const char* symbol;
    SystemColor colour;
};

constexpr Art thumbnails[] = {
    {"benchmark-thumbnail", "bolt", SystemColor::systemOrange},
    {"health-thumbnail", "heart.fill", SystemColor::systemPink},
    {"statistic-thumbnail", "chart.bar.xaxis", SystemColor::systemBlue},
};

constexpr Art marks[] = {
    {"health-badge-icon", "heart.fill", SystemColor::label},
    {"temp-badge-icon", "thermometer", SystemColor::label},
    {"bolt-icon-small", "bolt", SystemColor::secondaryLabel},
    {"checkmark-circle", "checkmark.shield.fill", SystemColor::label},
    {"warning-indicator", "exclamationmark.triangle", SystemColor::label},
    {"error-indicator", "xmark.circle.fill", SystemColor::label},
};

// Matches the exact, case-sensitive name. The pointer leads into a constant table and stays valid
// for the whole run.
template <std::size_t N>
const Art* find(const Art (&table)[N], const QString& name) {
    for (const auto& art : table)
        if (name == QLatin1String(art.name)) return &art;
    return nullptr;
}

}  // namespace

QImage thumbnail(const QString& name) {
    const Art* art = find(thumbnails, name);
    if (!art) return {};
    const QSize size(660, 460);  // drawn at twice the card's size, so it stays sharp at scale 2
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without this fill the corners outside the rounded card
    // would show them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = platform::systemcolor::resolve(art->colour);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, base.lighter(135));
    gradient.setColorAt(1, base.darker(120));
    QPainterPath card;
    card.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 24, 24);
    painter.fillPath(card, gradient);
    // The symbol takes 45 percent of the height: 460 * 0.45 = 207, placed at x (660 - 207) / 2 =
    // 226.5 and y 126.5.
    const double side = size.height() * 0.45;
    const QRectF symbolRect((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    QColor ink = platform::systemcolor::resolve(SystemColor::alternateSelectedControlText);
    ink.setAlphaF(0.92);
    platform::SymbolImage::paint(painter, QString::fromLatin1(art->symbol), symbolRect, ink);
    return image;
}

// Badges and status marks share one table, so either function accepts the names of both; they
// differ in their default side.
QImage badgeIcon(const QString& name, int side) { return statusImage(name, side); }

QImage statusImage(const QString& name, int side) {
    const Art* art = find(marks, name);
    if (!art || !platform::SymbolImage::exists(QString::fromLatin1(art->symbol))) return {};
    // Templates: the items tint them; the colour here only matters where an item shows the image as it is.
    return platform::SymbolImage::image(QString::fromLatin1(art->symbol), QSizeF(side, side),
                                        platform::systemcolor::resolve(art->colour), 2);
}

}  // namespace korvel::storagepages
