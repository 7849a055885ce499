/*
 * Checks that a second start of the program finds the first one on the same display, and only
 * there. The display is worked out from the platform plugin and two environment-style values, it
 * becomes part of a D-Bus name, and claiming that name decides whether a start is the primary one
 * or asks the running instance to come forward. The first two tests cover the name with plain
 * strings, and the last one runs real claims between two bus connections.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <ostream>
#include <string>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include "Korvel/General/SingleInstance.hpp"
#include "Platform/UI/Session/InstanceName.hpp"
#include "Platform/UI/Tests/Session/PrivateSessionBus.hpp"

namespace korvel {
namespace {

using Outcome = platform::session::SingleInstance::Outcome;
namespace instancename = platform::session::instancename;

// Korvel's instance, as the program makes it.
platform::session::SingleInstance korvelInstance(std::optional<std::string> display, std::function<void()> onActivate,
                                                 QDBusConnection bus) {
    // The braced return builds the instance directly in the caller's variable, so it works without
    // copying or moving it.
    return {"org.brenlow.Korvel-test", display, kMainAppInstanceEndpoint, std::move(onActivate), std::move(bus)};
}

}  // namespace

void PrintTo(Outcome outcome, std::ostream* out) {
    *out << (outcome == Outcome::primary ? "primary" : outcome == Outcome::askedOther ? "askedOther" : "noBus");
}

namespace {

// The plugin decides which value counts: with "xcb" the Wayland one is ignored even when it is
// set, and the other way round. The screen number is dropped, so ":1.0" and ":1" both give
// "x11::1", and two starts on different screens of one X server still meet.
TEST(SingleInstanceNameTest, TheDisplayIsTheOneThePlatformPluginDrawsOn) {
    const struct {
        const char* name;
        const char* platform;
        const char* x11;
        const char* wayland;
        std::optional<std::string> display;
    } cases[] = {
        {"x11", "xcb", ":1", "wayland-0", "x11::1"},
        {"x11_screen_number_is_the_same_display", "xcb", ":1.0", nullptr, "x11::1"},
        {"x11_remote", "xcb", "host:10.0", nullptr, "x11:host:10"},
        {"x11_without_a_display", "xcb", nullptr, nullptr, std::nullopt},
        {"wayland", "wayland", ":1", "wayland-1", "wayland:wayland-1"},
        {"wayland_egl", "wayland-egl", nullptr, "/run/user/1000/wayland-2", "wayland:/run/user/1000/wayland-2"},
        {"wayland_default_socket", "wayland", nullptr, "", "wayland:wayland-0"},
        {"offscreen_draws_on_no_display", "offscreen", ":1", "wayland-1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(instancename::displayOf(c.platform, c.x11, c.wayland), c.display);
    }
}

TEST(SingleInstanceNameTest, EachDisplayHasANameOfItsOwn) {
    EXPECT_EQ(instancename::busName("org.brenlow.Korvel", std::nullopt), "org.brenlow.Korvel");
    // Characters that do not fit are written as an underscore and their hexadecimal code: a colon
    // becomes _3a and a hyphen _2d, so "x11::0" turns into "x11_3a_3a0". The program's own name in
    // front stays as it is, hyphen included.
    EXPECT_EQ(instancename::busName("org.brenlow.Korvel", "x11::0"), "org.brenlow.Korvel.x11_3a_3a0");
    EXPECT_EQ(instancename::busName("org.brenlow.Korvel-debug", "wayland:wayland-0"),
              "org.brenlow.Korvel-debug.wayland_3awayland_2d0");
    EXPECT_NE(instancename::busName("org.brenlow.Korvel", "x11::1"),
              instancename::busName("org.brenlow.Korvel", "x11::10"));
    EXPECT_NE(instancename::busName("org.brenlow.Korvel", "x11:a_b"),
              instancename::busName("org.brenlow.Korvel", "x11:a.b"));
    // D-Bus limits a name to 255 characters, and this path alone has 300. The two long displays
    // differ only in their last character, so simply cutting off the end would give both the same
    // name.
    const std::string path(300, 'p');
    const std::string longName = instancename::busName("org.brenlow.Korvel", "wayland:/" + path + "1");
    EXPECT_LE(longName.size(), 255u);
    EXPECT_NE(longName, instancename::busName("org.brenlow.Korvel", "wayland:/" + path + "2"));
}

class SingleInstanceTest : public platform::session::testing_support::PrivateSessionBusTest {};

// Two graphical sessions of one user share one session bus: a start on another display runs on its own there,
// a second start on the same display shows the first one's window and ends.
TEST_F(SingleInstanceTest, ASecondStartActivatesTheFirstOnlyOnTheSameDisplay) {
    const struct {
        const char* name;
        std::optional<std::string> first;
        std::optional<std::string> second;
        Outcome outcome;
    } cases[] = {
        {"two_x11_displays", "x11::1", "x11::2", Outcome::primary},
        {"x11_and_wayland", "x11::1", "wayland:wayland-1", Outcome::primary},
        {"a_display_and_none", "x11::1", std::nullopt, Outcome::primary},
        {"one_x11_display", "x11::1", "x11::1", Outcome::askedOther},
        {"one_wayland_socket_path", "wayland:/run/user/1000/wayland-1", "wayland:/run/user/1000/wayland-1",
         Outcome::askedOther},
        {"no_display_twice", std::nullopt, std::nullopt, Outcome::askedOther},
    };
    // Numbers the connections, so a case gets two new ones of its own. The bus ties a name to the
    // connection that owns it, so the two starts need separate connections to act as two programs.
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++index;
        QDBusConnection firstBus = connect(QStringLiteral("first%1-").arg(index));
        QDBusConnection secondBus = connect(QStringLiteral("second%1-").arg(index));
        ASSERT_TRUE(firstBus.isConnected());
        ASSERT_TRUE(secondBus.isConnected());
        int activations = 0;
        // The counter is declared before the instance whose callback refers to it, and so outlives
        // it.
        auto first = korvelInstance(c.first, [&] { ++activations; }, firstBus);
        ASSERT_EQ(first.claim(), Outcome::primary);
        auto second = korvelInstance(c.second, [] { ADD_FAILURE() << "the second was asked"; }, secondBus);
        // The second start waits for the first one's answer, which the first gives on this (its GUI) thread.
        auto claimed = std::async(std::launch::async, [&] { return second.claim(); });
        // Asks the future without blocking. Calling get() at once would stop this thread, which
        // has to answer the second start, and neither side could go on.
        ASSERT_TRUE(waitFor([&] { return claimed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_EQ(claimed.get(), c.outcome);
        if (c.outcome == Outcome::askedOther) {
            EXPECT_TRUE(waitFor([&] { return activations == 1; })) << "the running instance was not asked";
            EXPECT_EQ(second.askFailure(), std::nullopt);
        } else {
            // Both starts are primary here, so the second must own a name on the bus, and it has
            // to be another one than the first holds.
            EXPECT_TRUE(secondBus.interface()->isServiceRegistered(QString::fromStdString(second.serviceName())));
            EXPECT_NE(second.serviceName(), first.serviceName());
        }
        // Delivers anything still queued, so an activation that arrives twice or late is counted
        // before the final check.
        QCoreApplication::processEvents();
        EXPECT_LE(activations, 1);
    }
}

}  // namespace
}  // namespace korvel
