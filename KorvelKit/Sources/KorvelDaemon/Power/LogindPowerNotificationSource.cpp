/*
 * Turns logind's PrepareForSleep signals into callbacks and holds a delay inhibitor while awake,
 * so that suspend waits for an acknowledgement. Registration opens the bus, adds the signal match
 * and takes the lock; run() then alternates between processing the bus and polling, and the
 * callback is called from inside sd_bus_process on that same thread. stop() touches just the
 * eventfd, which is what lets another thread call it; the bus, lock and generation have no locking
 * of their own.
 */
#include "KorvelDaemon/Power/LogindPowerNotificationSource.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace korvel {

namespace {

constexpr const char* loginService = "org.freedesktop.login1";
constexpr const char* loginPath = "/org/freedesktop/login1";
constexpr const char* loginManager = "org.freedesktop.login1.Manager";

std::uint64_t monotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

}  // namespace

LogindPowerNotificationSource::LogindPowerNotificationSource(std::optional<std::string> busAddress)
    : busAddress_(std::move(busAddress)), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

LogindPowerNotificationSource::~LogindPowerNotificationSource() { release(); }

// A failure part way can leave bus_ set; registerForSystemPower then clears it through release().
bool LogindPowerNotificationSource::openBus() {
    int result = 0;
    // A connection made by address has to be put in bus-client mode before it starts, or sd-bus
    // would not say Hello to the bus and get a name. The chain stops at the first negative code
    // and leaves it in result.
    if (!busAddress_) {
        result = sd_bus_open_system(&bus_);
    } else if ((result = sd_bus_new(&bus_)) >= 0 && (result = sd_bus_set_address(bus_, busAddress_->c_str())) >= 0 &&
               (result = sd_bus_set_bus_client(bus_, 1)) >= 0) {
        result = sd_bus_start(bus_);
    }
    if (result < 0) failure_ = "no system bus (" + std::string(std::strerror(-result)) + ")";
    return result >= 0;
}

bool LogindPowerNotificationSource::registerForSystemPower(Callback callback) {
    // A repeated call keeps the first callback and ignores the new one.
    if (bus_) return true;
    if (!wakeFd_) {
        failure_ = "no event descriptor";
        return false;
    }
    callback_ = std::move(callback);
    failure_.clear();
    bool registered = openBus();
    if (registered) {
        const int matched = sd_bus_match_signal(bus_, &match_, loginService, loginPath, loginManager,
                                                "PrepareForSleep", &onPrepareForSleep, this);
        if (matched < 0) failure_ = "cannot listen to logind (" + std::string(std::strerror(-matched)) + ")";
        registered = matched >= 0 && takeInhibitor();
    }
    if (!registered) release();
    return registered;
}

bool LogindPowerNotificationSource::takeInhibitor() {
    if (inhibitor_) return true;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int called = sd_bus_call_method(bus_, loginService, loginPath, loginManager, "Inhibit", &error, &reply,
                                          "ssss", "sleep", "Korvel", "Statistics pause before sleep", "delay");
    int fd = -1;
    const bool read = called >= 0 && sd_bus_message_read(reply, "h", &fd) >= 0 && fd >= 0;
    if (read) {
        // The descriptor belongs to the reply; keep a copy of our own.
        inhibitor_.reset(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
        // The first lock is number 1, so 0 stays free to mean that no lock is held.
        if (inhibitor_) ++lockGeneration_;
    }
    // An earlier reason is kept. A call that succeeded but yielded no usable descriptor is
    // reported as EIO.
    if (!inhibitor_ && failure_.empty())
        failure_ = "logind gave no sleep inhibitor (" +
                   std::string(sd_bus_error_is_set(&error) ? error.message : std::strerror(called < 0 ? -called : EIO)) +
                   ")";
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return inhibitor_.valid();
}

int LogindPowerNotificationSource::onPrepareForSleep(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<LogindPowerNotificationSource*>(userdata);
    int start = 0;
    if (sd_bus_message_read(message, "b", &start) < 0) return 0;  // a malformed signal is ignored
    if (start) {
        const std::uint64_t argument = self->inhibitor_ ? self->lockGeneration_ : 0;
        if (self->callback_) self->callback_(PowerMessage::systemWillSleep, argument);
    } else {
        self->takeInhibitor();  // hold up the next sleep too; without it that sleep simply is not delayed
        if (self->callback_) self->callback_(PowerMessage::systemHasPoweredOn, 0);
    }
    return 0;
}

void LogindPowerNotificationSource::allowPowerChange(std::uint64_t messageArgument) {
    // Sleep is announced with 1, the lock is dropped, and waking takes lock 2: a late
    // acknowledgement of 1 no longer matches, so lock 2 stays held.
    if (messageArgument != 0 && messageArgument == lockGeneration_) inhibitor_.reset();
}

void LogindPowerNotificationSource::run() {
    if (!bus_) return;
    for (;;) {
        int processed = 0;
        // Work through everything queued before polling: messages sd-bus has already read into
        // memory would not make the descriptor readable.
        while ((processed = sd_bus_process(bus_, nullptr)) > 0) {
        }
        if (processed < 0) return;  // the bus connection is gone: no more notices will come

        const int events = sd_bus_get_events(bus_);
        if (events < 0) return;
        std::uint64_t deadline = UINT64_MAX;
        int timeout = -1;
        if (sd_bus_get_timeout(bus_, &deadline) >= 0 && deadline != UINT64_MAX) {
            const std::uint64_t now = monotonicMicroseconds();
            // The deadline is an absolute monotonic time in microseconds, while poll takes a
            // relative one in milliseconds. With 1500 left this gives 2; rounding down would wake
            // too early and spin until the deadline.
            const std::uint64_t wait = deadline > now ? (deadline - now + 999) / 1000 : 0;
            timeout = wait > INT_MAX ? INT_MAX : static_cast<int>(wait);
        }
        pollfd fds[2] = {{sd_bus_get_fd(bus_), static_cast<short>(events), 0}, {wakeFd_.get(), POLLIN, 0}};
        if (::poll(fds, 2, timeout) < 0 && errno != EINTR) return;
        // Nothing reads the eventfd back, so a stop() made before run() is still seen here. After
        // EINTR revents is still 0 and the loop goes round again.
        if (fds[1].revents & POLLIN) return;
    }
}

void LogindPowerNotificationSource::stop() {
    if (!wakeFd_) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd_.get(), &one, sizeof one);
}

// Also runs after a partial registration, so each member may be unset. The slot is dropped before
// the bus it belongs to.
void LogindPowerNotificationSource::release() {
    inhibitor_.reset();
    if (match_) match_ = sd_bus_slot_unref(match_);
    if (bus_) bus_ = sd_bus_flush_close_unref(bus_);
}

}  // namespace korvel
