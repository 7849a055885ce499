/*
 * Draws and sizes a vote button made of an arrow and a count, stacked or side by side as its Style
 * says. The owner pushes the vote and the count in through setState; the button keeps them for
 * drawing and does not change them on a click. Pointer events drive an animated hover value, which
 * repaints the button as it runs and sets the strength of the tint. sizeHint and paintEvent work
 * from the same font and spacing, so a change to the layout has to be made in both.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackVoteButton.hpp"

#include <cmath>

#include <QEnterEvent>
#include <QPainter>

#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTexts.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace brenlow {

namespace {
constexpr double tint = 0.12;
constexpr double hoverSeconds = 0.15;
const QString arrow = QStringLiteral("arrowtriangle.up.fill");
}  // namespace

FeedbackVoteButton::Style FeedbackVoteButton::topicRowStyle() {
    Style s;
    s.symbolPixels = 12;
    s.countFont = feedbackstyle::roundedFont(16, QFont::Bold);
    return s;
}

FeedbackVoteButton::Style FeedbackVoteButton::itemRowStyle() {
    Style s;
    s.width = 36;
    s.symbolPixels = 10;
    s.countFont = feedbackstyle::roundedFont(14, QFont::Bold);
    return s;
}

FeedbackVoteButton::Style FeedbackVoteButton::detailStyle() {
    Style s;
    s.stacked = false;
    // Zero means no fixed width: sizeHint then follows the count's text, while the 36 of the item
    // row overrides it.
    s.width = 0;
    s.symbolPixels = 12;
    s.countFont = feedbackstyle::roundedFont(14, QFont::DemiBold);
    s.horizontalPadding = 10;
    s.verticalPadding = 5;
    s.spacing = 4;
    s.alwaysTinted = true;
    s.secondaryCountWhenNotVoted = true;
    return s;
}

FeedbackVoteButton::FeedbackVoteButton(Style style, QWidget* parent)
    : QAbstractButton(parent), style_(std::move(style)), hover_(0, [this] { update(); }) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // With a fixed policy the layout gives the button exactly its sizeHint, which is why setState
    // calls updateGeometry when the text may have become wider.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    platform::KeyboardFocusRing::attach(this, 6);
    updateAccessibleName();
}

void FeedbackVoteButton::setState(bool voted, std::int64_t count, const QString& countText) {
    // The text is compared as well as the number, since the same count can come with a different
    // wording.
    if (voted == voted_ && count == count_ && countText == countText_) return;
    voted_ = voted;
    count_ = count;
    countText_ = countText;
    updateAccessibleName();
    updateGeometry();
    update();
}

void FeedbackVoteButton::updateAccessibleName() {
    setAccessibleName(QString::fromStdString(FeedbackTexts::shared().vote) + ", " + countText_);
    setCheckable(false);
}

// The hover value runs from 0 to 1: halfway through the fade the tint is 0.12 * 0.5 = 0.06. An
// always tinted style stays at 0.12 whether or not the pointer is over it.
double FeedbackVoteButton::tintOpacity() const { return style_.alwaysTinted ? tint : tint * hover_.value(); }

QColor FeedbackVoteButton::labelColor() const {
    return voted_ ? feedbackstyle::accent() : feedbackstyle::secondary();
}

QColor FeedbackVoteButton::countColor() const {
    if (voted_) return feedbackstyle::accent();
    return style_.secondaryCountWhenNotVoted ? feedbackstyle::secondary() : feedbackstyle::primary();
}

// In the detail style a text 18 wide gives 12 + 4 + 18 = 34, plus 10 of padding on both sides, so
// 54.
QSize FeedbackVoteButton::sizeHint() const {
    const QFontMetricsF metrics(style_.countFont);
    const double text = metrics.horizontalAdvance(countText_);
    const double symbol = style_.symbolPixels;
    double w, h;
    if (style_.stacked) {
        w = std::max(text, symbol);
        h = symbol + style_.spacing + metrics.height();
    } else {
        w = symbol + style_.spacing + text;
        h = std::max(symbol, metrics.height());
    }
    w += 2 * style_.horizontalPadding;
    h += 2 * style_.verticalPadding;
    // Replaces the padded width as well, so a fixed width already includes the padding.
    if (style_.width > 0) w = style_.width;
    // Rounded up, since a cut fraction could clip the last digit.
    return {static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))};
}

void FeedbackVoteButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor label = labelColor();
    const QColor tintColor = voted_ ? feedbackstyle::accent() : feedbackstyle::secondary();
    if (tintOpacity() > 0)
        painter.fillPath(feedbackstyle::roundedRect(rect(), 6), feedbackstyle::withAlpha(tintColor, tintOpacity()));
    // Set after the tint is filled, so a disabled button dims its arrow and count but not its
    // background.
    if (!isEnabled()) painter.setOpacity(0.5);
    const QFontMetricsF metrics(style_.countFont);
    const double symbol = style_.symbolPixels;
    painter.setFont(style_.countFont);
    painter.setPen(countColor());
    if (style_.stacked) {
        const double contentHeight = symbol + style_.spacing + metrics.height();
        // Centres arrow and count as one block, whatever height the button has been given.
        const double top = (height() - contentHeight) / 2;
        platform::SymbolImage::paint(painter, arrow, QRectF((width() - symbol) / 2, top, symbol, symbol), label);
        painter.drawText(QRectF(0, top + symbol + style_.spacing, width(), metrics.height()), Qt::AlignCenter,
                         countText_);
    } else {
        const double text = metrics.horizontalAdvance(countText_);
        const double left = (width() - (symbol + style_.spacing + text)) / 2;
        platform::SymbolImage::paint(painter, arrow, QRectF(left, (height() - symbol) / 2, symbol, symbol), label);
        painter.setPen(label);
        // One extra pixel leaves room for rounding in the measured text width.
        painter.drawText(QRectF(left + symbol + style_.spacing, 0, text + 1, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, countText_);
    }
}

void FeedbackVoteButton::setHovered(bool hovered) {
    // A repeated report of the same state must not start the fade again.
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    hover_.set(hovered ? 1.0 : 0.0, platform::ViewAnimation::easeOut(hoverSeconds));
}

void FeedbackVoteButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void FeedbackVoteButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void FeedbackVoteButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // The constructor sets the hand cursor once, so it has to be swapped here when the button is
    // disabled and restored when it is enabled.
    if (event->type() == QEvent::EnabledChange) {
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

}  // namespace brenlow
