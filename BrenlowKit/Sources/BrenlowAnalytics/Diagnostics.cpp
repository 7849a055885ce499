#include "BrenlowAnalytics/Diagnostics.hpp"

#include <exception>
#include <mutex>
#include <typeinfo>

namespace brenlow::Diagnostics {

namespace {

std::mutex& backendMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<CrashReporterBackend>& backendSlot() {
    static std::shared_ptr<CrashReporterBackend> backend;
    return backend;
}

}  // namespace

void installBackend(std::shared_ptr<CrashReporterBackend> backend) {
    std::lock_guard lock(backendMutex());
    backendSlot() = std::move(backend);
}

std::shared_ptr<CrashReporterBackend> installedBackend() {
    std::lock_guard lock(backendMutex());
    return backendSlot();
}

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
    if (auto backend = installedBackend()) backend->start(options(dsn, debug));
}

void captureError(const CrashReporterError& error) {
    if (auto backend = installedBackend()) backend->captureError(error);
}

void captureError(const std::exception& error) { captureError(CrashReporterError{typeid(error).name(), error.what()}); }

void captureMessage(const std::string& message) {
    if (auto backend = installedBackend()) backend->captureMessage(message);
}

void addBreadcrumb(const std::string& message, const std::string& category) {
    if (auto backend = installedBackend()) backend->addBreadcrumb({2, category, message});
}

void setUser(std::optional<std::string> userId, std::optional<std::string> email,
             std::optional<std::string> username) {
    if (auto backend = installedBackend())
        backend->setUser(CrashReporterUser{std::move(userId), std::move(email), std::move(username)});
}

void clearUser() {
    if (auto backend = installedBackend()) backend->setUser(std::nullopt);
}

}  // namespace brenlow::Diagnostics
