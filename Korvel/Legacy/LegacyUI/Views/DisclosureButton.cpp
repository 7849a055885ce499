/*
 * Draws and drives a two-title arrow button whose tri-state value sits beside Qt's own checked
 * flag. Clicks arrive through nextCheckState and code calls setState directly; both end in
 * setState, which syncs the flag, tells the listener and repaints. Hovering is fed in from outside
 * through updateAppearance, which moves two animated values that paintEvent reads on each repaint.
 * The static geometry functions serve both the size hint and the painting, so a change to a
 * padding moves both together.
 */
#include "Korvel/Legacy/LegacyUI/Views/DisclosureButton.hpp"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

namespace {

QFont titleFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(12);
    return font;
}

}  // namespace

DisclosureButton::DisclosureButton(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    // Set before the resize below, since sizeHint measures the titles with the current font.
    setFont(titleFont(font()));
    setCursor(Qt::PointingHandCursor);
    // Each step of a running fade asks for a repaint, as paintEvent reads the values only when it
    // runs.
    auto repaint = [this] { update(); };
    titleOpacity_.setOnChange(repaint);
    background_.setOnChange(repaint);
    resize(sizeHint());
}

void DisclosureButton::setState(State state) {
    state_ = state;
    {
        // Keeps setChecked from emitting toggled(), so listeners hear of the change through
        // stateChanged alone. The block ends with this scope, before the callback runs. Mixed
        // counts as unchecked.
        const QSignalBlocker blocker(this);
        setChecked(state == State::on);
    }
    // The new state is already stored here, so the callback can read it. It also runs when the
    // same state is set again.
    if (stateChanged) stateChanged();
    update();
}

// Qt calls this on a click in place of flipping the checked flag itself. Mixed goes to on, and no
// click leads back to mixed.
void DisclosureButton::nextCheckState() { setState(state_ == State::on ? State::off : State::on); }

void DisclosureButton::setTitle(const QString& title) {
    title_ = title;
    resize(sizeHint());
    updateGeometry();
    update();
}

void DisclosureButton::setAlternateTitle(const QString& title) {
    alternateTitle_ = title;
    resize(sizeHint());
    updateGeometry();
    update();
}

void DisclosureButton::updateAppearance(bool hovered, bool animated) {
    hovered_ = hovered;
    const double target = hovered ? 1.0 : 0.0;
    const auto animation = animated ? std::optional(platform::ViewAnimation::easeInOut(0.2)) : std::nullopt;
    for (auto* value : {&titleOpacity_, &background_}) {
        // A value that equals the target in the middle of a fade may still be heading elsewhere,
        // so it must also be at rest to count as arrived.
        if (value->value() == target && !value->isAnimating()) {
            value->set(target, std::nullopt);  // already there: nothing starts
        } else {
            value->set(target, animation);
        }
    }
    update();
}

// Puts the image at the right end, centred vertically: 8 by 8 in bounds of 78 by 22 gives x = 78 -
// 8 - 8 = 62 and y = 7. An empty image gives an empty rectangle.
QRectF DisclosureButton::imageRect(const QSizeF& bounds, const QSizeF& image) {
    if (image.isEmpty()) return {};
    return {bounds.width() - rightImagePadding - image.width(), (bounds.height() - image.height()) * 0.5, image.width(),
            image.height()};
}

QRectF DisclosureButton::titleRect(const QSizeF& bounds, const QSizeF& title) {
    return {leftTextPadding, (bounds.height() - title.height()) * 0.5, title.width(), bounds.height()};
}

// Reserves room for the wider of the two titles, so switching state never changes the width.
// Titles of 30 and 28 with 8-point images give 30 + 20 + 12 + 8 + 8 = 78.
QSizeF DisclosureButton::cellSize(double titleWidth, double alternateTitleWidth, double imageWidth,
                                  double alternateImageWidth) {
    return {std::max(titleWidth, alternateTitleWidth) + 2 * leftTextPadding + rightTextPadding +
                std::max(imageWidth, alternateImageWidth) + rightImagePadding,
            height};
}

QSize DisclosureButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    const QSizeF size = cellSize(metrics.horizontalAdvance(title_), metrics.horizontalAdvance(alternateTitle_),
                                 arrowSize.width(), arrowSize.width());
    // Rounded up, so a fractional text width does not cost the title its last pixel.
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(size.height())};
}

void DisclosureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // Hover background, then the pressed highlight over it.
    QColor hover = platform::systemcolor::resolve(platform::SystemColor::control);
    // Scales the colour's own alpha by the fade, so a translucent control colour never becomes
    // more opaque than it is defined.
    hover.setAlphaF(static_cast<float>(hover.alphaF() * background_.value()));
    painter.setPen(Qt::NoPen);
    if (hover.alpha() > 0) {
        painter.setBrush(hover);
        painter.drawRoundedRect(bounds, cornerRadius, cornerRadius);
    }
    if (isDown()) {
        painter.setBrush(platform::systemcolor::resolve(platform::SystemColor::selectedControl));
        painter.drawRoundedRect(bounds, cornerRadius, cornerRadius);
    }
    const QColor ink = platform::systemcolor::resolve(platform::SystemColor::controlText);
    if (state_ != State::mixed) {
        // The arrow: a chevron pointing right (off) or down (on), drawn as a template in the text colour.
        const QRectF box = imageRect(bounds.size(), arrowSize);
        QPainterPath chevron;
        if (state_ == State::off) {
            // In the 8-point box the points are (2.5, 0.5), (6, 4) and (2.5, 7.5); the on branch
            // mirrors them to (0.5, 2.5), (4, 6) and (7.5, 2.5).
            chevron.moveTo(box.left() + 2.5, box.top() + 0.5);
            chevron.lineTo(box.right() - 2, box.center().y());
            chevron.lineTo(box.left() + 2.5, box.bottom() - 0.5);
        } else {
            chevron.moveTo(box.left() + 0.5, box.top() + 2.5);
            chevron.lineTo(box.center().x(), box.bottom() - 2);
            chevron.lineTo(box.right() - 0.5, box.top() + 2.5);
        }
        painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(chevron);
    }
    const double opacity = titleOpacity_.value();
    if (opacity > 0) {
        const QFontMetricsF metrics(font());
        const QString text = shownTitle();
        const QRectF titleBox = titleRect(bounds.size(), {metrics.horizontalAdvance(text), metrics.height()});
        // Set only after the arrow is drawn, so the arrow stays fully visible while the title
        // fades.
        painter.setOpacity(opacity);
        painter.setPen(ink);
        // drawText takes the baseline, hence the ascent added to the top of the centred line.
        painter.drawText(QPointF(titleBox.left(), (bounds.height() - metrics.height()) / 2 + metrics.ascent()), text);
    }
}

}  // namespace korvel
