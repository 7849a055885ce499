#pragma once

#include <map>
#include <string>
#include <vector>

#include <QTcpServer>
#include <QTcpSocket>

#include <nlohmann/json.hpp>

namespace brenlow::testing {

/// An HTTP ingest endpoint on 127.0.0.1 (a port the kernel picks) that records each request and answers with
/// the next status of its script (200 once the script is used up).
class LoopbackIngestServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;  // lower-case names
        std::string body;
        nlohmann::json json() const { return nlohmann::json::parse(body); }
    };

    LoopbackIngestServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    if (auto request = parse(*buffer)) {
                        requests.push_back(*request);
                        const int status = script.empty() ? 200 : script.front();
                        if (!script.empty()) script.erase(script.begin());
                        socket->write(QByteArray("HTTP/1.1 ") + QByteArray::number(status) +
                                      " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                        socket->disconnectFromHost();
                    }
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    std::string url(const std::string& path = "/batch") const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }

    std::vector<int> script;
    std::vector<Request> requests;
    int connections = 0;

private:
    static std::optional<Request> parse(const QByteArray& data) {
        const int end = data.indexOf("\r\n\r\n");
        if (end < 0) return std::nullopt;
        Request request;
        const auto lines = data.left(end).split('\n');
        const auto first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0).toStdString();
        request.path = first.value(1).toStdString();
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon < 0) continue;
            request.headers[lines[i].left(colon).trimmed().toLower().toStdString()] =
                lines[i].mid(colon + 1).trimmed().toStdString();
        }
        const size_t length = std::stoul(request.headers.count("content-length") ? request.headers["content-length"]
                                                                                 : std::string("0"));
        if (static_cast<size_t>(data.size() - end - 4) < length) return std::nullopt;
        request.body = data.mid(end + 4, static_cast<int>(length)).toStdString();
        return request;
    }

    QTcpServer server_;
};

}  // namespace brenlow::testing
