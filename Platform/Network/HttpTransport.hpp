#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// One HTTP exchange to make.
struct HttpRequest {
    std::string method = "POST";
    std::string url;
    /// Sent as given, in order; nothing else is added by us.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// How long the exchange may stay idle (no bytes either way) before it fails as timedOut.
    std::chrono::milliseconds timeout{60'000};
    /// Redirects are followed only when asked for, and never from https to http.
    bool followRedirects = false;
    /// The most bytes of the answer's body that are read: past them (or when Content-Length says more) the
    /// exchange ends at once and fails as tooLarge. None: no limit.
    std::optional<std::size_t> maximumResponseBytes;
    /// How long the whole exchange may take, however steadily the bytes come: past it the exchange ends and fails
    /// as timedOut. None: only the idle limit above.
    std::optional<std::chrono::milliseconds> deadline;

    /// The value of a header (case-insensitive name), or none.
    std::optional<std::string> header(const std::string& name) const;
    /// Replaces every header of that name (case-insensitive) by one with this value.
    void setHeader(const std::string& name, std::string value);
};

/// What came back. `status` is none when the answer was not an HTTP response.
struct HttpResponse {
    std::optional<int> status;
    std::string body;
};

enum class HttpTransportErrorCode { invalidAddress, connectionFailed, timedOut, tooLarge, failed };

/// The exchange did not complete: no connection, idle too long or past its deadline, an answer larger than the
/// request allows, or another network failure.
class HttpTransportError : public std::runtime_error {
public:
    HttpTransportError(HttpTransportErrorCode code, const std::string& description)
        : std::runtime_error(description), code_(code) {}
    HttpTransportErrorCode code() const { return code_; }

private:
    HttpTransportErrorCode code_;
};

/// Sends HTTP requests without blocking. send() is called on the GUI thread and `done` runs there later (never
/// inline; at once only once the application is gone), with the response or, when the exchange failed, an
/// HttpTransportError.
class HttpTransport {
public:
    using Completion = std::function<void(std::optional<HttpResponse> response, std::exception_ptr error)>;

    virtual ~HttpTransport() = default;
    virtual void send(HttpRequest request, Completion done) = 0;

    /// The process's transport over QtNetwork (made on first use, on the GUI thread). Tests replace it.
    static std::shared_ptr<HttpTransport> shared();
    /// Replaces the shared transport; nullptr goes back to the QtNetwork one.
    static void setShared(std::shared_ptr<HttpTransport> transport);
};

/// The QtNetwork transport. Its network objects live on the thread that makes it (the GUI thread).
class QtHttpTransport final : public HttpTransport {
public:
    QtHttpTransport();
    ~QtHttpTransport() override;
    void send(HttpRequest request, Completion done) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
