#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include "Platform/Core/DispatchQueue.hpp"

namespace platform {

QtMainExecutor::QtMainExecutor() : receiver_(std::make_unique<QObject>()) {
    // The receiver lives on the application's thread, so queued calls run there.
    if (auto* app = QCoreApplication::instance()) receiver_->moveToThread(app->thread());
}

QtMainExecutor::~QtMainExecutor() = default;

void QtMainExecutor::post(std::function<void()> work) {
    if (!QCoreApplication::instance() || !work) return;
    // Queued calls to one receiver are delivered in the order they were posted, from any thread.
    QMetaObject::invokeMethod(receiver_.get(), std::move(work), Qt::QueuedConnection);
}

bool QtMainExecutor::isMainThread() const { return QThread::currentThread() == receiver_->thread(); }

std::shared_ptr<QtMainExecutor> QtMainExecutor::install() {
    auto executor = std::make_shared<QtMainExecutor>();
    DispatchQueue::setMainExecutor(executor);
    return executor;
}

}  // namespace platform
