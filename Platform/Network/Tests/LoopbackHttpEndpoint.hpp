#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QByteArray>
#include <QTcpServer>

namespace platform::testing {

/// Makes the process's QCoreApplication unless one runs: the servers, and the clients tested against them, run
/// on its event loop.
void ensureCoreApplication();

/// A request as a loopback test server read it.
struct HttpTestRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
    std::string header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

/// What a loopback test server does with a request.
struct HttpTestAnswer {
    int status = 200;
    std::string body;
    /// Empty: no Content-Type header.
    std::string contentType = "application/json";
    /// Sent instead of a response built from the fields above (to send something that is not HTTP).
    std::optional<std::string> raw;
    /// Never answers and keeps the connection open.
    bool silent = false;
    /// Closes the connection without answering.
    bool drop = false;
};

/// An HTTP server on 127.0.0.1 for tests, on the test's event loop. It reads each request whole (its head and a
/// body of its Content-Length, however the bytes arrive), hands it to the handler and sends the handler's answer
/// on a connection that then closes. A request whose Content-Length is not a number is answered 400 without
/// reaching the handler. What a server records or answers is the handler's business.
class LoopbackHttpEndpoint {
public:
    using Handler = std::function<HttpTestAnswer(const HttpTestRequest&)>;

    /// Port 0: one the kernel picks.
    explicit LoopbackHttpEndpoint(Handler handler, quint16 port = 0);
    LoopbackHttpEndpoint(const LoopbackHttpEndpoint&) = delete;
    LoopbackHttpEndpoint& operator=(const LoopbackHttpEndpoint&) = delete;

    bool listening() const { return listening_; }
    quint16 port() const { return server_.serverPort(); }
    std::string url(const std::string& path) const;
    /// Called as each connection is accepted, before any of its requests.
    void setConnectionObserver(std::function<void()> observer) { connected_ = std::move(observer); }

    /// One request read from the start of `data`.
    struct Reading {
        enum class State { incomplete, malformed, whole } state = State::incomplete;
        HttpTestRequest request;
    };
    static Reading read(const QByteArray& data);
    /// The bytes that carry `answer` (nothing for a silent or dropped one).
    static QByteArray encode(const HttpTestAnswer& answer);

private:
    Handler handler_;
    QTcpServer server_;
    bool listening_ = false;
    std::function<void()> connected_;
};

}  // namespace platform::testing
