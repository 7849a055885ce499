/*
 * Checks the laptop recording itself, the parser's refusals and the playback through a real
 * StatsCollectorHub. Playback runs on a manual clock shared by player and hub, so a test steps
 * from frame to frame without waiting. The refusal tests compare messages as well as the exception
 * type, because the text is what tells a user which part of a recording to mend.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "KorvelDaemonStats/Hub/StatsCollectorHub.hpp"
#include "MachineRecording.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel::fixtures {
namespace {

using namespace std::chrono_literals;

// Relies on the order of the enumeration: the sensor statistics must stay together between these
// two values, or readings are sorted into the wrong group.
bool isSensorStatistic(WidgetStatistic statistic) {
    return statistic >= WidgetStatistic::socTemperatureSensor && statistic <= WidgetStatistic::otherTemperatureSensor;
}

TEST(LaptopRecording, HasTheHardwareThePagesShow) {
    const auto laptop = MachineRecording::load(KORVEL_LAPTOP_RECORDING);
    EXPECT_EQ(laptop.hardwareCatalog.gpus.size(), 2u);
    EXPECT_EQ(laptop.displayCatalog.displays.size(), 2u);
    EXPECT_EQ(laptop.hardwareCatalog.fans.size(), 2u);
    EXPECT_EQ(laptop.hardwareCatalog.temperatureSensors.size(), 30u);
    // Asserted rather than expected, because the last check reads frames[0] and frames[1].
    ASSERT_GE(laptop.frames.size(), 2u);
    for (const auto& frame : laptop.frames) {
        EXPECT_TRUE(frame.battery.has_value());
        EXPECT_EQ(frame.fans.size(), 2u);
        EXPECT_EQ(frame.gpuUsages.size(), 2u);
        // A set counts distinct identifiers, so 30 readings with one identifier repeated would
        // give 29 and fail.
        std::set<std::string> sensors;
        for (const auto& reading : frame.temperatures) {
            // Group readings are keyed by their statistic, as the daemon sends them.
            if (isSensorStatistic(reading.statistic)) sensors.insert(reading.identifier);
            else EXPECT_EQ(reading.identifier, rawValue(reading.statistic));
        }
        EXPECT_EQ(sensors.size(), 30u);
    }
    // The frames move, so a page shows its histories changing.
    EXPECT_NE(laptop.frames[0].fans[0].currentRPM, laptop.frames[1].fans[0].currentRPM);
}

// The recorded times 5 and 6 differ from the clock's, which shows whether a served record was
// stamped anew. Each frame has what a filter or a gap needs: the first holds two temperatures and
// two values of which a test can ask for one, the second has no battery and no values.
constexpr const char* kTwoFrames = R"({
  "hardwareCatalog": {"storage": {"disks": []}, "gpus": [], "fans": [], "temperatureSensors": [], "generatedAt": 0},
  "displayCatalog": {"displays": [], "generatedAt": 0},
  "systemInventory": {"machine": {"hasT2Controller": false}, "cpu": {"isAppleSilicon": false, "logicalCores": 2, "physicalCores": 2,
      "cores": [], "performanceLevels": []}, "memory": {"totalBytes": 1},
      "operatingSystem": {"majorVersion": 12, "minorVersion": 0, "patchVersion": 0, "versionString": "12"},
      "bluetooth": {"isAvailable": false, "connectedDevices": []}, "usb": {"devices": []}, "generatedAt": 0},
  "frames": [
    {"fans": [{"index": 0, "identifier": "F0", "name": "Fan", "currentRPM": 2000, "updatedAt": 5}],
     "temperatures": [{"statistic": "cpuTemperatureSensor", "index": 0, "identifier": "c0", "name": "Core 0",
                       "celsius": 60, "updatedAt": 5},
                      {"statistic": "gpuTemperatureSensor", "index": 0, "identifier": "g0", "name": "GPU",
                       "celsius": 50, "updatedAt": 5}],
     "battery": {"healthStatus": "max", "cellCount": 0, "isCharging": true, "thermalStatus": "cool",
                 "currentCapacity": 1000, "updatedAt": 5},
     "values": [{"statistic": "batteryCharge", "index": 0, "fraction": 0.5, "updatedAt": 5},
                {"statistic": "batteryCycles", "index": 0, "value": 9, "updatedAt": 5}]},
    {"fans": [{"index": 0, "identifier": "F0", "name": "Fan", "currentRPM": 3000, "updatedAt": 6}],
     "temperatures": [{"statistic": "cpuTemperatureSensor", "index": 0, "identifier": "c0", "name": "Core 0",
                       "celsius": 61, "updatedAt": 6}]}
  ]})";

TEST(RecordedCollectors, ServeTheCurrentFrameThroughTheHubAndLoop) {
    // Player and hub get the same clock, so one advance moves both the frame and the hub's idea of
    // now.
    auto clock = std::make_shared<platform::ManualClock>();
    auto player = std::make_shared<const RecordingPlayer>(
        std::make_shared<const MachineRecording>(MachineRecording::parse(kTwoFrames)), clock);
    StatsCollectorHub hub(recordedCollectorFactory(player, {}), clock);
    // Names one of the two recorded temperatures and one of the two recorded values, so the others
    // must be filtered out. The battery record itself is requested through the service.
    const std::set<WidgetStatistic> statistics{WidgetStatistic::fanSpeed, WidgetStatistic::cpuTemperatureSensor,
                                               WidgetStatistic::batteryCharge};
    const std::set<DaemonService> services{DaemonService::battery};

    auto first = hub.collect(statistics, services);
    ASSERT_EQ(first.fans.size(), 1u);
    EXPECT_EQ(first.fans[0].currentRPM, 2000);
    // Only what was asked for: the GPU sensor and the cycle count stay out.
    ASSERT_EQ(first.temperatures.size(), 1u);
    EXPECT_EQ(first.temperatures[0].identifier, "c0");
    ASSERT_EQ(first.values.size(), 1u);
    EXPECT_EQ(first.values[0].statistic, WidgetStatistic::batteryCharge);
    ASSERT_TRUE(first.battery.has_value());
    EXPECT_EQ(first.battery->currentCapacity, 1000);
    // Served as read now, not when recorded.
    EXPECT_EQ(first.temperatures[0].updatedAt, Date::fromTimePoint(clock->now()));
    EXPECT_EQ(first.battery->updatedAt, Date::fromTimePoint(clock->now()));

    // One elapsed second selects index 1 % 2 = 1, the second frame.
    clock->advance(1s);
    auto second = hub.collect(statistics, services);
    ASSERT_EQ(second.fans.size(), 1u);
    EXPECT_EQ(second.fans[0].currentRPM, 3000);
    EXPECT_EQ(second.temperatures.at(0).celsius, 61);
    EXPECT_FALSE(second.battery.has_value());  // the second second recorded no battery

    // Two elapsed seconds select 2 % 2 = 0, so the first frame's 2000 RPM return.
    clock->advance(1s);
    EXPECT_EQ(hub.collect(statistics, services).fans.at(0).currentRPM, 2000);
}

// One refusal: a label for the trace, the text to parse and a fragment its error message must
// contain.
struct BadRecording {
    const char* name;
    std::string text;
    const char* says;
};

TEST(MachineRecording, RefusesABadRecordingSayingWhatIsWrong) {
    // The members of a valid recording without the outer braces and without frames, so that each
    // case can add its own "frames" and fail for that alone. The inventory is taken from
    // kTwoFrames to keep one copy of it.
    const std::string catalogs = R"("hardwareCatalog": {"storage": {"disks": []}, "gpus": [], "fans": [],
        "temperatureSensors": [], "generatedAt": 0}, "displayCatalog": {"displays": [], "generatedAt": 0},
        "systemInventory": )" + nlohmann::json::parse(kTwoFrames)["systemInventory"].dump();
    // The cases follow the order of parse's checks. Without catalogues the message names
    // hardwareCatalog because that is required first. In the last case the empty frame 0 is
    // accepted, so the error must point to frame 1.
    const BadRecording cases[] = {
        {"not JSON", "{\"frames\": [", "not JSON"},
        {"no catalogue", R"({"frames": [{}]})", "hardwareCatalog"},
        {"no frames", "{" + catalogs + "}", "frames"},
        {"frames not a list", "{" + catalogs + R"(, "frames": {}})", "\"frames\" is not a list"},
        {"empty frames", "{" + catalogs + R"(, "frames": []})", "no frames"},
        {"a fan without a name", "{" + catalogs + R"(, "frames": [{}, {"fans": [{"index": 0, "identifier": "F0",
             "updatedAt": 0}]}]})", "frame 1: "},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        try {
            MachineRecording::parse(bad.text);
            // Records a failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const RecordingError& error) {
            EXPECT_NE(std::string(error.what()).find(bad.says), std::string::npos) << error.what();
        }
    }
}

TEST(MachineRecording, NamesAFileItCannotRead) {
    testsupport::TemporaryFolder folder;
    const auto missing = folder / "missing.json";
    try {
        MachineRecording::load(missing);
        ADD_FAILURE() << "loaded";
    } catch (const RecordingError& error) {
        // Compares the whole message, which also shows that the path is put in front only once:
        // load raises this error before the block that adds it to parsing errors.
        EXPECT_EQ(std::string(error.what()), missing.string() + ": cannot be read");
    }
}

}  // namespace
}  // namespace korvel::fixtures
