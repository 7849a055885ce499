#pragma once

#include <functional>
#include <memory>

#include <QGraphicsEffect>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "Platform/Core/Clock.hpp"

namespace korvel {

// Darkens what a widget paints by a brightness step while it is pressed (every colour component lowered by
// `amount`, alpha kept).
class PressedDarkeningEffect : public QGraphicsEffect {
public:
    explicit PressedDarkeningEffect(double amount, QObject* parent = nullptr);

    // Lowers every colour component of a premultiplied image by amount times its pixel's alpha.
    static void darken(QImage& image, double amount);

protected:
    void draw(QPainter* painter) override;

private:
    double amount_;
};

// Makes a widget tappable: a left click that is released over it calls onTap; holding it 2 s without moving
// more than 10 points calls onLongPress instead. While a press is held the widget is drawn 0.1 darker. When
// disabled it neither darkens nor reacts, and its mouse events pass through untouched.
//
// The hold is timed on the given clock so that tests step time; the alarm comes back to the GUI thread.
class HighlightTappable : public QObject {
public:
    static constexpr double kLongPressSeconds = 2.0;
    static constexpr double kMaximumDistance = 10.0;
    static constexpr double kPressedBrightness = -0.1;

    // Installs itself on `target` (and is owned by it). No clock: the system clock.
    HighlightTappable(QWidget* target, std::function<void()> onTap, std::function<void()> onLongPress = {},
                      std::shared_ptr<platform::Clock> clock = nullptr);
    ~HighlightTappable() override;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isPressed() const { return pressed_; }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
    void setOnLongPress(std::function<void()> onLongPress) { onLongPress_ = std::move(onLongPress); }
    // Told whenever the pressed state changes, for an owner that draws the darkened content itself (the target
    // is then a hit area over what the owner paints).
    void setOnPressedChanged(std::function<void(bool)> changed) { onPressedChanged_ = std::move(changed); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin(QPoint position);
    void cancel();
    void setPressed(bool pressed);
    void cancelAlarm();
    void longPressElapsed(std::uint64_t generation);

    QPointer<QWidget> target_;
    PressedDarkeningEffect* effect_ = nullptr;
    std::function<void()> onTap_;
    std::function<void()> onLongPress_;
    std::function<void(bool)> onPressedChanged_;
    std::shared_ptr<platform::Clock> clock_;
    bool enabled_ = true;
    bool pressed_ = false;
    // A press is being followed (it may have stopped counting as a long press, but can still tap).
    bool tracking_ = false;
    bool longPressPossible_ = false;
    QPoint pressPosition_;
    platform::Clock::AlarmID alarm_ = 0;
    // Tells a late alarm from the press it was set for.
    std::uint64_t generation_ = 0;
};

}  // namespace korvel
