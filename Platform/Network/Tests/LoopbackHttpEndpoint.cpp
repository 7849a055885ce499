/*
 * Serves HTTP on the loopback address from Qt's event loop. The constructor gives each accepted
 * socket its own buffer; every arrival of bytes runs read() over that buffer again, and once the
 * result is no longer incomplete the handler's answer, or a 400, goes through encode() back to the
 * socket. read() and encode() use no sockets or member state, so they can be checked on plain
 * bytes. Nothing is accepted or answered unless the event loop runs, so ensureCoreApplication()
 * comes first.
 */
#include "Platform/Network/Tests/LoopbackHttpEndpoint.hpp"

#include <charconv>
#include <memory>

#include <QCoreApplication>
#include <QTcpSocket>

namespace platform::testing {
namespace {

QByteArray reasonPhrase(int status) {
    if (status >= 200 && status < 300) return "OK";
    if (status >= 400 && status < 500) return "Client Error";
    if (status >= 500) return "Server Error";
    return "Other";
}

}  // namespace

void ensureCoreApplication() {
    // QCoreApplication keeps referring to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

LoopbackHttpEndpoint::LoopbackHttpEndpoint(Handler handler, quint16 port) : handler_(std::move(handler)) {
    listening_ = server_.listen(QHostAddress::LocalHost, port);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            if (connected_) connected_();
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                // TCP may deliver a request in fragments of any size, so the buffer is read again
                // from its start each time.
                buffer->append(socket->readAll());
                const Reading reading = read(*buffer);
                if (reading.state == Reading::State::incomplete) return;
                // Also drops bytes past the body. Without this, a silent answer's connection would
                // hand the same request over again when more bytes came.
                buffer->clear();
                HttpTestAnswer answer;
                if (reading.state == Reading::State::malformed) {
                    answer = {.status = 400, .body = "unreadable request", .contentType = "text/plain"};
                } else {
                    answer = handler_ ? handler_(reading.request) : HttpTestAnswer{};
                }
                if (answer.silent) return;
                if (answer.drop) {
                    socket->abort();
                    return;
                }
                socket->write(encode(answer));
                // Unlike abort(), this lets the pending answer go out before closing.
                socket->disconnectFromHost();
            });
            // Deferred, because the socket is still emitting its own signal here.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

std::string LoopbackHttpEndpoint::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
}

LoopbackHttpEndpoint::Reading LoopbackHttpEndpoint::read(const QByteArray& data) {
    Reading reading;
    const auto end = data.indexOf("\r\n\r\n");
    if (end < 0) return reading;
    HttpTestRequest& request = reading.request;
    const auto lines = data.left(end).split('\n');
    const auto first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0).toStdString();
    request.path = first.value(1).toStdString();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto colon = lines[i].indexOf(':');
        if (colon < 0) continue;
        // Lower-case keys make the content-length lookup below work for any spelling; a repeated
        // header keeps its last value.
        request.headers[lines[i].left(colon).trimmed().toLower().toStdString()] =
            lines[i].mid(colon + 1).trimmed().toStdString();
    }
    unsigned long long length = 0;
    if (const auto found = request.headers.find("content-length"); found != request.headers.end()) {
        const std::string& text = found->second;
        // The unsigned type refuses "-1", and comparing the end pointer refuses "2x", where
        // parsing stops at the x.
        const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), length);
        if (text.empty() || error != std::errc() || last != text.data() + text.size()) {
            reading.state = Reading::State::malformed;
            return reading;
        }
    }
    const auto available = static_cast<unsigned long long>(data.size() - end - 4);
    // With Content-Length 5 and "abc" received, 3 < 5 leaves the state incomplete.
    if (available < length) return reading;
    request.body = data.mid(end + 4, static_cast<qsizetype>(length)).toStdString();
    reading.state = Reading::State::whole;
    return reading;
}

QByteArray LoopbackHttpEndpoint::encode(const HttpTestAnswer& answer) {
    if (answer.silent || answer.drop) return {};
    if (answer.raw) return QByteArray::fromStdString(*answer.raw);
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    if (!answer.contentType.empty()) bytes += "Content-Type: " + QByteArray::fromStdString(answer.contentType) + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(static_cast<qsizetype>(answer.body.size())) + "\r\n";
    bytes += "Connection: close\r\n\r\n";
    bytes += QByteArray::fromStdString(answer.body);
    return bytes;
}

}  // namespace platform::testing
