/*
 * Checks how a controller key and its data type become a named, categorised temperature channel,
 * depending on the host's processor. Tables built for different hosts are given the same kinds of
 * keys, and the resulting channel, or the refusal to make one, is compared. Separate tests cover
 * the accepted data types and the fallback that looks at a key's second character.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "KorvelDaemonStats/Temperatures/TemperatureKeyTables.hpp"

namespace {

using korvel::SMCReader;
using korvel::TemperatureCategory;
using korvel::TemperatureHost;
using korvel::TemperatureKeyTables;

// The three hosts name the same key differently: Tp0P is a power supply sensor on the first, a
// plain CPU sensor on the second and "CPU performance core 6" on the third.
const TemperatureHost kIntel{false, "Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz"};
const TemperatureHost kAppleM2{true, "Apple M2"};
const TemperatureHost kAppleM1Pro{true, "Apple M1 Pro"};

// The number of definitions is the same for both hosts, so the host decides what a key means and
// not how many keys are known.
TEST(TemperatureKeyTables, BothTablesTogetherDefine244Keys) {
    EXPECT_EQ(TemperatureKeyTables(kIntel).definitions().size(), 244u);
    EXPECT_EQ(TemperatureKeyTables(kAppleM2).definitions().size(), 244u);
    EXPECT_EQ(TemperatureKeyTables::intelGroups().size(), 13u);
    EXPECT_EQ(TemperatureKeyTables::appleSiliconGroups().size(), 12u);
}

TEST(TemperatureKeyTables, NamesKeysByTableThenCoreNamesThenSecondCharacter) {
    struct Case {
        const TemperatureHost* host;
        const char* key;
        const char* type;
        std::optional<std::string> name;
        TemperatureCategory category;
    };
    const Case cases[] = {
        {&kIntel, "TC0P", "sp78", "CPU (TC0P)", TemperatureCategory::cpu},
        {&kIntel, "Tp0P", "sp78", "Power Supply (Tp0P)", TemperatureCategory::psu},
        {&kIntel, "TG0H", "sp78", "GPU (TG0H)", TemperatureCategory::gpu},
        {&kIntel, "TB1T", "sp78", "Enclosure (TB1T)", TemperatureCategory::enclosure},
        {&kIntel, "TC9C", "sp78", "CPU (TC9C)", TemperatureCategory::cpu},  // from TC%C
        {&kIntel, "TA7P", "sp78", "Ambient (TA7P)", TemperatureCategory::ambient},
        {&kIntel, "Tp01", "flt ", "CPU (Tp01)", TemperatureCategory::cpu},  // no "M1" in the brand
        {&kIntel, "TW1P", "sp78", "Wi-Fi (TW1P)", TemperatureCategory::wifi},  // second character only
        {&kIntel, "Ts9X", "sp78", "SoC (Ts9X)", TemperatureCategory::soc},
        {&kIntel, "TS9X", "sp78", std::nullopt, TemperatureCategory::other},  // "S" upper case places nothing
        {&kIntel, "TZ0P", "sp78", std::nullopt, TemperatureCategory::other},
        {&kAppleM2, "TG0H", "flt ", "Battery (TG0H)", TemperatureCategory::battery},
        {&kAppleM2, "TB1T", "flt ", "Battery (TB1T)", TemperatureCategory::battery},
        {&kAppleM2, "Tp0P", "flt ", "CPU (Tp0P)", TemperatureCategory::cpu},
        {&kAppleM2, "TR3d", "flt ", "Die Sensor (TR3d)", TemperatureCategory::enclosure},
        {&kAppleM1Pro, "Tp0P", "flt ", "CPU performance core 6", TemperatureCategory::cpu},
        {&kAppleM1Pro, "Tp09", "flt ", "CPU efficiency core 1", TemperatureCategory::cpu},
        {&kAppleM1Pro, "Tg0D", "flt ", "GPU (Tg0D)", TemperatureCategory::gpu},
    };
    for (const Case& c : cases) {
        const TemperatureKeyTables tables(*c.host);
        const auto channel = tables.makeChannel(SMCReader::Channel{c.key, c.type, 4});
        SCOPED_TRACE(std::string(c.key) + " on " + c.host->cpuBrandString);
        // A nullopt name stands for a key that gets no channel. The loop then moves on, so the
        // category given in such a row is not compared.
        ASSERT_EQ(channel.has_value(), c.name.has_value());
        if (!channel) continue;
        EXPECT_EQ(channel->name, *c.name);
        EXPECT_EQ(channel->category, c.category);
        EXPECT_EQ(channel->key, c.key);
        EXPECT_EQ(channel->type, c.type);
    }
}

// The key stays at TC0P, which the tables know, so that only the type decides. Types are
// four-character codes whose trailing space counts, as in "flt "; "sp7" and "sp788" are refused
// for their length.
TEST(TemperatureKeyTables, OnlyNumericTypesAreRead) {
    const TemperatureKeyTables tables(kIntel);
    for (const char* type : {"sp78", "fpe2", "ui8 ", "si8 ", "ui16", "flt ", "sp4b"}) {
        EXPECT_TRUE(tables.makeChannel({"TC0P", type, 2})) << type;
    }
    for (const char* type : {"flag", "ch8*", "{fds", "hex_", "sp7", "sp788"}) {
        EXPECT_FALSE(tables.makeChannel({"TC0P", type, 2})) << type;
    }
}

// Letter case matters in the fallback: TB0X gives a category while Tb0X gives none. Three or five
// characters give none either.
TEST(TemperatureKeyTables, TheSecondCharacterFallbackNeedsFourCharacters) {
    EXPECT_EQ(TemperatureKeyTables::keyPrefixCategory("TB0X"), TemperatureCategory::enclosure);
    EXPECT_EQ(TemperatureKeyTables::keyPrefixCategory("Tb0X"), std::nullopt);
    EXPECT_EQ(TemperatureKeyTables::keyPrefixCategory("Th0X"), TemperatureCategory::thunderbolt);
    EXPECT_EQ(TemperatureKeyTables::keyPrefixCategory("TC0"), std::nullopt);
    EXPECT_EQ(TemperatureKeyTables::keyPrefixCategory("TC0PX"), std::nullopt);
}

}  // namespace
