#pragma once

#include <string>
#include <vector>

#include "Platform/Network/Tests/LoopbackHttpEndpoint.hpp"

namespace platform::testing {

/// An HTTP server on 127.0.0.1 for tests: it records each request and plays the next reply of its script (200
/// with an empty body once the script is used up). Runs on the test's event loop.
class LoopbackHttpServer {
public:
    using Request = HttpTestRequest;
    using Reply = HttpTestAnswer;

    /// Port 0: one the kernel picks.
    explicit LoopbackHttpServer(quint16 port = 0)
        : endpoint_(
              [this](const Request& request) {
                  requests.push_back(request);
                  if (script.empty()) return Reply{};
                  Reply reply = script.front();
                  script.erase(script.begin());
                  return reply;
              },
              port) {}

    bool listening() const { return endpoint_.listening(); }
    quint16 port() const { return endpoint_.port(); }
    std::string url(const std::string& path = "") const { return endpoint_.url(path); }

    std::vector<Reply> script;
    std::vector<Request> requests;

private:
    LoopbackHttpEndpoint endpoint_;
};

}  // namespace platform::testing
