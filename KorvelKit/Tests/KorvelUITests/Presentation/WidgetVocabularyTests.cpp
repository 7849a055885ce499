/*
 * Checks the fixed names and tables of the widget kinds, and the limits that storage figures are
 * held to. make() and derived() hold their figures to the total and combining() stops at the
 * largest 64-bit number, while decoding takes stored figures as they are. Input that does not
 * decode must throw a DecodingError.
 */
#include <gtest/gtest.h>

#include <limits>

#include "KorvelFoundation/Coding/WireFormat.hpp"
#include "KorvelUI/Presentation/WidgetVocabulary.hpp"

namespace korvel {
namespace {

TEST(WidgetVocabulary, KindsDecodeOnlyFromTheirExactNames) {
    EXPECT_EQ(wire::decodeJSONText<WidgetKind>("\"cpuUsage\""), WidgetKind::cpuUsage);
    EXPECT_THROW(wire::decodeJSONText<WidgetKind>("\"CPUUsage\""), DecodingError);
    EXPECT_THROW(wire::decodeJSONText<WidgetKind>("\"\""), DecodingError);
    // The count and the last case are pinned together, so a kind added or dropped shows up here.
    EXPECT_EQ(allCases<WidgetKind>().size(), 13u);
    EXPECT_EQ(allCases<WidgetKind>().back(), WidgetKind::networkInterface);
    EXPECT_EQ(allCases<WidgetSensorGroup>().size(), 15u);
    EXPECT_EQ(allCases<WidgetSensorGroup>().back(), WidgetSensorGroup::opticalDrive);
}

TEST(WidgetVocabulary, KindsNameTheirFamilies) {
    EXPECT_EQ(WidgetKindInfo::viewKind(WidgetKind::gpuUsage), WidgetViewKind::groupedList);
    EXPECT_EQ(WidgetKindInfo::viewKind(WidgetKind::fanSensor), WidgetViewKind::list);
    EXPECT_EQ(WidgetKindInfo::viewKind(WidgetKind::shortcuts), WidgetViewKind::plain);
    EXPECT_EQ(WidgetKindInfo::title(WidgetKind::batteryUsage), "Battery");
    EXPECT_EQ(WidgetKindInfo::iconName(WidgetKind::cpuUsage), "squareshape.dashed.squareshape");
    EXPECT_EQ(WidgetKindInfo::iconName(WidgetKind::cpuCores), "squareshape.squareshape.dashed");
}

struct SpaceCase {
    const char* name;
    WidgetStorageSpace space;
    WidgetStorageSpace expected;
};

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

class StorageSpaceTest : public testing::TestWithParam<SpaceCase> {};

// The clamping has already run when the table was built; the body just compares the results.
TEST_P(StorageSpaceTest, ClampsToTheCapacity) {
    EXPECT_EQ(GetParam().space, GetParam().expected);
}

// A total of 0 gives zeros throughout, the fraction included, so nothing is divided by it.
// derived(80, 100, 50) has 100 - 80 = 20 used, and the purgeable 50 is held to those 20. In the
// combining case kMax - 1 plus 10 would wrap round to 8; the sum stays at kMax instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, StorageSpaceTest,
    testing::Values(
        SpaceCase{"ZeroTotal", WidgetStorageSpace::make(5, 0, 5, 5, 5), {0, 0, 0, 0, 0, 0}},
        SpaceCase{"ZeroTotalDerived", WidgetStorageSpace::derived(5, 0, 5), {0, 0, 0, 0, 0, 0}},
        SpaceCase{"UsedAboveTotal", WidgetStorageSpace::make(0, 100, 150, 0, 0), {0, 100, 0, 0, 100, 1.0f}},
        SpaceCase{"PurgeableAboveUsed", WidgetStorageSpace::make(50, 100, 50, 50, 80), {50, 100, 50, 50, 50, 0.5f}},
        SpaceCase{"FreeAboveTotalDerived", WidgetStorageSpace::derived(150, 100, 0), {100, 100, 0, 100, 0, 0}},
        SpaceCase{"AvailableCapped", WidgetStorageSpace::derived(80, 100, 50), {80, 100, 20, 100, 20, 0.2f}},
        SpaceCase{"CombiningSaturates",
                  WidgetStorageSpace::combining({{0, kMax - 1, 0, 0, 0, 0}, {0, 10, 0, 0, 0, 0}}),
                  {0, kMax, 0, 0, 0, 0}},
        SpaceCase{"CombiningNothing", WidgetStorageSpace::combining({}), {0, 0, 0, 0, 0, 0}}),
    [](const testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

TEST(WidgetVocabulary, DecodedSpaceKeepsItsStoredValues) {
    const auto space = wire::decodeJSONText<WidgetStorageSpace>(
        R"({"free":200,"total":100,"purgeable":0,"available":0,"used":0,"fraction":0})");
    // derived() would cut 200 free of 100 down to 100; the decoder leaves it.
    EXPECT_EQ(space.free, 200u);
    // There are no defaults for missing keys: a partial object is an error.
    EXPECT_THROW(wire::decodeJSONText<WidgetStorageSpace>(R"({"free":1,"total":1})"), DecodingError);
}

}  // namespace
}  // namespace korvel
