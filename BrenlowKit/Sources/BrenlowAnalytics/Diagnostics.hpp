#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brenlow {

/// The values the crash reporter is started with.
struct CrashReporterOptions {
    std::string dsn;
    bool enableAppHangTracking = false;
    double tracesSampleRate = 0.2;
    bool enableCaptureFailedRequests = false;
    std::optional<bool> debug;               // set only for a debugging start
    std::optional<int> diagnosticLevel;      // set only for a debugging start
    bool operator==(const CrashReporterOptions&) const = default;
};

struct CrashReporterBreadcrumb {
    int level = 2;
    std::string category;
    std::string message;
    bool operator==(const CrashReporterBreadcrumb&) const = default;
};

/// Each field is set explicitly, none included.
struct CrashReporterUser {
    std::optional<std::string> userId;
    std::optional<std::string> email;
    std::optional<std::string> username;
    bool operator==(const CrashReporterUser&) const = default;
};

/// An error as the reporter receives it: its kind and its description.
struct CrashReporterError {
    std::string domain;
    std::string description;
    bool operator==(const CrashReporterError&) const = default;
};

/// A crash and error reporter. The program has none unless one is installed, and then every operation of
/// Diagnostics does nothing. It is started only once the user agrees to share, and stopped when they no longer
/// do; a reporter that keeps reports for later asks Diagnostics::sharingAllowed() before it sends them.
class CrashReporterBackend {
public:
    virtual ~CrashReporterBackend() = default;
    virtual void start(const CrashReporterOptions& options) = 0;
    /// Stops capturing and drops what it has not sent.
    virtual void stop() = 0;
    virtual void captureError(const CrashReporterError& error) = 0;
    virtual void captureMessage(const std::string& message) = 0;
    virtual void addBreadcrumb(const CrashReporterBreadcrumb& breadcrumb) = 0;
    /// None clears the user.
    virtual void setUser(const std::optional<CrashReporterUser>& user) = 0;
};

/// The crash-reporting wrapper: it reports no failure. Each call looks up the installed reporter afresh; without
/// one it returns without effect. Nothing reaches the reporter unless the user agrees to share: the consent is
/// asked before every call; while it is given, the reporter is started (with the options of the last `start`)
/// and handed what the call carries; once it is withdrawn, sharingChanged() (or the next call) stops a started
/// reporter, and it is handed nothing.
namespace Diagnostics {

/// Installs the reporter (none removes it). No reporter is installed by default.
void installBackend(std::shared_ptr<CrashReporterBackend> backend);
std::shared_ptr<CrashReporterBackend> installedBackend();

/// The options of a start: hangs and failed requests never captured; traces sampled at 1.0 when debugging
/// (with debug output and diagnostic level 2), else 0.2.
CrashReporterOptions options(const std::string& dsn, bool debug);

/// The user's consent, asked before each use; none (the default) is no consent.
void setSharingAllowed(std::function<bool()> allowed);
bool sharingAllowed();

/// Remembers the options and starts the reporter once sharing is allowed (now, or at a later call). An empty
/// address is no crash reporting: nothing is started, and a reporter started before is stopped.
void start(const std::string& dsn, bool debug);
/// The user's choice changed: a running reporter is stopped now when sharing is no longer allowed, and a
/// reporter is started now when it is (and start was called with an address).
void sharingChanged();
void captureError(const CrashReporterError& error);
void captureError(const std::exception& error);
void captureMessage(const std::string& message);
void addBreadcrumb(const std::string& message, const std::string& category);
void setUser(std::optional<std::string> userId, std::optional<std::string> email,
             std::optional<std::string> username);
void clearUser();

}  // namespace Diagnostics

}  // namespace brenlow
