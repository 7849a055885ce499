/*
 * Tests the endpoint in two layers. read() and encode() are checked as plain functions on tables
 * of bytes, and the fixture then runs a live endpoint and a client socket on one thread. Because
 * both share that thread's event loop, exchange() has to keep the loop turning while it waits for
 * the reply. The endpoint's handler records what it gets in the fixture, so tests can tell what
 * reached it and what was refused earlier.
 */
#include "Platform/Network/Tests/LoopbackHttpEndpoint.hpp"

#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace platform::testing {
namespace {

using State = LoopbackHttpEndpoint::Reading::State;

TEST(LoopbackHttpEndpointReadTest, ARequestIsReadOnceItsHeadAndBodyAreWhole) {
    struct Case {
        const char* name;
        QByteArray data;
        State state;
        std::string body;
    };
    // The malformed rows expect no body, since read() returns before it cuts one out. In "bytes
    // past the body" a length of 2 takes "ab" from "abcde" and ignores the rest.
    const Case cases[] = {
        {"head not ended", "GET /a HTTP/1.1\r\nHost: x\r\n", State::incomplete, ""},
        {"no body", "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", State::whole, ""},
        {"body short", "POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nabc", State::incomplete, ""},
        {"body whole", "POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nabcde", State::whole, "abcde"},
        {"bytes past the body", "POST /a HTTP/1.1\r\nContent-Length: 2\r\n\r\nabcde", State::whole, "ab"},
        {"length not a number", "POST /a HTTP/1.1\r\nContent-Length: lots\r\n\r\n", State::malformed, ""},
        {"length negative", "POST /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n", State::malformed, ""},
        {"length with a tail", "POST /a HTTP/1.1\r\nContent-Length: 2x\r\n\r\nab", State::malformed, ""},
        {"length empty", "POST /a HTTP/1.1\r\nContent-Length:\r\n\r\n", State::malformed, ""},
        {"length too large", "POST /a HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", State::malformed,
         ""},
    };
    for (const auto& c : cases) {
        const auto reading = LoopbackHttpEndpoint::read(c.data);
        EXPECT_EQ(reading.state, c.state) << c.name;
        EXPECT_EQ(reading.request.body, c.body) << c.name;
    }
}

TEST(LoopbackHttpEndpointReadTest, TheRequestLineAndHeadersAreKept) {
    const auto reading = LoopbackHttpEndpoint::read(
        "PUT /items/7?x=1 HTTP/1.1\r\nX-Token:  abc \r\ncontent-TYPE: text/plain\r\nno colon here\r\n\r\n");
    ASSERT_EQ(reading.state, State::whole);
    EXPECT_EQ(reading.request.method, "PUT");
    EXPECT_EQ(reading.request.path, "/items/7?x=1");
    // Comparing the whole map also proves that the line without a colon left no entry behind.
    EXPECT_EQ(reading.request.headers,
              (std::map<std::string, std::string>{{"x-token", "abc"}, {"content-type", "text/plain"}}));
    EXPECT_EQ(reading.request.header("content-type"), "text/plain");
    EXPECT_EQ(reading.request.header("accept"), "");
}

TEST(LoopbackHttpEndpointEncodeTest, AnAnswerIsSentAsItsHandlerGaveIt) {
    struct Case {
        const char* name;
        HttpTestAnswer answer;
        QByteArray bytes;
    };
    // Members a row doesn't name keep their defaults, which is where the JSON content type of the
    // first row comes from.
    const Case cases[] = {
        {"json by default", {.status = 201, .body = "{}"},
         "HTTP/1.1 201 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}"},
        {"no content type", {.status = 503, .contentType = ""},
         "HTTP/1.1 503 Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"raw", {.status = 200, .body = "ignored", .raw = "not http"}, "not http"},
        {"silent", {.body = "x", .silent = true}, ""},
        {"dropped", {.body = "x", .drop = true}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LoopbackHttpEndpoint::encode(c.answer), c.bytes) << c.name;
}

class LoopbackHttpEndpointTest : public ::testing::Test {
protected:
    // Runs before the first fixture is built, so the application exists by the time the endpoint
    // member starts listening.
    static void SetUpTestSuite() { ensureCoreApplication(); }

    // Sends `pieces` one after the other on a new connection and returns all that comes back until it closes.
    QByteArray exchange(const std::vector<QByteArray>& pieces) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, endpoint.port());
        // The kernel completes the connection from its listen queue, so this succeeds before the
        // server has had a turn to accept it.
        EXPECT_TRUE(socket.waitForConnected(20000));
        for (const auto& piece : pieces) {
            socket.write(piece);
            socket.flush();
            QTest::qWait(0);  // lets the server read what has come so far
        }
        QByteArray received;
        // qWaitFor() processes events between checks. A plain blocking wait on the socket would
        // starve the server on this same thread, and no answer would come.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                received += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            20000));
        // Takes whatever is still buffered once the wait ends.
        return received + socket.readAll();
    }

    // Declared before the endpoint, whose handler writes to it: members are destroyed in reverse
    // order, so the endpoint goes first.
    std::vector<HttpTestRequest> handled;
    int connected = 0;
    LoopbackHttpEndpoint endpoint{[this](const HttpTestRequest& request) {
        handled.push_back(request);
        return HttpTestAnswer{.status = 202, .body = "got " + request.body, .contentType = "text/plain"};
    }};
};

TEST_F(LoopbackHttpEndpointTest, ARequestInPiecesReachesTheHandlerOnceAndItsAnswerComesBack) {
    ASSERT_TRUE(endpoint.listening());
    endpoint.setConnectionObserver([this] { ++connected; });
    // The cuts fall inside a header name and inside the body. After the first piece there is no
    // blank line, after the second 3 of 6 body bytes are there, and the third completes the
    // request.
    const QByteArray answer = exchange({"POST /in HTTP/1.1\r\nContent-Le", "ngth: 6\r\n\r\nabc", "def"});
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 202 OK\r\n")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith("\r\n\r\ngot abcdef")) << answer.toStdString();
    // The buffer may be read up to three times, but the handler runs for the whole request alone.
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].path, "/in");
    EXPECT_EQ(handled[0].body, "abcdef");
    EXPECT_EQ(connected, 1);
}

TEST_F(LoopbackHttpEndpointTest, AnUnreadableLengthIsAnswered400WithoutTheHandler) {
    const QByteArray answer = exchange({"POST /in HTTP/1.1\r\nContent-Length: ten\r\n\r\n"});
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 ")) << answer.toStdString();
    EXPECT_TRUE(handled.empty());
    // The server still serves the next connection.
    EXPECT_TRUE(exchange({"GET /next HTTP/1.1\r\n\r\n"}).startsWith("HTTP/1.1 202 "));
    // The refused request left no record, so this one is the first. It has no Content-Length,
    // which counts as 0, so its head alone makes it whole.
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].path, "/next");
}

}  // namespace
}  // namespace platform::testing
