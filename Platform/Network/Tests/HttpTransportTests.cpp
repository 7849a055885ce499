/*
 * Runs the real transport against servers on the loopback interface, in the same thread as the
 * test. The fixture's exchange sends one request and spins the event loop until the completion
 * arrives, which lets client and server take turns. The tests then look at the response or the
 * error, and at what the server recorded. They cover plain exchanges, error statuses, refused,
 * idle and invalid targets, the size limit and the deadline; the last test needs no network.
 */
#include "Platform/Network/HttpTransport.hpp"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "Platform/Network/Tests/LoopbackHttpServer.hpp"

namespace platform {
namespace {

using testing::LoopbackHttpServer;
using namespace std::chrono_literals;

// Holds what the completion delivered; done tells an exchange that ended from one still running.
struct Outcome {
    bool done = false;
    std::optional<HttpResponse> response;
    std::exception_ptr error;

    // Needs a non-null error, since rethrowing a null exception_ptr is undefined; the tests assert
    // that first. An exception of another type passes through and fails the test.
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
    // Runs before the first fixture is built and so before its transport member, which looks for
    // the application when it is constructed.
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }

    Outcome exchange(HttpRequest request) {
        Outcome outcome;
        // True for as long as send is on the stack, so a completion called from within send is
        // caught by the expectation in the callback.
        bool inline_ = true;
        transport.send(std::move(request), [&](std::optional<HttpResponse> response, std::exception_ptr error) {
            EXPECT_FALSE(inline_) << "the completion must come later, from the event loop";
            outcome = {true, std::move(response), error};
        });
        inline_ = false;
        // Waiting this way processes events, without which neither the transport nor the server
        // would make progress. The 20 seconds are a ceiling far above the 200 ms and 300 ms limits
        // set by the tests below.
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
    // An assertion and not an expectation, because the lines after it dereference the response.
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
    // QtNetwork flags 404, 500 and 503 as errors of the reply, so these show that the status is
    // looked at first. 300 arrives as it is because redirects are not followed by default.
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
    // The inner server lives just long enough to supply a port. After its scope nobody listens
    // there, so the connection is refused.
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
    // No deadline is set, so the idle limit has to end this one: QtNetwork cancels the reply, and
    // codeOf turns the cancellation into timedOut.
    idle.timeout = 200ms;
    outcome = exchange(idle);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.errorCode(), HttpTransportErrorCode::timedOut);

    HttpRequest nowhere;
    // A well-formed address, refused for its scheme before any network access.
    nowhere.url = "file:///etc/passwd";
    outcome = exchange(nowhere);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.errorCode(), HttpTransportErrorCode::invalidAddress);
}

// An answer larger than the request allows is not read whole: the exchange fails as tooLarge, whether the size is
// announced (Content-Length) or only seen as the bytes come (no length, the connection closes at the end).
TEST_F(HttpTransportTest, AnAnswerLargerThanAllowedFailsWithoutBeingReadWhole) {
    // 3145728 bytes, three times the limit of 1048576 set in the loop.
    const std::string big(3 << 20, 'x');
    // Has no Content-Length, so the client cannot know the size ahead and has to count the bytes
    // received; closing the connection marks the end.
    const std::string head = "HTTP/1.1 500 Internal Server Error\r\nConnection: close\r\n";
    struct Case {
        const char* name;
        testing::HttpTestAnswer answer;
        bool fails;
    };
    const Case cases[] = {
        {"announced", {.status = 200, .body = big}, true},
        {"an error page", {.status = 500, .body = big}, true},
        {"without a length", {.raw = head + "\r\n" + big}, true},
        {"at the limit", {.status = 200, .body = std::string(1 << 20, 'y')}, false},
    };
    for (const Case& c : cases) {
        server.script = {c.answer, c.answer};
        HttpRequest request;
        request.url = server.url("/big");
        // The case at the limit has exactly this many bytes and must pass, which pins the
        // comparison as "not more than" and not "less than".
        request.maximumResponseBytes = 1 << 20;
        const auto outcome = exchange(request);
        if (!c.fails) {
            ASSERT_TRUE(outcome.response) << c.name;
            EXPECT_EQ(outcome.response->body.size(), std::size_t(1) << 20) << c.name;
            continue;
        }
        EXPECT_FALSE(outcome.response) << c.name;
        // The 200 and 500 cases also show that a status already received does not turn an aborted
        // exchange into a response.
        ASSERT_TRUE(outcome.error) << c.name;
        EXPECT_EQ(outcome.errorCode(), HttpTransportErrorCode::tooLarge) << c.name;
    }
}

// A server that keeps the exchange alive with a byte now and then is ended by the whole exchange's deadline, though
// the idle limit is never reached. The server never finishes, so only the deadline can end the exchange.
TEST_F(HttpTransportTest, TheDeadlineEndsAnAnswerThatTricklesForEver) {
    QTcpServer trickling;
    ASSERT_TRUE(trickling.listen(QHostAddress::LocalHost));
    std::vector<QTcpSocket*> peers;
    QObject::connect(&trickling, &QTcpServer::newConnection, [&] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* peer = trickling.nextPendingConnection()) {
            peers.push_back(peer);
            // Promises 1000000 bytes. At one byte every 20 ms that would take 20000 seconds, while
            // about 15 bytes fit in before the deadline of 300 ms.
            peer->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
        }
    });
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
        for (QTcpSocket* peer : peers)
            if (peer->state() == QAbstractSocket::ConnectedState) peer->write("x");
    });
    drip.start(20);
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(trickling.serverPort()) + "/slow";
    // Gaps of 20 ms stay far below this idle limit, so a timedOut result must come from the
    // deadline.
    request.timeout = 60s;
    request.deadline = 300ms;
    const auto outcome = exchange(request);
    EXPECT_FALSE(outcome.response);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.errorCode(), HttpTransportErrorCode::timedOut);
}

TEST(HttpRequestTest, SetHeaderReplacesEveryCaseOfTheName) {
    HttpRequest request;
    // Two spellings of one name stand around another header: both have to go, the other has to
    // stay, and the new entry comes last.
    request.headers = {{"content-type", "a"}, {"X-Other", "b"}, {"Content-Type", "c"}};
    request.setHeader("Content-Type", "multipart/form-data");
    EXPECT_EQ(request.headers, (std::vector<std::pair<std::string, std::string>>{
                                   {"X-Other", "b"}, {"Content-Type", "multipart/form-data"}}));
    // A third spelling, to show that the lookup ignores case as well.
    EXPECT_EQ(request.header("CONTENT-TYPE"), "multipart/form-data");
    EXPECT_EQ(request.header("Accept"), std::nullopt);
}

}  // namespace
}  // namespace platform
