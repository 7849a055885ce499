/*
 * Carries SIGTERM and SIGINT from the signal handler to a run loop, one byte per signal. The pipe
 * is made and watched before the handlers are set, so even the first signal has somewhere to wait.
 */
#include "KorvelDaemon/ShutdownSignals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace korvel {

namespace {

int writeEnd = -1;  // set before the handlers are installed, never changed afterwards

extern "C" void onShutdownSignal(int signal) {
    // The interrupted code may be about to read errno, which the write can change.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
    errno = saved;
}

}  // namespace

void ShutdownSignals::install(platform::RunLoop& loop, std::function<void(int signal)> onSignal) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot make the signal pipe");
    writeEnd = ends[1];
    const int readEnd = ends[0];
    loop.watch(readEnd, [readEnd, onSignal = std::move(onSignal)] {
        // Empties the pipe; the non-blocking read then fails, which ends the loop.
        unsigned char number;
        while (::read(readEnd, &number, 1) == 1) onSignal(number);
    });
    struct sigaction action {};
    action.sa_handler = onShutdownSignal;
    sigemptyset(&action.sa_mask);
    // The reset is per signal: after a SIGTERM, the first SIGINT still reaches the handler.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGINT}) ::sigaction(signal, &action, nullptr);
}

const char* ShutdownSignals::name(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        default: return "a signal";
    }
}

}  // namespace korvel
