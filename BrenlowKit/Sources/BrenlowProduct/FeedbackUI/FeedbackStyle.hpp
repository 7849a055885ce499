#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>

class QPainter;
class QWidget;

namespace brenlow::feedbackstyle {

/// The text styles of the feedback screens, in pixels.
QFont systemFont(double pixels, QFont::Weight weight = QFont::Normal);
/// The counts' rounded design; the desktop has no rounded face, so it is the system font.
QFont roundedFont(double pixels, QFont::Weight weight);
QFont title2(QFont::Weight weight = QFont::DemiBold);  // 17
QFont title3();                                       // 15
QFont headline();                                     // 13, bold
QFont body();                                         // 13
QFont callout(QFont::Weight weight = QFont::Normal);  // 12
QFont subheadline();                                  // 11
QFont caption();                                      // 10

/// The foreground styles and the accent, resolved for the appearance now (call them while painting).
QColor primary();
QColor secondary();
QColor tertiary();
QColor quaternary();
QColor accent();
QColor red();
QColor withAlpha(QColor color, double alpha);

/// A continuous-corner rounded rectangle.
QPainterPath roundedRect(const QRectF& rect, double radius);

/// The card surface of the feedback screens: the thick material in the card's rounded shape with a 1-point
/// border of the secondary colour at 0.15 inside its edge. There is no glass material here, so every system
/// gets this surface.
void paintGlassFallback(QPainter& painter, const QRectF& rect, double cornerRadius);
/// The same surface made opaque over the window's colour: the cards that float over the page, since nothing
/// here blurs what lies below them and a see-through card over a busy page is hard to read.
void paintOpaqueGlassFallback(QPainter& painter, const QRectF& rect, double cornerRadius);

}  // namespace brenlow::feedbackstyle
