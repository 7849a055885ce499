#pragma once

#include <unistd.h>

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace platform::session::testing_support {

// A test against a private session bus of its own (dbus-daemon), never the user's. Skipped where dbus-daemon
// is not installed.
class PrivateSessionBusTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    void SetUp() override {
        using namespace std::chrono_literals;
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed (package dbus): no private bus to test on";
        bus.setProgram(daemon);
        bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        bus.start();
        ASSERT_TRUE(bus.waitForStarted(60000)) << "dbus-daemon did not start";
        // The address is the first line it prints; a loaded machine may take a while.
        ASSERT_TRUE(waitFor([&] { return bus.canReadLine(); }, 60s)) << "dbus-daemon printed no address";
        address = QString::fromUtf8(bus.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }

    void TearDown() override {
        for (const QString& name : connectionNames) QDBusConnection::disconnectFromBus(name);
        if (bus.state() != QProcess::NotRunning) {
            bus.terminate();
            if (!bus.waitForFinished(30000)) bus.kill();
            bus.waitForFinished(30000);
        }
    }

    // A connection of its own (its own unique name on the bus), as another program would have.
    QDBusConnection connect(const QString& name) {
        const QString full = name + QString::number(::getpid());
        connectionNames << full;
        return QDBusConnection::connectToBus(address, full);
    }

    // Runs the event loop until the condition holds; false when it did not within the patience.
    static bool waitFor(const std::function<bool()>& condition,
                        std::chrono::seconds patience = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    QProcess bus;
    QString address;
    QStringList connectionNames;
};

}  // namespace platform::session::testing_support
