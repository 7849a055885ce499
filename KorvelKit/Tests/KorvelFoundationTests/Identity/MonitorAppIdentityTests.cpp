#include <gtest/gtest.h>

#include <string>

#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelFoundation/Identity/MonitorNotifications.hpp"

namespace korvel {
namespace {

namespace id = MonitorAppIdentity;

TEST(MonitorAppIdentityTest, SelectingFunctionsGiveBothForms) {
    struct Row {
        std::string (*select)(bool);
        const char* release;
        const char* debug;
    };
    const Row rows[] = {
        {id::mainAppBundleIdentifier, "org.brenlow.Korvel", "org.brenlow.Korvel-debug"},
        {id::monitorBundleIdentifier, "org.brenlow.KorvelMonitor", "org.brenlow.KorvelMonitor-debug"},
        {id::daemonMachServiceIdentifier, "org.brenlow.Korvel.Daemon", "org.brenlow.Korvel.Daemon-debug"},
        {id::statsMachServiceIdentifier, "org.brenlow.Korvel.Daemon.stats",
         "org.brenlow.Korvel.Daemon-debug.stats"},
        {id::daemonBundleIdentifier, "org.brenlow.KorvelDaemon", "org.brenlow.KorvelDaemon-debug"},
        {id::legacyHelperIdentifier, "org.brenlow.KorvelHelper", "org.brenlow.KorvelHelper-debug"},
        {id::legacyDaemonIdentifier, "com.brenlow.KorvelDaemon", "com.brenlow.KorvelDaemon-debug"},
        {id::monitorAppName, "Korvel Monitor", "Korvel Monitor-debug"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.select(false), row.release);
        EXPECT_EQ(row.select(true), row.debug);
    }
}

TEST(MonitorAppIdentityTest, StatisticsServiceIsThePrivilegedOneWithStats) {
    for (const bool isDebug : {false, true}) {
        EXPECT_EQ(id::statsMachServiceIdentifier(isDebug),
                  id::daemonMachServiceIdentifier(isDebug) + ".stats");
    }
}

TEST(MonitorAppIdentityTest, BuildConfigurationChoosesTheServiceName) {
#ifdef KORVEL_DEBUG_BUILD
    EXPECT_TRUE(id::isDebugBuild());
    EXPECT_EQ(id::daemonMachServiceName(), "org.brenlow.Korvel.Daemon-debug");
#else
    EXPECT_FALSE(id::isDebugBuild());
    EXPECT_EQ(id::daemonMachServiceName(), "org.brenlow.Korvel.Daemon");
#endif
    EXPECT_EQ(id::debugSuffix(false), "");
}

TEST(MonitorNotificationsTest, Names) {
    EXPECT_EQ(MonitorNotifications::quit, "org.brenlow.KorvelMonitor.quit");
    EXPECT_EQ(MonitorNotifications::configurationChanged, "org.brenlow.KorvelMonitor.configurationChanged");
}

}  // namespace
}  // namespace korvel
