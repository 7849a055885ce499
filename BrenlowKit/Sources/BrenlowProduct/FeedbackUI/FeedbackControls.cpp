/*
 * Paints the small controls of the feedback cards and keeps their text editor within its length
 * and height. The painted widgets resolve their colours while painting, from a stored callback or
 * the palette, so a repaint picks up a changed colour. The segment button also keeps its text as a
 * picture, with the values it was drawn from as the key. The editor sends each text change through
 * one handler that cuts the text, refits the height and then tells the listener.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackControls.hpp"

#include <cmath>

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTextRules.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace brenlow {

FeedbackSymbolButton::FeedbackSymbolButton(const QString& symbol, double pixels, std::function<QColor()> color,
                                           const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), pixels_(pixels), color_(std::move(color)) {
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Half the side that sizeHint gives for a whole number of pixels: 20 makes a side of 24 and a
    // value of 12 here.
    platform::KeyboardFocusRing::attach(this, pixels / 2 + 2);
}

void FeedbackSymbolButton::setColor(std::function<QColor()> color) {
    color_ = std::move(color);
    // Swapping the callback changes nothing on screen by itself; without this the old colour would
    // stay until some other repaint.
    update();
}

QSize FeedbackSymbolButton::sizeHint() const {
    const int side = static_cast<int>(std::ceil(pixels_)) + 4;
    return {side, side};
}

void FeedbackSymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = color_();
    // Scales the colour's own alpha instead of setting it, so a translucent colour stays in
    // proportion: 0.5 becomes 0.3 while pressed.
    if (isDown()) colour.setAlphaF(colour.alphaF() * 0.6f);
    if (!isEnabled()) painter.setOpacity(0.6);
    platform::SymbolImage::paint(painter, symbol_,
                                 QRectF((width() - pixels_) / 2, (height() - pixels_) / 2, pixels_, pixels_), colour);
}

FeedbackDivider::FeedbackDivider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FeedbackDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), platform::palettecolor::resolve(platform::PaletteColor::hairline));
}

FeedbackSegmentButton::FeedbackSegmentButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(feedbackstyle::systemFont(13, QFont::Medium));
    platform::KeyboardFocusRing::attach(this, 6);
}

QSize FeedbackSegmentButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // Short texts share a least width: 50 + 28 = 78 is raised to 90, while 80 + 28 = 108 stays.
    return {std::max(90, metrics.horizontalAdvance(text()) + 28), metrics.height() + 10};
}

void FeedbackSegmentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (isChecked()) {
        // The shadow is the same shape half a point lower. It is painted first, so the raised face
        // covers all but its lower edge.
        painter.fillPath(feedbackstyle::roundedRect(face.translated(0, 0.5), 6),
                         platform::palettecolor::resolve(platform::PaletteColor::controlShadow));
        painter.fillPath(feedbackstyle::roundedRect(face, 6),
                         platform::palettecolor::resolve(platform::PaletteColor::raisedFill));
    } else if (underMouse()) {
        painter.fillPath(feedbackstyle::roundedRect(face, 6),
                         platform::palettecolor::resolve(platform::PaletteColor::subtleWash));
    }
    const QColor color = isChecked() ? feedbackstyle::primary() : feedbackstyle::secondary();
    const double scale = devicePixelRatioF();
    // A picture has whole pixels only. At a scale of 1.25 a width of 101 covers 126.25 of them, so
    // a picture would not match the screen and the text is drawn directly.
    if (scale != std::floor(scale)) {
        ++textDraws_;
        drawText(painter, color);
        return;
    }
    Picture now;
    now.text = text(), now.font = font(), now.pixels = (QSizeF(size()) * scale).toSize(), now.scale = scale;
    now.color = color.rgba();
    if (now.pixels.isEmpty()) return;
    // The comparison leaves the image out, so a missing one, as at the first paint, is tested
    // separately. Checking or unchecking changes the text colour and so leads to a new picture.
    if (text_.image.isNull() || !(text_ == now)) {
        now.image = QImage(now.pixels, QImage::Format_ARGB32_Premultiplied);
        // Set before painting so that drawText can work in the widget's coordinates: at scale 2 a
        // 100 by 30 button has a 200 by 60 image, still addressed as 100 by 30.
        now.image.setDevicePixelRatio(scale);
        now.image.fill(Qt::transparent);
        QPainter drawing(&now.image);
        drawing.setRenderHint(QPainter::Antialiasing);
        drawText(drawing, color);
        // The painter must let go of the image before the image is moved into `text_`.
        drawing.end();
        text_ = std::move(now);
        ++textDraws_;
    }
    painter.drawImage(QPointF(0, 0), text_.image);
}

void FeedbackSegmentButton::drawText(QPainter& painter, const QColor& color) const {
    painter.setFont(font());
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

FeedbackRoundedBox::FeedbackRoundedBox(double radius, std::function<QColor()> fill, std::function<QColor()> border,
                                       QWidget* parent)
    : QWidget(parent), radius_(radius), fill_(std::move(fill)), border_(std::move(border)) {}

void FeedbackRoundedBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1-point line is centred on its path, so without this half-point inset its outer half would
    // fall outside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (fill_) painter.fillPath(feedbackstyle::roundedRect(box, radius_), fill_());
    if (border_) {
        painter.setPen(QPen(border_(), 1));
        painter.drawPath(feedbackstyle::roundedRect(box, radius_));
    }
}

FeedbackSymbolView::FeedbackSymbolView(const QString& symbol, double pixels, std::function<QColor()> color,
                                       QWidget* parent)
    : QWidget(parent), symbol_(symbol), pixels_(pixels), color_(std::move(color)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize FeedbackSymbolView::sizeHint() const {
    const int side = static_cast<int>(std::ceil(pixels_));
    return {side, side};
}

void FeedbackSymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    platform::SymbolImage::paint(painter, symbol_,
                                 QRectF((width() - pixels_) / 2, (height() - pixels_) / 2, pixels_, pixels_), color_());
}

FeedbackTextEditor::FeedbackTextEditor(int maxCharacters, QWidget* parent)
    : QPlainTextEdit(parent), maxCharacters_(maxCharacters) {
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // The cut in enforceLimit replaces the text and so emits textChanged again. Dropping that
        // nested signal keeps it to one onChange per edit, called after the cut, so the listener
        // reads the limited text.
        if (adjusting_) return;
        enforceLimit();
        fitHeight();
        if (onChange) onChange();
    });
}

// Runs through the same handler as typing, so onChange can fire for text set by code too.
void FeedbackTextEditor::setText(const QString& text) {
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

// `maxLines` must be above 0 for growing to take effect, and `minLines` must not exceed it, as
// std::clamp requires.
void FeedbackTextEditor::setGrowingLines(int minLines, int maxLines) {
    minLines_ = minLines;
    maxLines_ = maxLines;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fitHeight();
}

void FeedbackTextEditor::enforceLimit() {
    const QString text = toPlainText();
    // Leaving early matters: replacing the whole text resets the undo history and moves the cursor
    // to the end, which should happen only when there is something to cut.
    if (feedbacktext::characterCount(text) <= maxCharacters_) return;
    adjusting_ = true;
    setPlainText(feedbacktext::limitCharacters(text, maxCharacters_));
    moveCursor(QTextCursor::End);
    adjusting_ = false;
}

void FeedbackTextEditor::fitHeight() {
    // Zero until setGrowingLines is called, so other editors keep the height their layout gives
    // them.
    if (maxLines_ <= 0) return;
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    // The bar appears only once the text outgrows the most lines.
    setVerticalScrollBarPolicy(lines > maxLines_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Clamped only after the scroll bar is decided, since the count cannot exceed the most lines
    // afterwards. With limits of 1 and 5, seven wrapped lines turn the bar on and give the height
    // of five.
    lines = std::clamp(lines, minLines_, maxLines_);
    const QFontMetrics metrics(font());
    const int margins = contentsMargins().top() + contentsMargins().bottom() +
                        static_cast<int>(2 * document()->documentMargin());
    setFixedHeight(lines * metrics.lineSpacing() + margins);
}

void FeedbackTextEditor::keyPressEvent(QKeyEvent* event) {
    QPlainTextEdit::keyPressEvent(event);
    // Also refits after keys that leave the text unchanged and so send no textChanged.
    fitHeight();
}

}  // namespace brenlow
