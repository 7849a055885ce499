/*
 * Runs the material painters straight on a small image and reads single pixels back, with no
 * widget involved. The shapes are plain squares from box, and the probes lie clearly inside or
 * outside them. Each painter is ended before its image is read.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "MaterialView/Effects/MaterialEffect.hpp"
#include "MaterialView/Effects/MaterialPainter.hpp"

namespace brenlow {
namespace {

// The second argument goes unused; it is there to fit the path function that paintRim takes.
QPainterPath box(const QRectF& rect, double) {
    QPainterPath path;
    path.addRect(rect);
    return path;
}

QImage canvas(QColor fill = Qt::transparent) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

TEST(MaterialPainter, TheTintIsCompositedAgainstTheBackgroundByItsFilter) {
    struct Case {
        std::optional<QString> filter;
        QColor expected;
    };
    const QColor background(200, 100, 50), tint(100, 150, 100);
    // Channel by channel, darken keeps the smaller value and lighten the larger: 200 and 100 give
    // 100 or 200. Without a filter the opaque tint simply covers the background.
    for (const auto& c : {Case{material::darkenBlendMode, QColor(100, 100, 50)},
                          Case{material::lightenBlendMode, QColor(200, 150, 100)}, Case{std::nullopt, tint}}) {
        QImage image = canvas();
        QPainter painter(&image);
        material::paintLayers(painter, box(QRectF(10, 10, 20, 20), 0), background, tint, c.filter);
        painter.end();
        EXPECT_EQ(image.pixelColor(20, 20), c.expected) << (c.filter ? c.filter->toStdString() : "none");
        EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0) << "nothing outside the shape";
    }
}

TEST(MaterialPainter, TheRimsLieJustOutsideAndJustInsideTheEdge) {
    QImage image = canvas();
    QPainter painter(&image);
    material::paintRim(painter, QRectF(10, 10, 20, 20), 0, box, Qt::red, 2, Qt::blue, 3);
    painter.end();
    EXPECT_EQ(image.pixelColor(9, 20), QColor(Qt::red));    // outer ring: 8..10
    EXPECT_EQ(image.pixelColor(7, 20).alpha(), 0);
    EXPECT_EQ(image.pixelColor(11, 20), QColor(Qt::blue));  // inner ring: 10..13
    EXPECT_EQ(image.pixelColor(14, 20).alpha(), 0);          // the middle is the material's
    QImage none = canvas();
    QPainter quiet(&none);
    // The outer ring has a colour but no width, the inner one a width but no colour, so both
    // reasons to skip are tried.
    material::paintRim(quiet, QRectF(10, 10, 20, 20), 0, box, Qt::red, 0, QColor(Qt::transparent), 3);
    quiet.end();
    EXPECT_EQ(none, canvas()) << "a ring without width or colour draws nothing";
}

}  // namespace
}  // namespace brenlow
