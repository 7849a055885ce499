/*
 * Checks parseEdid against two stored display blocks and altered copies of them. The block carries
 * a checksum, so a test that changes a byte calls reseal afterwards; otherwise the parser would
 * refuse the whole block and the changed field would never be reached. Damage to the block as a
 * whole gives no result, while a bad name descriptor costs just the name.
 */
#include "Platform/Hardware/Displays/Edid.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace platform {
namespace {

// Opened as binary so that no byte is translated. A file that cannot be opened gives an empty
// string, which parseEdid rejects.
std::string fixture(const char* name) {
    std::ifstream file(std::string(KORVEL_TEST_SOURCE_DIR) + "/fixtures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Recomputes the checksum byte after a test changes the block.
void reseal(std::string& edid) {
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i) sum += static_cast<unsigned char>(edid[i]);
    // All 128 bytes must add up to a multiple of 256. A sum of 1000 leaves 232, so the byte
    // becomes 24 and the total 1024. The outer remainder turns 256 into 0 when the sum already
    // fits.
    edid[127] = static_cast<char>((256 - sum % 256) % 256);
}

TEST(EdidTest, ExternalMonitorIdentitySizeAndNames) {
    const auto info = parseEdid(fixture("monitor.edid"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->manufacturerCode, "DEL");
    // The same three letters packed in 5 bits each, with A as 1: D is 4, E is 5 and L is 12,
    // giving 0x1000 + 0xA0 + 0x0C.
    EXPECT_EQ(info->manufacturerID, 0x10AC);
    EXPECT_EQ(info->productCode, 0xA0F3);
    EXPECT_EQ(info->serialNumber, 0x4C4B4A31u);
    EXPECT_EQ(info->weekOfManufacture, 23);
    EXPECT_EQ(info->yearOfManufacture, 2019);
    EXPECT_EQ(info->widthCentimetres, 60);
    EXPECT_EQ(info->heightCentimetres, 34);
    EXPECT_EQ(info->name, "DELL U2720Q");
    EXPECT_EQ(info->serialText, "CFV9N13");
    ASSERT_TRUE(info->preferredTiming);
    EXPECT_EQ(info->preferredTiming->width, 3840);
    EXPECT_EQ(info->preferredTiming->height, 2160);
    EXPECT_NEAR(info->preferredTiming->refreshRate, 60.0, 0.01);
    // The timing gives the size in millimetres, finer than the 60 by 34 centimetres above.
    EXPECT_EQ(info->preferredTiming->widthMillimetres, 597);
    EXPECT_EQ(info->preferredTiming->heightMillimetres, 336);
}

TEST(EdidTest, PanelWithoutSerialNumber) {
    const auto info = parseEdid(fixture("panel.edid"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->manufacturerCode, "BOE");
    EXPECT_EQ(info->serialNumber, 0u);
    EXPECT_EQ(info->name, "NE140FHM-N61");
    EXPECT_FALSE(info->serialText);
}

TEST(EdidTest, WeekByteMeaning) {
    struct Case {
        unsigned char week;
        std::optional<int> expectedWeek;
        std::optional<int> expectedYear;
        std::optional<int> expectedModelYear;
    };
    const Case cases[] = {
        {0, std::nullopt, 2019, std::nullopt},     // week not given
        {1, 1, 2019, std::nullopt},
        {54, 54, 2019, std::nullopt},
        {55, std::nullopt, 2019, std::nullopt},    // out of range
        {0xFF, std::nullopt, std::nullopt, 2019},  // the year is a model year
    };
    for (const auto& c : cases) {
        std::string edid = fixture("monitor.edid");
        // Byte 16 holds the week. The year byte stays as it is, so 2019 must move between the two
        // year fields by the week value alone.
        edid[16] = static_cast<char>(c.week);
        reseal(edid);
        const auto info = parseEdid(edid);
        ASSERT_TRUE(info) << int(c.week);
        EXPECT_EQ(info->weekOfManufacture, c.expectedWeek) << int(c.week);
        EXPECT_EQ(info->yearOfManufacture, c.expectedYear) << int(c.week);
        EXPECT_EQ(info->modelYear, c.expectedModelYear) << int(c.week);
    }
}

TEST(EdidTest, DamagedBlocksGiveNothing) {
    const std::string good = fixture("monitor.edid");
    ASSERT_EQ(good.size(), 128u);
    std::string badChecksum = good;
    badChecksum[20] = static_cast<char>(badChecksum[20] ^ 1);
    std::string badHeader = good;
    badHeader[0] = 1;
    // Resealed so that the header is the one thing wrong; badChecksum above is left unsealed for
    // the opposite reason.
    reseal(badHeader);
    EXPECT_FALSE(parseEdid(""));
    EXPECT_FALSE(parseEdid(good.substr(0, 127)));
    EXPECT_FALSE(parseEdid(badChecksum));
    EXPECT_FALSE(parseEdid(badHeader));
    // Extension blocks after the base block are allowed.
    EXPECT_TRUE(parseEdid(good + std::string(128, '\0')));
}

TEST(EdidTest, NameDescriptorWithUnprintableBytesIsIgnored) {
    std::string edid = fixture("monitor.edid");
    // The name descriptor is the second one (offset 72); its text starts 5 bytes in.
    edid[72 + 5] = '\x01';
    reseal(edid);
    const auto info = parseEdid(edid);
    ASSERT_TRUE(info);
    // The checksum is valid again, so the block parses; the serial text in another descriptor must
    // survive.
    EXPECT_FALSE(info->name);
    EXPECT_EQ(info->serialText, "CFV9N13");
}

}  // namespace
}  // namespace platform
