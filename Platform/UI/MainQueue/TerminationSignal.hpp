#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

/// Turns SIGTERM (what a session manager sends at logout, and `kill` by default) into a normal end of the GUI
/// program: the handler only writes a byte into a pipe, and the Qt loop reads it and calls `onSignal` (by
/// default QCoreApplication::quit), so the program's own quit path runs, pending settings are written and the
/// exit status is 0. The signal mask is left alone, so children started later get the default disposition back.
/// One per process, made after the QCoreApplication on its thread; destroying it restores the old handler.
class TerminationSignal {
public:
    explicit TerminationSignal(std::function<void()> onSignal = {});
    ~TerminationSignal();
    TerminationSignal(const TerminationSignal&) = delete;
    TerminationSignal& operator=(const TerminationSignal&) = delete;

private:
    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
