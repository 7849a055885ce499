#include <gtest/gtest.h>

#include "KorvelFoundation/Telemetry/KorvelTelemetryConfiguration.hpp"

namespace korvel {
namespace {

TEST(TelemetryConfigurationTest, ValuesAreTheBuildSettings) {
    EXPECT_EQ(KorvelTelemetryConfiguration::crashReportingDSN, KORVEL_EXPECTED_DSN);
    EXPECT_EQ(KorvelTelemetryConfiguration::analyticsAPIKey, KORVEL_EXPECTED_KEY);
    EXPECT_EQ(KorvelTelemetryConfiguration::analyticsServerURL, KORVEL_EXPECTED_URL);
}

}  // namespace
}  // namespace korvel
