#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Network/Tests/LoopbackHttpEndpoint.hpp"

namespace brenlow::testing {

/// An HTTP ingest endpoint on 127.0.0.1 (a port the kernel picks) that records each request and answers with
/// the next status of its script (200 once the script is used up), with an empty body.
class LoopbackIngestServer {
public:
    struct Request : platform::testing::HttpTestRequest {
        nlohmann::json json() const { return nlohmann::json::parse(body); }
    };

    LoopbackIngestServer()
        : endpoint_([this](const platform::testing::HttpTestRequest& request) {
              requests.push_back(Request{request});
              const int status = script.empty() ? 200 : script.front();
              if (!script.empty()) script.erase(script.begin());
              return platform::testing::HttpTestAnswer{.status = status, .contentType = ""};
          }) {
        endpoint_.setConnectionObserver([this] { ++connections; });
    }

    std::string url(const std::string& path = "/batch") const { return endpoint_.url(path); }

    std::vector<int> script;
    std::vector<Request> requests;
    int connections = 0;

private:
    platform::testing::LoopbackHttpEndpoint endpoint_;
};

}  // namespace brenlow::testing
