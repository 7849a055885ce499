#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <ostream>
#include <string>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include "MonitorInstance.hpp"
#include "Platform/UI/Tests/Session/PrivateSessionBus.hpp"

namespace korvel {
namespace {

using Outcome = platform::session::SingleInstance::Outcome;

// The monitor's instance, as the program makes it.
platform::session::SingleInstance monitorInstance(std::optional<std::string> display, std::function<void()> onShow,
                                                  QDBusConnection bus) {
    return {"org.brenlow.KorvelMonitor-test", display, kMonitorInstanceEndpoint, std::move(onShow), std::move(bus)};
}

}  // namespace

void PrintTo(Outcome outcome, std::ostream* out) {
    *out << (outcome == Outcome::primary ? "primary" : outcome == Outcome::askedOther ? "askedOther" : "noBus");
}

namespace {

class MonitorInstanceTest : public platform::session::testing_support::PrivateSessionBusTest {};

// A second monitor on the display of a running one asks it to show itself and does not run (it would draw a
// second strip); one on another display of the same user's bus runs on its own there.
TEST_F(MonitorInstanceTest, ASecondStartOnTheSameDisplayAsksTheFirstToShowItself) {
    const struct {
        const char* name;
        std::optional<std::string> first;
        std::optional<std::string> second;
        Outcome outcome;
    } cases[] = {
        {"one_x11_display", "x11::1", "x11::1", Outcome::askedOther},
        {"one_wayland_socket", "wayland:wayland-0", "wayland:wayland-0", Outcome::askedOther},
        {"two_x11_displays", "x11::1", "x11::2", Outcome::primary},
        {"x11_and_wayland", "x11::1", "wayland:wayland-1", Outcome::primary},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++index;
        QDBusConnection firstBus = connect(QStringLiteral("monitor-first%1-").arg(index));
        QDBusConnection secondBus = connect(QStringLiteral("monitor-second%1-").arg(index));
        ASSERT_TRUE(firstBus.isConnected());
        ASSERT_TRUE(secondBus.isConnected());
        int shown = 0;
        auto first = monitorInstance(c.first, [&] { ++shown; }, firstBus);
        ASSERT_EQ(first.claim(), Outcome::primary);
        auto second = monitorInstance(c.second, [] { ADD_FAILURE() << "the second was asked"; }, secondBus);
        // The second start waits for the first one's answer, which the first gives on this (its GUI) thread.
        auto claimed = std::async(std::launch::async, [&] { return second.claim(); });
        ASSERT_TRUE(waitFor([&] { return claimed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_EQ(claimed.get(), c.outcome);
        if (c.outcome == Outcome::askedOther) {
            EXPECT_TRUE(waitFor([&] { return shown == 1; })) << "the running monitor was not asked";
            EXPECT_EQ(second.askFailure(), std::nullopt);
            EXPECT_EQ(secondBus.interface()->serviceOwner(QString::fromStdString(second.serviceName())).value(),
                      firstBus.baseService())
                << "the name stays the running monitor's";
        } else {
            EXPECT_TRUE(secondBus.interface()->isServiceRegistered(QString::fromStdString(second.serviceName())));
            EXPECT_NE(second.serviceName(), first.serviceName());
        }
        QCoreApplication::processEvents();
        EXPECT_LE(shown, 1);
    }
}

// The name a monitor leaves is free for the next start: after the first quits, a start runs on its own.
TEST_F(MonitorInstanceTest, TheNameIsFreeOnceTheRunningMonitorHasQuit) {
    QDBusConnection firstBus = connect(QStringLiteral("monitor-quitting-"));
    QDBusConnection nextBus = connect(QStringLiteral("monitor-next-"));
    {
        auto first = monitorInstance("x11::1", [] {}, firstBus);
        ASSERT_EQ(first.claim(), Outcome::primary);
    }
    auto next = monitorInstance("x11::1", [] { ADD_FAILURE(); }, nextBus);
    EXPECT_EQ(next.claim(), Outcome::primary);
}

TEST_F(MonitorInstanceTest, WithoutASessionBusEveryStartRunsOnItsOwn) {
    auto instance = monitorInstance("x11::1", [] {},
                                    QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/korvel-bus"),
                                                                  QStringLiteral("monitor-no-bus")));
    EXPECT_EQ(instance.claim(), Outcome::noBus);
    QDBusConnection::disconnectFromBus(QStringLiteral("monitor-no-bus"));
}

}  // namespace
}  // namespace korvel
