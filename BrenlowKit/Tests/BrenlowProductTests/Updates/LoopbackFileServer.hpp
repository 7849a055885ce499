#pragma once

#include <map>
#include <string>
#include <vector>

#include "Platform/Network/Tests/LoopbackHttpEndpoint.hpp"

namespace brenlow::testing {

/// An HTTP server on 127.0.0.1 (a port the kernel picks) that answers requests from a table of paths, and 404
/// for the rest. It records the paths asked for.
class LoopbackFileServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
    };

    LoopbackFileServer()
        : endpoint_([this](const platform::testing::HttpTestRequest& request) {
              requests.push_back(request.path);
              const auto found = files.find(request.path);
              const Answer answer = found == files.end() ? Answer{404, "not here"} : found->second;
              return platform::testing::HttpTestAnswer{
                  .status = answer.status, .body = answer.body, .contentType = "application/octet-stream"};
          }) {}

    std::string url(const std::string& path) const { return endpoint_.url(path); }

    std::map<std::string, Answer> files;
    std::vector<std::string> requests;

private:
    platform::testing::LoopbackHttpEndpoint endpoint_;
};

}  // namespace brenlow::testing
