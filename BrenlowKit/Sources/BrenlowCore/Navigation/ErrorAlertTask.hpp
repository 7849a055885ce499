#pragma once

#include <exception>
#include <functional>
#include <memory>

namespace brenlow {

/// Shows an error to the user (main thread). The default is a modal critical message box over the active
/// window; tests replace it.
using ErrorAlertPresenter = std::function<void(const std::exception_ptr& error)>;
void setErrorAlertPresenter(ErrorAlertPresenter presenter);

/// The handle of an operation started by withErrorAlert. Dropping it leaves the operation running.
class ErrorAlertTask {
public:
    bool isFinished() const;
    /// Waits for the operation (not for the alert).
    void wait() const;

    struct State;
    explicit ErrorAlertTask(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

/// Runs `operation` off the GUI thread. When it throws, the error is logged (AppLogger::logError) and an alert
/// showing it is queued on the main queue. Operations started by the user, whose failure the user must see.
ErrorAlertTask withErrorAlert(std::function<void()> operation);

}  // namespace brenlow
