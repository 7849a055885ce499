/*
 * Stands between the program and an optional crash reporter and hands calls on only while the user
 * consents. A mutex guards one shared State with the reporter, the consent callback and the last
 * start options. The reporting calls go through engaged(), which asks for consent, starts or stops
 * the reporter to match, and returns it or null. start() and sharingChanged() use the same
 * function just for that effect.
 */
#include "BrenlowAnalytics/Diagnostics.hpp"

#include <exception>
#include <functional>
#include <mutex>
#include <typeinfo>

namespace brenlow::Diagnostics {

namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<CrashReporterBackend> backend;
    std::function<bool()> sharingAllowed;
    std::optional<CrashReporterOptions> startOptions;  // from the last start
    bool started = false;                              // the installed reporter runs
    bool startAgain = false;                           // a start came since it was started
};

State& state() {
    static State shared;
    return shared;
}

// The reporter to hand a call to: none without a reporter or without the user's consent. Starts it once consent
// is given and stops it once consent is withdrawn.
std::shared_ptr<CrashReporterBackend> engaged() {
    State& s = state();
    // Held while the consent callback and the reporter's start and stop run; std::mutex is not
    // recursive, so none of them may call back into a function here that locks it.
    std::lock_guard lock(s.mutex);
    if (!s.backend) return nullptr;
    const bool allowed = s.sharingAllowed && s.sharingAllowed();
    if (!allowed) {
        // The start options are kept, so renewed consent starts the reporter again without another
        // start().
        if (s.started) s.backend->stop();
        s.started = false;
        return nullptr;
    }
    // startAgain lets a second start() pass new options to a reporter that already runs.
    if ((!s.started || s.startAgain) && s.startOptions) {
        s.backend->start(*s.startOptions);
        s.started = true;
        s.startAgain = false;
    }
    // The shared pointer keeps the reporter alive for the caller after the lock is released, even
    // if another is installed meanwhile.
    return s.backend;
}

}  // namespace

// Installing the same reporter again leaves it running. A different one counts as not started, and
// the next call through engaged() starts it with the remembered options.
void installBackend(std::shared_ptr<CrashReporterBackend> backend) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.started && s.backend != backend) s.backend->stop();
    if (s.backend != backend) s.started = false;
    s.backend = std::move(backend);
}

std::shared_ptr<CrashReporterBackend> installedBackend() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.backend;
}

void setSharingAllowed(std::function<bool()> allowed) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.sharingAllowed = std::move(allowed);
}

bool sharingAllowed() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.sharingAllowed && s.sharingAllowed();
}

// In a normal start `debug` and `diagnosticLevel` stay none, which differs from false or 0 when
// options are compared.
CrashReporterOptions options(const std::string& dsn, bool debug) {
    CrashReporterOptions result;
    result.dsn = dsn;
    result.enableAppHangTracking = false;
    result.tracesSampleRate = debug ? 1.0 : 0.2;
    result.enableCaptureFailedRequests = false;
    if (debug) {
        result.debug = true;
        result.diagnosticLevel = 2;
    }
    return result;
}

void start(const std::string& dsn, bool debug) {
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        if (dsn.empty()) {
            // No address, no crash reporting: nothing to start, and nothing may run on.
            if (s.started && s.backend) s.backend->stop();
            s.started = false;
            s.startOptions.reset();
            s.startAgain = false;
            return;
        }
        s.startOptions = options(dsn, debug);
        s.startAgain = true;
    }
    // The inner block has released the mutex, which engaged() locks again; calling it inside the
    // block would deadlock.
    engaged();
}

void sharingChanged() { engaged(); }

void captureError(const CrashReporterError& error) {
    if (auto backend = engaged()) backend->captureError(error);
}

// The reference keeps the dynamic type, so a std::runtime_error is reported under its own type's
// name; how that name is spelled depends on the compiler.
void captureError(const std::exception& error) { captureError(CrashReporterError{typeid(error).name(), error.what()}); }

void captureMessage(const std::string& message) {
    if (auto backend = engaged()) backend->captureMessage(message);
}

void addBreadcrumb(const std::string& message, const std::string& category) {
    // The fields run level, category, message, so the two texts swap places against the
    // parameters.
    if (auto backend = engaged()) backend->addBreadcrumb({2, category, message});
}

// With all three none this still sets a user with empty fields; only clearUser() passes none.
void setUser(std::optional<std::string> userId, std::optional<std::string> email,
             std::optional<std::string> username) {
    if (auto backend = engaged())
        backend->setUser(CrashReporterUser{std::move(userId), std::move(email), std::move(username)});
}

void clearUser() {
    if (auto backend = engaged()) backend->setUser(std::nullopt);
}

}  // namespace brenlow::Diagnostics
