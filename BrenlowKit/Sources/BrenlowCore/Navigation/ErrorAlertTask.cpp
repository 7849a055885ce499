/*
 * Runs an operation on a blocking-work thread and turns an exception it throws into a log entry
 * and an alert on the GUI thread. The worker closure and the returned handle share one State,
 * whose mutex guards the finished flag and pairs with its condition variable. The alert is queued
 * before the flag is set, so when wait() returns after a failure the alert is already queued,
 * though perhaps not yet shown. The replaceable presenter is process-wide and has a mutex of its
 * own.
 */
#include "BrenlowCore/Navigation/ErrorAlertTask.hpp"

#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include <QApplication>
#include <QMessageBox>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"
#include "BrenlowCore/Controls/Dialogs.hpp"

namespace brenlow {

struct ErrorAlertTask::State {
    mutable std::mutex mutex;
    mutable std::condition_variable finishedChanged;
    bool finished = false;
};

namespace {

std::mutex presenterMutex;

void defaultPresenter(const std::exception_ptr& error) {
    QString text = QObject::tr("The operation could not be completed.");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromStdString(e.what());
    } catch (...) {
    }
    dialogs::inform(QApplication::activeWindow(), QMessageBox::Critical, text, {});
}

ErrorAlertPresenter& presenter() {
    // Built on first use, so the order of static initialisation does not matter; callers hold
    // presenterMutex while they use the reference.
    static ErrorAlertPresenter current = defaultPresenter;
    return current;
}

// Shows the failure on the GUI thread with the presenter of that moment.
void presentOnMainQueue(std::exception_ptr failure) {
    platform::DispatchQueue::main().async([failure] {
        // Copied under the lock and called outside it: the presenter may sit in a modal loop for
        // long, and one that calls setErrorAlertPresenter would otherwise deadlock.
        ErrorAlertPresenter show;
        {
            std::lock_guard lock(presenterMutex);
            show = presenter();
        }
        show(failure);
    });
}

}  // namespace

void setErrorAlertPresenter(ErrorAlertPresenter replacement) {
    std::lock_guard lock(presenterMutex);
    presenter() = replacement ? std::move(replacement) : ErrorAlertPresenter(defaultPresenter);
}

bool ErrorAlertTask::isFinished() const {
    std::lock_guard lock(state_->mutex);
    return state_->finished;
}

void ErrorAlertTask::wait() const {
    std::unique_lock lock(state_->mutex);
    // The predicate covers spurious wakeups and an operation that finished before the call.
    state_->finishedChanged.wait(lock, [this] { return state_->finished; });
}

ErrorAlertTask withErrorAlert(std::function<void()> operation) {
    auto state = std::make_shared<ErrorAlertTask::State>();
    // Never queued behind other work: the operation may take long and must never hold up the GUI thread or
    // other operations; the handle can be dropped.
    platform::startBlockingWork([state, operation = std::move(operation)] {
        try {
            if (operation) operation();
        } catch (const std::exception& error) {
            AppLogger::logError(error);
            presentOnMainQueue(std::current_exception());
        } catch (...) {
            AppLogger::logError(std::runtime_error("unknown error"));
            presentOnMainQueue(std::current_exception());
        }
        {
            std::lock_guard lock(state->mutex);
            state->finished = true;
        }
        state->finishedChanged.notify_all();
    });
    return ErrorAlertTask(std::move(state));
}

}  // namespace brenlow
