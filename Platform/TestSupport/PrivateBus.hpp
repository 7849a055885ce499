#pragma once

#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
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
        : name(QStringLiteral("private-bus-%1").arg(++count())),
          // An abstract socket, named for this process and bus: no file to leave behind when the test ends.
          server(QStringLiteral("unix:abstract=korvel-test-%1-%2").arg(::getpid()).arg(name)),
          client(QStringLiteral("none")) {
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

    const QString name;  // each connection its own, so that two buses can be open at once
    QDBusServer server;
    QDBusConnection client;
    std::optional<QDBusConnection> served;

private:
    static int& count() {
        static int made = 0;
        return made;
    }
};

}  // namespace korvel::testsupport
