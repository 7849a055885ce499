/*
 * Follows desktop events from the monitor that receives them to the shared publishers that pass
 * them on, and checks how the monitor finds its sources on D-Bus. The first test calls the
 * monitor's handlers directly, with no bus involved. The others give it a connection that leads
 * nowhere or a private bus with a fake login service, whose answers come only when the test sends
 * them. Both ends of that bus depend on the event loop being run, so the tests alternate between
 * running it and checking.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QGuiApplication>

#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

#include "BrenlowCore/Utility/SystemEventMonitor.hpp"
#include "BrenlowCore/Utility/SystemPublisher.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"
#include "Platform/TestSupport/PrivateBus.hpp"

namespace brenlow {
namespace {

TEST(SystemPublisher, SharedPublishersCarryTheDesktopsEvents) {
    korvel::testsupport::ensureGuiApplication();

    // The same object must come back on each call, or subscribers would listen to separate
    // publishers.
    EXPECT_EQ(&SystemPublisher::screenLocked(), &SystemPublisher::screenLocked());
    std::vector<bool> first, second;
    auto a = SystemPublisher::screenLocked().sink([&](const bool& locked) { first.push_back(locked); });
    auto b = SystemPublisher::screenLocked().sink([&](const bool& locked) { second.push_back(locked); });
    int wakes = 0, either = 0;
    auto c = SystemPublisher::didWake().sink([&](const platform::Void&) { ++wakes; });
    auto d = SystemPublisher::screenParametersChangedOrWoke().sink([&](const platform::Void&) { ++either; });

    // The handlers deliver before they return: the results are checked below without running an
    // event loop.
    auto& monitor = SystemEventMonitor::shared();
    monitor.sessionLocked();
    monitor.sessionUnlocked();
    // An active screen saver is reported as locked, which gives the third value, true, after the
    // lock and unlock.
    monitor.screenSaverActiveChanged(true);
    monitor.prepareForSleep(true);   // going to sleep: not a wake
    monitor.prepareForSleep(false);
    monitor.screensChanged();
    EXPECT_EQ(first, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(second, first);
    EXPECT_EQ(wakes, 1);
    // One for the wake and one for the changed screens; going to sleep adds nothing.
    EXPECT_EQ(either, 2);
}

// Without a system bus nothing reports a wake; that is said once, however often it is tried.
TEST(SystemEventMonitorSleep, WithoutASystemBusNoWakeIsWatchedAndTheLogSaysSoOnce) {
    korvel::testsupport::ensureGuiApplication();
    auto log = std::make_shared<platform::MemoryLogSink>();
    platform::UnifiedLog::setSinks({log});
    // No socket exists at this path, so the connection is made but not connected. It has a name of
    // its own, under which it is released at the end.
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/system_bus"), QStringLiteral("nosystem"));
    QObject receiver;
    EXPECT_FALSE(SystemEventMonitor::watchSleep(none, &receiver, SLOT(deleteLater())));
    EXPECT_FALSE(SystemEventMonitor::watchSleep(none, &receiver, SLOT(deleteLater())));
    // The sinks are set for the whole process, so they are reset before the assertion below, which
    // can leave the test early.
    platform::UnifiedLog::setSinks({});
    const auto records = log->records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].message.find("Waking from sleep will not be noticed: there is no system bus."), std::string::npos);
    QDBusConnection::disconnectFromBus(QStringLiteral("nosystem"));
}

// The session whose lock signals are followed is asked of logind without waiting for its answer.
TEST(SystemEventMonitorSession, AsksLogindWithoutWaitingForItsAnswer) {
    using korvel::testsupport::FakeBusService;
    using korvel::testsupport::PrivateBus;
    korvel::testsupport::ensureGuiApplication();
    FakeBusService logind(/*refuses=*/false);
    PrivateBus bus(logind, QStringLiteral("/org/freedesktop/login1"));
    ASSERT_TRUE(bus.client.isConnected());
    QObject receiver;
    std::vector<QString> found;
    SystemEventMonitor::findOwnSession(bus.client, &receiver, [&](const QString& session) { found.push_back(session); });
    // The request has been sent, but the fake service sees it only when the loop runs. An entry
    // here would mean that findOwnSession had run the loop, that is, waited.
    EXPECT_TRUE(logind.calls.empty());

    PrivateBus::runUntil([&] { return !logind.calls.empty(); });
    ASSERT_EQ(logind.calls.size(), 1u);
    EXPECT_EQ(logind.calls[0].member(), QStringLiteral("GetSessionByPID"));
    ASSERT_EQ(logind.calls[0].arguments().size(), 1);
    // The session is looked up by this process's own number, which D-Bus carries as an unsigned
    // integer.
    EXPECT_EQ(logind.calls[0].arguments().at(0).toUInt(), static_cast<uint>(::getpid()));
    EXPECT_TRUE(found.empty());

    // The reply holds an object path, as logind sends it; the callback receives its text as a
    // plain string.
    logind.answer(0, {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/_32")))});
    PrivateBus::runUntil([&] { return !found.empty(); });
    EXPECT_EQ(found, std::vector<QString>{QStringLiteral("/org/freedesktop/login1/session/_32")});
}

TEST(SystemEventMonitorSession, WhereLogindDoesNotAnswerNoSessionIsFollowed) {
    using korvel::testsupport::FakeBusService;
    using korvel::testsupport::PrivateBus;
    korvel::testsupport::ensureGuiApplication();
    FakeBusService logind(/*refuses=*/true);
    PrivateBus bus(logind, QStringLiteral("/org/freedesktop/login1"));
    QObject receiver;
    std::vector<QString> found;
    SystemEventMonitor::findOwnSession(bus.client, &receiver, [&](const QString& session) { found.push_back(session); });
    // That something does not happen cannot be waited for as a condition, so the loop runs for a
    // fixed time in which the refusal can arrive.
    PrivateBus::runFor(200);
    EXPECT_TRUE(found.empty());

    // A receiver gone before logind answered hears nothing after.
    FakeBusService slowLogind(/*refuses=*/false);
    PrivateBus slowBus(slowLogind, QStringLiteral("/org/freedesktop/login1"));
    {
        // The inner scope ends the receiver's life between request and answer. The loop runs
        // inside it until the call has reached the service, so the answer below belongs to a
        // request that was really pending.
        QObject gone;
        SystemEventMonitor::findOwnSession(slowBus.client, &gone, [&](const QString& session) { found.push_back(session); });
        PrivateBus::runUntil([&] { return !slowLogind.calls.empty(); });
    }
    ASSERT_EQ(slowLogind.calls.size(), 1u);
    slowLogind.answer(0, {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/_3")))});
    PrivateBus::runFor(200);
    // Both callbacks write to the same vector, so this covers the refused lookup as well as the
    // late answer.
    EXPECT_TRUE(found.empty());
}

}  // namespace
}  // namespace brenlow
