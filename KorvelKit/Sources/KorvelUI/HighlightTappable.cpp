/*
 * Turns the mouse events of a target widget into taps, long presses and a pressed look.
 * eventFilter() follows one left-button gesture at a time: begin() starts it and sets the alarm,
 * cancel() puts everything back to rest, and longPressElapsed() ends it when the hold lasts long
 * enough. The alarm carries the generation_ of its press, so one that arrives late finds another
 * number and does nothing. setPressed() switches the darkening effect, whose draw() then paints a
 * lowered copy of the widget.
 */
#include "KorvelUI/HighlightTappable.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QEvent>
#include <QImage>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>

namespace korvel {

PressedDarkeningEffect::PressedDarkeningEffect(double amount, QObject* parent)
    : QGraphicsEffect(parent), amount_(amount) {}

void PressedDarkeningEffect::darken(QImage& image, double amount) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // An amount of 0.1 gives 25.5, which lround() takes to a step of 26; a pixel of alpha 128 is
    // then lowered by (26 * 128 + 127) / 255 = 13.
    const int step = static_cast<int>(std::lround(std::clamp(amount, 0.0, 1.0) * 255));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            // Premultiplied: the step shrinks with the pixel's coverage, so edges darken as much as they show.
            const int lowered = (step * alpha + 127) / 255;
            line[x] = qRgba(std::max(0, qRed(pixel) - lowered), std::max(0, qGreen(pixel) - lowered),
                            std::max(0, qBlue(pixel) - lowered), alpha);
        }
    }
}

void PressedDarkeningEffect::draw(QPainter* painter) {
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull()) return;
    QImage image = source.toImage();
    darken(image, amount_);
    QPixmap darkened = QPixmap::fromImage(image);
    darkened.setDevicePixelRatio(source.devicePixelRatio());
    // The pixmap and its offset are already in device coordinates, so a transform left on the
    // painter would move or scale them a second time.
    const QTransform saved = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(offset, darkened);
    painter->setWorldTransform(saved);
}

HighlightTappable::HighlightTappable(QWidget* target, std::function<void()> onTap, std::function<void()> onLongPress,
                                     std::shared_ptr<platform::Clock> clock)
    : QObject(target),
      target_(target),
      onTap_(std::move(onTap)),
      onLongPress_(std::move(onLongPress)),
      clock_(clock ? std::move(clock) : platform::Clock::system()) {
    // The constant is negative and the effect wants a positive amount: -0.1 passed as it is would
    // be clamped to 0 and darken nothing.
    effect_ = new PressedDarkeningEffect(-kPressedBrightness);
    effect_->setEnabled(false);
    target->setGraphicsEffect(effect_);  // the widget owns the effect
    target->installEventFilter(this);
}

HighlightTappable::~HighlightTappable() {
    cancelAlarm();
}

void HighlightTappable::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) cancel();
}

void HighlightTappable::setPressed(bool pressed) {
    if (pressed_ == pressed) return;
    pressed_ = pressed;
    // setGraphicsEffect() deletes the effect it replaces, so effect_ is used only while the target
    // still holds it.
    if (target_ && target_->graphicsEffect() == effect_) effect_->setEnabled(pressed && enabled_);
    if (onPressedChanged_) onPressedChanged_(pressed && enabled_);
}

void HighlightTappable::cancelAlarm() {
    if (alarm_ != 0) clock_->cancelAlarm(alarm_);
    alarm_ = 0;
}

void HighlightTappable::begin(QPoint position) {
    cancel();
    tracking_ = true;
    longPressPossible_ = true;
    pressPosition_ = position;
    setPressed(true);
    // cancel() has just raised the number as well: from 4 it goes to 5 there and to 6 here. The
    // alarm keeps 6, and the next cancel() makes it 7, so the two no longer match.
    const std::uint64_t generation = ++generation_;
    const auto delay = std::chrono::duration_cast<platform::Clock::Duration>(
        std::chrono::duration<double>(kLongPressSeconds));
    QPointer<HighlightTappable> self(this);
    alarm_ = clock_->scheduleAlarm(
        clock_->monotonicNow() + delay, std::chrono::milliseconds(20),
        [self, generation](platform::AlarmDelivery delivery) {
            const auto fire = [self, generation] {
                if (self) self->longPressElapsed(generation);
            };
            // A blocking queued call to the thread it is made on would deadlock, so an alarm
            // delivered on this object's own thread runs directly.
            const bool onOwnThread = self && QThread::currentThread() == self->thread();
            if (onOwnThread) {
                fire();
            } else if (auto* receiver = self.data()) {
                // The system clock's alarm thread only enqueues; a test clock waits until the press is handled.
                QMetaObject::invokeMethod(receiver, fire,
                                          delivery == platform::AlarmDelivery::runToCompletion
                                              ? Qt::BlockingQueuedConnection
                                              : Qt::QueuedConnection);
            }
        });
}

void HighlightTappable::cancel() {
    cancelAlarm();
    // The alarm's call may already be queued to this thread, where cancelling on the clock comes
    // too late; the new number voids it.
    ++generation_;
    tracking_ = false;
    longPressPossible_ = false;
    setPressed(false);
}

void HighlightTappable::longPressElapsed(std::uint64_t generation) {
    if (generation != generation_ || !longPressPossible_ || !enabled_) return;
    // This alarm has gone off, so a later cancelAlarm() must not hand its id to the clock.
    alarm_ = 0;
    // The hold ended the gesture: the release that follows taps nothing.
    tracking_ = false;
    longPressPossible_ = false;
    setPressed(false);
    // Runs last, so a handler that calls isPressed() or setEnabled() finds the gesture over.
    if (onLongPress_) onLongPress_();
}

bool HighlightTappable::eventFilter(QObject* watched, QEvent* event) {
    if (watched != target_ || !enabled_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a quick pair as a double click in place of a press; without
    // this case that second tap would be lost.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        begin(mouse->position().toPoint());
        mouse->accept();  // keeps the mouse grab on the target so that its release comes here
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!tracking_) return false;
        const QPointF moved = mouse->position() - QPointF(pressPosition_);
        // A move of (6, 8) is exactly 10 and still counts as holding; (7, 8) is about 10.6 and
        // rules the long press out.
        if (longPressPossible_ && std::hypot(moved.x(), moved.y()) > kMaximumDistance) {
            // Too far for a long press; the press may still end as a tap over the widget.
            cancelAlarm();
            ++generation_;
            longPressPossible_ = false;
        }
        // Dragging off the widget lifts the pressed look and coming back restores it, but a long
        // press ruled out above stays so.
        setPressed(target_->rect().contains(mouse->position().toPoint()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !tracking_) return false;
        const bool inside = target_->rect().contains(mouse->position().toPoint());
        cancel();
        if (inside && onTap_) onTap_();
        return true;
    }
    case QEvent::Hide:
    case QEvent::EnabledChange:
    case QEvent::UngrabMouse:
        // The release may not arrive after these events, so the press ends without a tap; the
        // target still gets the event.
        if (tracking_) cancel();
        return false;
    default:
        return false;
    }
}

}  // namespace korvel
