#include "Platform/Network/HttpTransport.hpp"

#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Network/Tests/LoopbackHttpServer.hpp"

namespace platform {
namespace {

using testing::LoopbackHttpServer;
using namespace std::chrono_literals;

struct Outcome {
    bool done = false;
    std::optional<HttpResponse> response;
    std::exception_ptr error;

    HttpTransportErrorCode errorCode() const {
        try {
            std::rethrow_exception(error);
        } catch (const HttpTransportError& failure) {
            return failure.code();
        }
    }
};

class HttpTransportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }

    Outcome exchange(HttpRequest request) {
        Outcome outcome;
        bool inline_ = true;
        transport.send(std::move(request), [&](std::optional<HttpResponse> response, std::exception_ptr error) {
            EXPECT_FALSE(inline_) << "the completion must come later, from the event loop";
            outcome = {true, std::move(response), error};
        });
        inline_ = false;
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.done; }, 20000));
        return outcome;
    }

    QtHttpTransport transport;
    LoopbackHttpServer server;
};

TEST_F(HttpTransportTest, SendsExactlyTheGivenHeadersAndBody) {
    server.script = {{.status = 201, .body = "{\"ok\":true}"}};
    HttpRequest request;
    request.url = server.url("/fn");
    request.headers = {{"Content-Type", "application/json"}};
    request.body = "{\"a\":1}";
    const auto outcome = exchange(request);
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->status, 201);
    EXPECT_EQ(outcome.response->body, "{\"ok\":true}");
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(server.requests[0].path, "/fn");
    EXPECT_EQ(server.requests[0].header("content-type"), "application/json");
    EXPECT_EQ(server.requests[0].body, "{\"a\":1}");
}

TEST_F(HttpTransportTest, AnErrorStatusIsAResponseWithItsBody) {
    for (const int status : {300, 404, 500, 503}) {
        server.script = {{.status = status, .body = "oops"}};
        HttpRequest request;
        request.url = server.url("/x");
        const auto outcome = exchange(request);
        ASSERT_TRUE(outcome.response) << status;
        EXPECT_EQ(outcome.response->status, status);
        EXPECT_EQ(outcome.response->body, "oops");
        EXPECT_FALSE(outcome.error);
    }
    // An informational status carries no body.
    server.script = {{.status = 199}};
    HttpRequest request;
    request.url = server.url("/x");
    const auto outcome = exchange(request);
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->status, 199);
}

TEST_F(HttpTransportTest, FailuresArriveAsTransportErrors) {
    HttpRequest refused;
    {
        LoopbackHttpServer closed;
        refused.url = closed.url("/x");
    }
    auto outcome = exchange(refused);
    EXPECT_FALSE(outcome.response);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.errorCode(), HttpTransportErrorCode::connectionFailed);

    server.script = {{.silent = true}};
    HttpRequest idle;
    idle.url = server.url("/slow");
    idle.timeout = 200ms;
    outcome = exchange(idle);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.errorCode(), HttpTransportErrorCode::timedOut);

    HttpRequest nowhere;
    nowhere.url = "file:///etc/passwd";
    outcome = exchange(nowhere);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.errorCode(), HttpTransportErrorCode::invalidAddress);
}

TEST(HttpRequestTest, SetHeaderReplacesEveryCaseOfTheName) {
    HttpRequest request;
    request.headers = {{"content-type", "a"}, {"X-Other", "b"}, {"Content-Type", "c"}};
    request.setHeader("Content-Type", "multipart/form-data");
    EXPECT_EQ(request.headers, (std::vector<std::pair<std::string, std::string>>{
                                   {"X-Other", "b"}, {"Content-Type", "multipart/form-data"}}));
    EXPECT_EQ(request.header("CONTENT-TYPE"), "multipart/form-data");
    EXPECT_EQ(request.header("Accept"), std::nullopt);
}

}  // namespace
}  // namespace platform
