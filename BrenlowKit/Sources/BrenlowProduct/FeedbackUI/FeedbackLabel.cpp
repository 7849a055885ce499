/*
 * Wraps plain text to a width, caps the number of lines and paints them itself instead of leaving
 * that to QLabel. Measuring and painting both go through linesAt(), which keeps the last layout
 * and calls layoutLines() only when the width, cap, text or font differs. paintEvent() then draws
 * the lines directly or, when drawings are kept, copies a picture whose key includes the layout
 * count, so a new layout also means a new picture.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackLabel.hpp"

#include <cmath>

#include <QPainter>
#include <QTextLayout>

namespace brenlow {

FeedbackLabel::FeedbackLabel(const QString& text, const QFont& font, std::function<QColor()> color, QWidget* parent)
    : QLabel(parent), color_(std::move(color)) {
    setTextFormat(Qt::PlainText);  // topics, comments and error texts come from outside
    setText(text);
    setFont(font);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FeedbackLabel::setColor(std::function<QColor()> color) {
    color_ = std::move(color);
    update();
}

void FeedbackLabel::setMaximumLines(int lines) {
    // A negative cap becomes 0, which means no cap. The cap changes heightForWidth(), so the
    // surrounding layout has to be told as well as the painting.
    maxLines_ = std::max(0, lines);
    updateGeometry();
    update();
}

const FeedbackLabel::Lines& FeedbackLabel::linesAt(int width) const {
    // QLabel's setText() and setFont() are not virtual, so changes are found by comparing here
    // rather than by clearing the entry in a setter. Only one entry is kept: the returned
    // reference shows other lines after a call for another width.
    if (kept_.width != width || kept_.maxLines != maxLines_ || kept_.text != text() || kept_.font != font()) {
        kept_.lines = layoutLines(width);
        kept_.width = width, kept_.maxLines = maxLines_, kept_.text = text(), kept_.font = font();
    }
    return kept_.lines;
}

FeedbackLabel::Lines FeedbackLabel::layoutLines(int width) const {
    ++layouts_;
    Lines lines;
    const QFontMetricsF metrics(font());
    const QStringList paragraphs = text().split(u'\n');
    for (const QString& paragraph : paragraphs) {
        // Paragraphs are left over once the cap is full. With a cap of 2, "a\nb\nc" stops at the
        // third paragraph, and the second line becomes "b" with an ellipsis.
        if (maxLines_ > 0 && lines.texts.size() >= maxLines_) {
            lines.cut = true;
            break;
        }
        // A single line is taken unwrapped, so that it can be elided at the character that still
        // fits instead of at a word break. Without a positive width there is nothing to wrap to.
        if (maxLines_ == 1 || width <= 0) {
            lines.texts.append(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, font());
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            // Checked after createLine(): a valid line beyond the cap proves that text remains,
            // whereas text that ends exactly at the cap is not marked as cut.
            if (maxLines_ > 0 && lines.texts.size() >= maxLines_) {
                lines.cut = true;
                break;
            }
            lines.texts.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        if (paragraph.isEmpty() && lines.texts.isEmpty()) lines.texts.append(QString());
    }
    if (lines.texts.isEmpty()) return lines;
    QString& last = lines.texts.last();
    if (lines.cut) {
        // The last shown line ends in an ellipsis that stands for the rest.
        const QString ellipsis = QStringLiteral("\u2026");
        // Trimmed so that no space stands before the ellipsis. If not even one character fits, the
        // ellipsis is shown alone.
        QString shown = last.trimmed();
        while (!shown.isEmpty() && metrics.horizontalAdvance(shown + ellipsis) > width) shown.chop(1);
        last = shown + ellipsis;
    } else if (maxLines_ == 1 && width > 0) {
        last = metrics.elidedText(last, Qt::ElideRight, width);
    }
    return lines;
}

int FeedbackLabel::lineCount(int width) const { return static_cast<int>(linesAt(width).texts.size()); }

int FeedbackLabel::heightForWidth(int width) const {
    const QFontMetricsF metrics(font());
    // Uses the same line height that drawLines() steps by, so the measured and painted heights
    // agree. Three lines of 15.2 make 45.6 and give 46, and an empty label still takes one line.
    return static_cast<int>(std::ceil(metrics.height() * std::max(1, lineCount(width))));
}

QSize FeedbackLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    double widest = 0;
    for (const QString& line : text().split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    // Rounded up, since a width cut below the widest paragraph would make that paragraph wrap at
    // the label's own hint.
    const int w = static_cast<int>(std::ceil(widest));
    return {w, heightForWidth(w)};
}

QSize FeedbackLabel::minimumSizeHint() const {
    const QFontMetricsF metrics(font());
    return {0, static_cast<int>(std::ceil(metrics.height()))};
}

void FeedbackLabel::drawLines(QPainter& painter, const Lines& lines) const {
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(currentColor());
    const QFontMetricsF metrics(font());
    // For a height of 60 and three lines of 15, y starts at 0 for top, 15 for bottom and 7.5 for
    // centred text.
    double y = 0;
    if (!(alignment() & Qt::AlignTop)) {
        const double total = metrics.height() * static_cast<double>(lines.texts.size());
        if (alignment() & Qt::AlignBottom) y = height() - total;
        else if (alignment() & Qt::AlignVCenter) y = (height() - total) / 2;
    }
    const int horizontal = static_cast<int>(alignment() & Qt::AlignHorizontal_Mask);
    for (const QString& line : lines.texts) {
        painter.drawText(QRectF(0, y, width(), metrics.height()), horizontal | Qt::AlignVCenter, line);
        y += metrics.height();
    }
}

void FeedbackLabel::setKeepsDrawing(bool keeps) {
    keepsDrawing_ = keeps;
    if (!keeps) picture_ = Picture{};
    update();
}

void FeedbackLabel::paintEvent(QPaintEvent*) {
    // Has to run before layouts_ is read for the key below, because it raises that count when the
    // text, font, width or cap has changed.
    const Lines& lines = linesAt(width());
    const double scale = devicePixelRatioF();
    if (!keepsDrawing_ || scale != std::floor(scale)) {
        ++draws_;
        QPainter painter(this);
        drawLines(painter, lines);
        return;
    }
    Picture now;
    now.lines = layouts_, now.pixels = (QSizeF(size()) * scale).toSize(), now.scale = scale;
    now.color = currentColor().rgba(), now.alignment = alignment();
    if (now.pixels.isEmpty()) return;
    if (picture_.image.isNull() || !(picture_ == now)) {
        now.image = QImage(now.pixels, QImage::Format_ARGB32_Premultiplied);
        // Lets drawLines() work in the label's own coordinates: a 100 by 20 label at scale 2 fills
        // a picture of 200 by 40 pixels.
        now.image.setDevicePixelRatio(scale);
        now.image.fill(Qt::transparent);
        QPainter drawing(&now.image);
        drawLines(drawing, lines);
        // The painter must let go of the image before the image is moved into picture_.
        drawing.end();
        picture_ = std::move(now);
        ++draws_;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), picture_.image);
}

}  // namespace brenlow
