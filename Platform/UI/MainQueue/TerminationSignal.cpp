/*
 * Carries SIGTERM from the signal handler to the Qt loop through a pipe. The pipe ends and the
 * previous action are file-wide, since a plain handler function gets no object.
 */
#include "Platform/UI/MainQueue/TerminationSignal.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace platform {

namespace {

std::atomic<int> signalPipeWriteEnd{-1};
int signalPipeReadEnd = -1;
struct sigaction previousAction {};

void onTerminationSignal(int) {
    // write may change errno under the code that was interrupted.
    const int saved = errno;
    const int fd = signalPipeWriteEnd.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);  // full pipe: a quit is already on its way
    }
    errno = saved;
}

}  // namespace

TerminationSignal::TerminationSignal(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    if (!onSignal_) onSignal_ = [] { QCoreApplication::quit(); };
    int ends[2];
    // Non-blocking, so a full pipe cannot stall the handler and the read loop below ends once the
    // pipe is empty.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot make the signal pipe");
    signalPipeReadEnd = ends[0];
    signalPipeWriteEnd = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(signalPipeReadEnd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        char bytes[64];
        // Emptying the pipe turns several waiting signals into one call.
        while (::read(signalPipeReadEnd, bytes, sizeof bytes) > 0) {
        }
        onSignal_();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousAction);
}

TerminationSignal::~TerminationSignal() {
    ::sigaction(SIGTERM, &previousAction, nullptr);
    // The old handler is back by now; the notifier goes before the descriptor it watches is
    // closed.
    notifier_.reset();
    const int writeEnd = signalPipeWriteEnd.exchange(-1);
    if (writeEnd >= 0) ::close(writeEnd);
    if (signalPipeReadEnd >= 0) ::close(signalPipeReadEnd);
    signalPipeReadEnd = -1;
}

}  // namespace platform
