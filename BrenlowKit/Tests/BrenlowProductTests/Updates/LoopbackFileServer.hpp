#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QTcpServer>
#include <QTcpSocket>

namespace brenlow::testing {

/// An HTTP server on 127.0.0.1 (a port the kernel picks) that answers GET requests from a table of paths, and
/// 404 for the rest. It records the paths asked for.
class LoopbackFileServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
    };

    LoopbackFileServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    const int end = buffer->indexOf("\r\n\r\n");
                    if (end < 0) return;
                    const auto words = buffer->left(buffer->indexOf("\r\n")).split(' ');
                    const std::string path = words.value(1).toStdString();
                    requests.push_back(path);
                    const auto found = files.find(path);
                    const Answer answer = found == files.end() ? Answer{404, "not here"} : found->second;
                    socket->write(QByteArray("HTTP/1.1 ") + QByteArray::number(answer.status) +
                                  " X\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                  QByteArray::number(static_cast<qsizetype>(answer.body.size())) +
                                  "\r\nConnection: close\r\n\r\n");
                    socket->write(answer.body.data(), static_cast<qint64>(answer.body.size()));
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }

    std::map<std::string, Answer> files;
    std::vector<std::string> requests;

private:
    QTcpServer server_;
};

}  // namespace brenlow::testing
