#include <gtest/gtest.h>

#include <memory>

#include <QDBusConnection>
#include <QGuiApplication>

#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

#include "BrenlowCore/Utility/SystemEventMonitor.hpp"
#include "BrenlowCore/Utility/SystemPublisher.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"

namespace brenlow {
namespace {

TEST(SystemPublisher, SharedPublishersCarryTheDesktopsEvents) {
    korvel::testsupport::ensureGuiApplication();

    EXPECT_EQ(&SystemPublisher::screenLocked(), &SystemPublisher::screenLocked());
    std::vector<bool> first, second;
    auto a = SystemPublisher::screenLocked().sink([&](const bool& locked) { first.push_back(locked); });
    auto b = SystemPublisher::screenLocked().sink([&](const bool& locked) { second.push_back(locked); });
    int wakes = 0, either = 0;
    auto c = SystemPublisher::didWake().sink([&](const platform::Void&) { ++wakes; });
    auto d = SystemPublisher::screenParametersChangedOrWoke().sink([&](const platform::Void&) { ++either; });

    auto& monitor = SystemEventMonitor::shared();
    monitor.sessionLocked();
    monitor.sessionUnlocked();
    monitor.screenSaverActiveChanged(true);
    monitor.prepareForSleep(true);   // going to sleep: not a wake
    monitor.prepareForSleep(false);
    monitor.screensChanged();
    EXPECT_EQ(first, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(second, first);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(either, 2);
}

// Without a system bus nothing reports a wake; that is said once, however often it is tried.
TEST(SystemEventMonitorSleep, WithoutASystemBusNoWakeIsWatchedAndTheLogSaysSoOnce) {
    korvel::testsupport::ensureGuiApplication();
    auto log = std::make_shared<platform::MemoryLogSink>();
    platform::UnifiedLog::setSinks({log});
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/system_bus"), QStringLiteral("nosystem"));
    QObject receiver;
    EXPECT_FALSE(SystemEventMonitor::watchSleep(none, &receiver, SLOT(deleteLater())));
    EXPECT_FALSE(SystemEventMonitor::watchSleep(none, &receiver, SLOT(deleteLater())));
    platform::UnifiedLog::setSinks({});
    const auto records = log->records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].message.find("Waking from sleep will not be noticed: there is no system bus."), std::string::npos);
    QDBusConnection::disconnectFromBus(QStringLiteral("nosystem"));
}

}  // namespace
}  // namespace brenlow
