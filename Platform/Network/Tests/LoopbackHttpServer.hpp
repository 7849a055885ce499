#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QTcpServer>
#include <QTcpSocket>

namespace platform::testing {

/// An HTTP server on 127.0.0.1 for tests: it records each request and plays the next reply of its script (200
/// with an empty body once the script is used up). Runs on the test's event loop.
class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;  // lower-case names
        std::string body;
        std::string header(const std::string& name) const {
            const auto found = headers.find(name);
            return found == headers.end() ? std::string() : found->second;
        }
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        /// Sent instead of a response built from the fields above (to send something that is not HTTP).
        std::optional<std::string> raw;
        /// Never answers and keeps the connection open.
        bool silent = false;
        /// Closes the connection without answering.
        bool drop = false;
    };

    /// Port 0: one the kernel picks.
    explicit LoopbackHttpServer(quint16 port = 0) {
        listening_ = server_.listen(QHostAddress::LocalHost, port);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    auto request = parse(*buffer);
                    if (!request) return;
                    buffer->clear();
                    requests.push_back(*request);
                    Reply reply = script.empty() ? Reply{} : script.front();
                    if (!script.empty()) script.erase(script.begin());
                    if (reply.silent) return;
                    if (reply.drop) {
                        socket->abort();
                        return;
                    }
                    if (reply.raw) {
                        socket->write(QByteArray::fromStdString(*reply.raw));
                    } else {
                        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Reply\r\n";
                        head += "Content-Type: " + QByteArray::fromStdString(reply.contentType) + "\r\n";
                        head += "Content-Length: " + QByteArray::number(static_cast<qsizetype>(reply.body.size()));
                        head += "\r\nConnection: close\r\n\r\n";
                        socket->write(head + QByteArray::fromStdString(reply.body));
                    }
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool listening() const { return listening_; }
    quint16 port() const { return server_.serverPort(); }
    std::string url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }

    std::vector<Reply> script;
    std::vector<Request> requests;

private:
    static std::optional<Request> parse(const QByteArray& data) {
        const auto end = data.indexOf("\r\n\r\n");
        if (end < 0) return std::nullopt;
        Request request;
        const auto lines = data.left(end).split('\n');
        const auto first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0).toStdString();
        request.path = first.value(1).toStdString();
        for (int i = 1; i < lines.size(); ++i) {
            const auto colon = lines[i].indexOf(':');
            if (colon < 0) continue;
            request.headers[lines[i].left(colon).trimmed().toLower().toStdString()] =
                lines[i].mid(colon + 1).trimmed().toStdString();
        }
        const auto length = request.headers.count("content-length")
                                ? std::stoull(request.headers["content-length"])
                                : 0ull;
        if (static_cast<unsigned long long>(data.size() - end - 4) < length) return std::nullopt;
        request.body = data.mid(end + 4, static_cast<qsizetype>(length)).toStdString();
        return request;
    }

    QTcpServer server_;
    bool listening_ = false;
};

}  // namespace platform::testing
