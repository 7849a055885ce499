#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QVariantList>

namespace korvel::testsupport {

/// A desktop service at the far end of a private bus: it takes every call and answers only when told to (a service
/// that the bus is still starting), or refuses every call at once (no such service).
class FakeBusService final : public QDBusVirtualObject {
public:
    explicit FakeBusService(bool refuses) : refuses_(refuses) {}

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (refuses_) {
            connection.send(message.createErrorReply(QDBusError::ServiceUnknown, QStringLiteral("not running")));
            return true;
        }
        calls.push_back(message);
        message.setDelayedReply(true);
        pending.push_back([message, connection](const QVariantList& arguments) {
            connection.send(message.createReply(arguments));
        });
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    /// Answers the `index`th call taken with `arguments`.
    void answer(std::size_t index, const QVariantList& arguments = {}) { pending.at(index)(arguments); }

    std::vector<QDBusMessage> calls;

private:
    bool refuses_;
    std::vector<std::function<void(const QVariantList&)>> pending;
};

/// A connection to a peer over a private bus address, whose end serves `service` at `path`. The far end is served
/// by this thread's loop: a call that waited for its answer on this thread would time out unanswered.
struct PrivateBus {
    PrivateBus(FakeBusService& service, const QString& path)
        : server(QStringLiteral("unix:tmpdir=") + folder.path()), client(QStringLiteral("none")),
          name(QStringLiteral("private-bus-%1").arg(++count())) {
        QObject::connect(&server, &QDBusServer::newConnection, [this, &service, path](const QDBusConnection& peer) {
            served = peer;
            served->registerVirtualObject(path, &service);
        });
        client = QDBusConnection::connectToPeer(server.address(), name);
        runUntil([this] { return served.has_value(); });
    }
    ~PrivateBus() {
        QDBusConnection::disconnectFromPeer(name);
        if (served) QDBusConnection::disconnectFromPeer(served->name());
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    static void runFor(int milliseconds) {
        const QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    static void runUntil(const std::function<bool()>& done) {
        const QDeadlineTimer deadline(8000);
        while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    /// The folder of the server's socket. Qt unlinks the socket on its bus thread after the server is gone, so the
    /// folder waits for that (briefly) before it is removed; removed at once, it was left behind, empty.
    struct SocketFolder {
        QTemporaryDir dir;
        QString path() const { return dir.path(); }
        ~SocketFolder() {
            const QDeadlineTimer deadline(5000);
            std::error_code error;
            while (!std::filesystem::is_empty(dir.path().toStdString(), error) && !error && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    } folder;  // before the server, so it goes after it
    QDBusServer server;
    QDBusConnection client;
    std::optional<QDBusConnection> served;

private:
    static int& count() {
        static int made = 0;
        return made;
    }
    const QString name;  // each connection its own, so that two buses can be open at once
};

}  // namespace korvel::testsupport
