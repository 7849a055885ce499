/*
 * Paints a ring of spokes whose brightest one moves round with the loop's elapsed time; the loop
 * runs only between the show and hide events, and each tick just asks for a repaint.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackSpinner.hpp"

#include <cmath>

#include <QPainter>

#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"

namespace brenlow {

namespace {
constexpr int spokes = 12;
constexpr double turnSeconds = 1.0;
}  // namespace

FeedbackSpinner::FeedbackSpinner(int diameter, QWidget* parent)
    : QWidget(parent), diameter_(diameter), loop_([this](double) { update(); }) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(diameter, diameter);
}

void FeedbackSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loop_.start();
}

void FeedbackSpinner::hideEvent(QHideEvent* event) {
    loop_.stop();
    QWidget::hideEvent(event);
}

void FeedbackSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double radius = std::min(width(), height()) / 2.0;
    // At 2.3 seconds the turn is 0.3 done, 0.3 * 12 is 3.6, and spoke 3 leads.
    const int lead = static_cast<int>(std::fmod(loop_.elapsed(), turnSeconds) / turnSeconds * spokes);
    const QColor base = feedbackstyle::secondary();
    QPen pen;
    pen.setCapStyle(Qt::RoundCap);
    pen.setWidthF(std::max(1.5, radius * 0.22));
    for (int i = 0; i < spokes; ++i) {
        // Adding spokes keeps the remainder from going negative. With spoke 3 leading, spoke 5 has
        // age 10 and an alpha of about 0.32; the leader has 1 and the oldest 0.25.
        const int age = (lead - i + spokes) % spokes;
        pen.setColor(feedbackstyle::withAlpha(base, 1.0 - 0.75 * age / (spokes - 1)));
        painter.setPen(pen);
        // The quarter turn taken off puts spoke 0 at the top.
        const double angle = 2 * M_PI * i / spokes - M_PI / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // The outer end stops half a pen width short, so the round cap stays within the radius.
        painter.drawLine(centre + direction * radius * 0.5, centre + direction * (radius - pen.widthF() / 2));
    }
}

}  // namespace brenlow
