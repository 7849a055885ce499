#include "Platform/UI/Animation/SystemAnimationClock.hpp"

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
        timer_->setInterval(16);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { deliverFrame(); });
    }
    if (needsFrames && !timer_->isActive()) timer_->start();
    if (!needsFrames && timer_->isActive()) timer_->stop();
}

}  // namespace platform
