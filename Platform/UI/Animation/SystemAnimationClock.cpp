/*
 * Delivers frames from a timer that is created on first demand and runs only while frames are
 * needed. The interval is kept apart from the timer, so it can be chosen before the timer exists.
 */
#include "Platform/UI/Animation/SystemAnimationClock.hpp"

#include <algorithm>

#include <QCoreApplication>
#include <QTimer>

namespace platform {

SystemAnimationClock::SystemAnimationClock() : origin_(std::chrono::steady_clock::now()) {}

SystemAnimationClock::~SystemAnimationClock() = default;

double SystemAnimationClock::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

void SystemAnimationClock::setNeedsFrames(bool needsFrames) {
    if (!QCoreApplication::instance()) return;  // no event loop: frames cannot be delivered anyway
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setInterval(intervalMs_);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { deliverFrame(); });
    }
    // Calling start() on an active timer would restart its interval and delay the next frame.
    if (needsFrames && !timer_->isActive()) timer_->start();
    if (!needsFrames && timer_->isActive()) timer_->stop();
}

void SystemAnimationClock::setFrameInterval(double seconds) {
    // Fractions are cut off: 1/30 s gives 33 ms, and 0 gives the minimum of 16.
    const int ms = std::max(screenIntervalMs, static_cast<int>(seconds * 1000));
    if (ms == intervalMs_) return;
    intervalMs_ = ms;
    if (timer_) timer_->setInterval(ms);  // an active timer starts its interval anew
}

}  // namespace platform
