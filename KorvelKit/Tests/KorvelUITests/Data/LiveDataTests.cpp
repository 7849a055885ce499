/*
 * Checks the data objects behind the widgets: readings with explicit timestamps are appended, and
 * the titles, texts and fractions are then read back. The formatted figures follow the latest
 * reading alone, so the order of the appends decides what each expectation sees. The last test
 * puts a member object into a group with a manual clock and counts the change notices the group
 * passes on.
 */
#include <gtest/gtest.h>

#include "KorvelUI/Data/DiskWidgetData.hpp"
#include "KorvelUI/Data/NetworkInterfaceWidgetData.hpp"
#include "KorvelUI/Data/NetworkServiceWidgetData.hpp"
#include "KorvelUI/Data/StorageWidgetData.hpp"
#include "KorvelUI/Data/WidgetDataGroup.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace korvel {
namespace {

using Reading = WidgetValueData::Reading;

TEST(WidgetValueData, KeepsTheNewestHundredReadings) {
    WidgetValueData data(WidgetStatistic::cpuUsage);
    // Timestamps 0 to 100 make 101 readings, one over the cap. The append drops the oldest, so 1
    // is at the front and 100 at the back.
    for (int i = 0; i < 101; ++i) data.append(Reading::make(i, std::nullopt, i));
    ASSERT_EQ(data.readings().size(), 100u);
    EXPECT_EQ(data.readings().front().timestamp, 1);
    EXPECT_EQ(data.readings().back().timestamp, 100);

    std::vector<Reading> many;
    for (int i = 0; i < 150; ++i) many.push_back(Reading::make(i, std::nullopt, i));
    // The constructor keeps a seed list whole, even past the cap. The next append then trims down
    // to 100 at once instead of dropping a single reading: of the timestamps 0 to 150, the last
    // hundred are 51 to 150.
    WidgetValueData seeded(WidgetStatistic::cpuUsage, std::nullopt, many);
    EXPECT_EQ(seeded.readings().size(), 150u);
    seeded.append(Reading::make(1, std::nullopt, 150));
    EXPECT_EQ(seeded.readings().size(), 100u);
    EXPECT_EQ(seeded.readings().front().timestamp, 51);

    // The one reading given becomes the whole history, and the title changes in the same call.
    seeded.replaceReadings(Reading::make(1, std::nullopt, 200), "Renamed", std::nullopt);
    EXPECT_EQ(seeded.readings().size(), 1u);
    EXPECT_EQ(seeded.title(), "Renamed");
}

TEST(WidgetValueData, TextsComeFromTheLatestReading) {
    WidgetValueData data(WidgetStatistic::cpuUsage);
    EXPECT_FALSE(data.displayValue());
    EXPECT_FALSE(data.formattedFraction());
    // The text carried by the reading wins for displayValue, while formattedValue is still worked
    // out from the number.
    data.append(Reading::make(0.42, 0.42f, 1, "busy"));
    EXPECT_EQ(data.displayValue(), "busy");
    EXPECT_EQ(data.formattedValue(), "42%");
    // A latest reading without a value hides the value and the text; nothing falls back to the
    // earlier "busy" reading. The fraction stands on its own, and 0.456 is rounded to 46%, not cut
    // to 45%.
    data.append(Reading{std::nullopt, 0.456f, 2, std::nullopt});
    EXPECT_FALSE(data.displayValue());
    EXPECT_FALSE(data.formattedValue());
    EXPECT_EQ(data.formattedFraction(), "46%");

    WidgetValueData reason(WidgetStatistic::sleepReason);
    reason.append(Reading::make(3, std::nullopt, 1));
    EXPECT_FALSE(reason.displayValue());  // no format for reasons
    // The value is the same 3 as before; the text that comes with the reading makes the
    // difference.
    reason.append(Reading::make(3, std::nullopt, 2, "Lid closed"));
    EXPECT_EQ(reason.displayValue(), "Lid closed");
}

TEST(WidgetValueData, ObjectsWithoutIdentifierAreDistinctAndTitledByTheirStatistic) {
    WidgetValueData a(WidgetStatistic::gpuTemperature), b(WidgetStatistic::gpuTemperature);
    // Both are built alike and hold no readings, yet they are unequal, so equal content is not
    // enough. The 36 characters of the id match the length of a UUID written with hyphens.
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.id().size(), 36u);
    EXPECT_EQ(a.title(), "Temperature");
    EXPECT_EQ(a.shortTitle(), "GPUT");
    EXPECT_EQ(a.symbolName(), "thermometer");
    // With no value given, make takes it from the fraction. 0.25 is exact in binary, so the float
    // and the double can be compared directly.
    EXPECT_EQ(Reading::make(std::nullopt, 0.25f, 1).value, 0.25);
}

TEST(DiskWidgetData, TextsWithAndWithoutSpace) {
    // Children here have no title and no readings, so the identifier is the only thing a caller
    // sets.
    auto child = [](const char* id) {
        return std::make_shared<DiskWidgetData>(WidgetStatistic::storageUsage, std::nullopt,
                                                std::vector<DiskWidgetData::Reading>{}, std::nullopt, id,
                                                DiskWidgetData::Children{});
    };
    auto first = child("p1");
    // Both children are called "p1". The list of children keeps the two of them, while the map by
    // identifier can hold one and ends with the later.
    auto second = child("p1");
    DiskWidgetData disk(WidgetStatistic::storageUsage, std::nullopt, {}, std::nullopt, "d", {first, second});
    EXPECT_EQ(disk.title(), "Storage");
    EXPECT_EQ(disk.shortTitle(), "SSD");
    EXPECT_EQ(disk.children().size(), 2u);
    EXPECT_EQ(disk.mappedChildren().at("p1"), second);
    EXPECT_EQ(disk.freeText(), "- free");
    // A reading without storage space gives the same dash as no reading at all, and no percentage.
    disk.append({std::nullopt, 1});
    EXPECT_FALSE(disk.formattedValue());
    EXPECT_EQ(disk.freeText(), "- free");
    // Half of 1,000,000,000 bytes is used, hence 50%. The 500,000,000 free bytes read as 500 MB,
    // so the units are decimal.
    disk.append({WidgetStorageSpace::make(500'000'000, 1'000'000'000, 500'000'000, 500'000'000, 0), 2});
    EXPECT_EQ(disk.formattedValue(), "50%");
    EXPECT_EQ(disk.freeText(), "500 MB free");
    // The timestamp takes part in equality: these two readings differ in nothing else.
    EXPECT_FALSE((DiskWidgetData::Reading{std::nullopt, 1} == DiskWidgetData::Reading{std::nullopt, 2}));
}

TEST(StorageWidgetData, ShortTitleFollowsTheDriveAndAccessorsTheLatestReading) {
    StorageWidgetData storage(WidgetStatistic::storageUsage, "Disk", {}, std::nullopt, "sda",
                              WidgetDriveKind::rotational, {});
    EXPECT_EQ(storage.shortTitle(), "HDD");
    // The short title is derived from the current drive kind, so an update in place turns HDD into
    // SSD.
    storage.update("Disk", std::nullopt, WidgetDriveKind::solidState, {});
    EXPECT_EQ(storage.shortTitle(), "SSD");
    // A reading with space but no value: 60 of 100 bytes used give the fraction, 40 the free text.
    // formattedUsage still answers where formattedValue has nothing.
    storage.append({WidgetStorageSpace::make(40, 100, 60, 40, 0), std::nullopt, 1});
    EXPECT_FALSE(storage.formattedValue());
    EXPECT_EQ(storage.formattedFraction(), "60%");
    EXPECT_EQ(storage.formattedFree(), "40 bytes free");
    EXPECT_EQ(storage.formattedUsage(), "60%");
    // The reverse case, a value without space. The fraction and the free text go away instead of
    // keeping the figures of the reading before.
    storage.append({std::nullopt, 97, 2});
    EXPECT_EQ(storage.formattedValue(), "97%");
    EXPECT_FALSE(storage.formattedFraction());
    EXPECT_FALSE(storage.formattedFree());
}

TEST(NetworkWidgetData, FormattedFiguresOfTheLatestReading) {
    NetworkServiceWidgetData service(std::nullopt, {}, std::nullopt, "svc", WidgetNetworkInterfaceKind::wifi);
    EXPECT_EQ(service.title(), "Network Service");
    EXPECT_EQ(service.shortTitle(), "NET");
    EXPECT_FALSE(service.formattedValue());
    // A service gives its link quality in whole percent, 80 for 80%, whereas the interface below
    // gives a fraction, 0.75 for 75%. Mixing the two up would be wrong by a factor of a hundred.
    service.append({.linkQuality = 80, .timestamp = 1});
    EXPECT_EQ(service.formattedValue(), "80%");
    service.append({.timestamp = 2});
    EXPECT_FALSE(service.formattedValue());

    NetworkInterfaceWidgetData link("wlan0", {}, std::nullopt, "wlan0", WidgetNetworkInterfaceKind::wifi, "aa:bb");
    EXPECT_FALSE(link.shortTitle());
    EXPECT_FALSE(link.formattedTransmitRate());
    // The transmit rate is cut, not rounded: 866.7 gives 866, and further down 0.9 gives 0.
    link.append({.transmitRate = 866.7, .rssi = -52, .noise = -90, .signalNoiseRatio = 38, .linkQuality = 0.75f,
                 .timestamp = 1});
    EXPECT_EQ(link.formattedTransmitRate(), "866 Mbps");
    EXPECT_EQ(link.formattedRSSI(), "-52 dBm");
    EXPECT_EQ(link.formattedNoise(), "-90 dBm");
    EXPECT_EQ(link.formattedSignalNoiseRatio(), "38 dB");
    EXPECT_EQ(link.formattedValue(), "75%");
    link.append({.transmitRate = 0.9, .timestamp = 2});
    EXPECT_EQ(link.formattedTransmitRate(), "0 Mbps");
    // Infinity has no whole-number form, so the rate must be turned away before it is converted;
    // the answer is no text.
    link.append({.transmitRate = std::numeric_limits<double>::infinity(), .timestamp = 3});
    EXPECT_FALSE(link.formattedTransmitRate());
}

TEST(WidgetDataGroup, AMemberChangeAdvancesTheGroup) {
    auto clock = std::make_shared<platform::ManualClock>();
    auto member = std::make_shared<WidgetValueData>(WidgetStatistic::cpuUsage);
    // make already observes the members it is given: the first append below is noticed without a
    // call to observeData.
    auto group = WidgetDataGroup::make({{WidgetStatistic::cpuUsage, member}}, clock);
    int changes = 0;
    auto subscription = group->objectWillChange().publisher().sink([&](platform::Void) { ++changes; });
    // Read before the clock is advanced, so that the stamp set by the member's change can be
    // compared with it: five seconds later exactly.
    const double before = group->changeTimestamp();
    clock->advance(std::chrono::seconds(5));
    member->append(Reading::make(1, std::nullopt, 1));
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(group->changeTimestamp(), before + 5);

    auto replacement = std::make_shared<WidgetValueData>(WidgetStatistic::cpuUsage);
    group->setData({{WidgetStatistic::cpuUsage, replacement}});
    replacement->append(Reading::make(1, std::nullopt, 2));
    EXPECT_EQ(changes, 1);  // not observed until observeData
    // From here the replacement is watched, and its next append takes the count from 1 to 2. The
    // append made before this is not reported afterwards.
    group->observeData();
    replacement->append(Reading::make(1, std::nullopt, 3));
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace korvel
