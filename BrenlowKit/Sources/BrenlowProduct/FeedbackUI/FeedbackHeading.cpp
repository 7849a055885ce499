/*
 * Breaks a heading into as many lines as its width needs and paints it as letters filled with a
 * diagonal gradient. Height and drawing use the same line breaking, so the height given to the
 * layout matches the lines painted. Painting goes through a kept picture, made again when the
 * pixel size, the gradient's colours or the font differ from those it was drawn with.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackHeading.hpp"

#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"

namespace brenlow {

FeedbackHeading::FeedbackHeading(const QString& text, std::vector<QColor> colors, QWidget* parent)
    : QWidget(parent), text_(text), colors_(std::move(colors)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FeedbackHeading::setColors(std::vector<QColor> colors) {
    colors_ = std::move(colors);
    // A repaint is enough: paintEvent compares the stops and sees the new colours, and the size
    // does not depend on them.
    update();
}

std::vector<QColor> FeedbackHeading::gradientColors() const {
    // The primary text colour leads, so there is one stop even when no colours were given.
    std::vector<QColor> stops{feedbackstyle::primary()};
    stops.insert(stops.end(), colors_.begin(), colors_.end());
    return stops;
}

QFont FeedbackHeading::headingFont() const {
    QFont font = feedbackstyle::systemFont(36, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    return font;
}

QStringList FeedbackHeading::lines(int width) const {
    QStringList result;
    QTextLayout layout(text_, headingFont());
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1, width));
        // A line's range includes the space it breaks at, and trimming drops it: "Send feedback"
        // broken in two gives "Send" and "feedback".
        result.append(text_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return result;
}

int FeedbackHeading::heightForWidth(int width) const {
    const QFontMetricsF metrics(headingFont());
    // An empty text still takes one line's height. Two lines at a spacing of 43.2 need 86.4, so
    // 87.
    return static_cast<int>(std::ceil(metrics.lineSpacing() * std::max<qsizetype>(1, lines(width).size())));
}

QSize FeedbackHeading::sizeHint() const {
    const QFontMetricsF metrics(headingFont());
    const int w = static_cast<int>(std::ceil(metrics.horizontalAdvance(text_)));
    return {w, heightForWidth(w)};
}

QSize FeedbackHeading::minimumSizeHint() const { return {100, heightForWidth(300)}; }

QImage FeedbackHeading::draw(const QSize& pixels, double scale) const {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = headingFont();
    const QFontMetricsF metrics(font);
    QPainterPath path;
    // addText places text by its baseline, so the first line starts one ascent below the top.
    double baseline = metrics.ascent();
    for (const QString& line : lines(width())) {
        path.addText(QPointF(0, baseline), font, line);
        baseline += metrics.lineSpacing();
    }
    // The gradient runs from the middle of the heading to its bottom trailing corner; the text is its mask.
    const QRectF box = rect();
    QLinearGradient gradient(box.center(), box.bottomRight());
    const auto stops = gradientColors();
    // The stops are spread evenly: three lie at 0, 0.5 and 1. A single one goes to 0, which avoids
    // dividing zero by zero.
    for (std::size_t i = 0; i < stops.size(); ++i)
        gradient.setColorAt(stops.size() == 1 ? 0.0 : static_cast<double>(i) / (stops.size() - 1), stops[i]);
    // Ahead of its starting point the gradient holds its first stop, so the upper left of the
    // heading stays in the primary colour.
    painter.fillPath(path, gradient);
    return image;
}

void FeedbackHeading::paintEvent(QPaintEvent*) {
    const double scale = devicePixelRatioF();
    Drawn now{(QSizeF(size()) * scale).toSize(), {}, headingFont()};
    for (const QColor& stop : gradientColors()) now.stops.push_back(stop.rgba());
    if (now.pixels.isEmpty()) return;
    if (picture_.isNull() || !(now == drawn_)) {
        picture_ = draw(now.pixels, scale);
        // Moved only after draw has used its pixel size.
        drawn_ = std::move(now);
        ++pictures_;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), picture_);
}

}  // namespace brenlow
