#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "KorvelDaemonStats/SMC/SMCReader.hpp"
#include "Platform/Hardware/SMC/ScriptedSMCTransport.hpp"

namespace {

using korvel::SMCReader;
using platform::ScriptedSMCTransport;
using platform::SMCCallBlock;
using platform::SMCReturn;

std::vector<std::uint8_t> floatBytes(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 24)};
}

struct DecodeCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* type;
    std::int64_t size;
    std::optional<double> expected;
};

TEST(SMCReaderDecoding, DecodesEveryDataTypeAndRefusesTheRest) {
    const DecodeCase cases[] = {
        {"sp78 26.5", {0x1A, 0x80}, "sp78", 2, 26.5},
        {"sp78 negative half", {0xFF, 0x80}, "sp78", 2, -0.5},
        {"sp78 zero", {0x00, 0x00}, "sp78", 2, 0.0},
        {"sp78 most negative", {0x80, 0x00}, "sp78", 2, -128.0},
        {"sp78 one byte sign-extends from bit 7", {0x80}, "sp78", 1, -0.5},
        {"fpe2 500", {0x07, 0xD0}, "fpe2", 2, 500.0},
        {"fpe2 all ones", {0xFF, 0xFF}, "fpe2", 2, 16383.75},
        {"fp88 is fixed point, not ui", {0x01, 0x80}, "fp88", 2, 1.5},
        {"sp4b lower-case hex digit", {0x08, 0x00}, "sp4b", 2, 1.0},
        {"sp7A capital hex digit", {0x04, 0x00}, "sp7A", 2, 1.0},
        {"sp with 8 bytes is a signed 64-bit value", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, "sp70", 8, -2.0},
        {"fixed point other sign letter falls through", {0x01, 0x02}, "xp78", 2, std::nullopt},
        {"fp8g fourth character not hex", {0x01, 0x02}, "fp8g", 2, std::nullopt},
        {"ui16", {0x01, 0x02}, "ui16", 2, 258.0},
        {"ui32 reported size 2 uses two bytes", {0x01, 0x02, 0x03, 0x04}, "ui32", 2, 258.0},
        {"ui8 padded with a blank", {0xFE}, "ui8 ", 1, 254.0},
        {"ui beyond 8 bytes uses the first 8", {0, 0, 0, 0, 0, 0, 0, 1, 0xFF}, "ui64", 9, 1.0},
        {"si16", {0xFF, 0xFE}, "si16", 2, -2.0},
        {"si8", {0x80}, "si8 ", 1, -128.0},
        {"si16 positive", {0x7F, 0xFF}, "si16", 2, 32767.0},
        {"flag set anywhere", {0x00, 0x00, 0x01}, "flag", 3, 1.0},
        {"flag all zero", {0x00, 0x00, 0x00}, "flag", 3, 0.0},
        {"flag beyond size ignored", {0x00, 0x01}, "flag", 1, 0.0},
        {"flt 25", {0x00, 0x00, 0xC8, 0x41}, "flt ", 4, 25.0},
        {"flt size 2", {0x00, 0x00, 0xC8, 0x41}, "flt ", 2, std::nullopt},
        {"flt +infinity", floatBytes(std::numeric_limits<float>::infinity()), "flt ", 4, std::nullopt},
        {"flt -infinity", floatBytes(-std::numeric_limits<float>::infinity()), "flt ", 4, std::nullopt},
        {"flt not a number", floatBytes(std::numeric_limits<float>::quiet_NaN()), "flt ", 4, std::nullopt},
        {"flt largest finite", floatBytes(std::numeric_limits<float>::max()), "flt ", 4,
         static_cast<double>(std::numeric_limits<float>::max())},
        {"unknown type", {0x01}, "{fds", 1, std::nullopt},
        {"ch8* text", {0x41}, "ch8*", 1, std::nullopt},
        {"size 0", {0x01, 0x02}, "ui16", 0, std::nullopt},
        {"negative size", {0x01, 0x02}, "ui16", -1, std::nullopt},
        {"no bytes", {}, "ui16", 2, std::nullopt},
        {"size larger than bytes given", {0x01, 0x02}, "ui32", 4, 258.0},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(SMCReader::decodeValue(c.bytes, c.type, c.size), c.expected) << c.name;
    }
}

TEST(SMCReaderDecoding, FourCharacterCodesCarryTheFirstCharacterHighest) {
    EXPECT_EQ(SMCReader::fourCharCode("#KEY"), 0x234B4559u);
    EXPECT_EQ(SMCReader::fourCharCode("TC0P"), 0x54433050u);
    EXPECT_EQ(SMCReader::fourCharString(0x544E3000u), "TN0 ");
    EXPECT_EQ(SMCReader::fourCharString(0x54433050u), "TC0P");
    // Bytes above 127 become the characters of the same number.
    EXPECT_EQ(SMCReader::fourCharString(0x41E94142u), "A\u00E9AB");
}

struct ReaderFixture : testing::Test {
    std::shared_ptr<ScriptedSMCTransport::Script> script = std::make_shared<ScriptedSMCTransport::Script>();

    std::unique_ptr<SMCReader> makeReader() {
        return std::make_unique<SMCReader>(std::make_unique<ScriptedSMCTransport>(script));
    }
    SMCCallBlock sent(std::size_t i) const { return SMCCallBlock::decode(script->inputs.at(i)); }
};

TEST_F(ReaderFixture, KeysOfThreeOrFiveCharactersNeverReachTheController) {
    script->setKey("TC0P", "sp78", {0x1A, 0x80});
    auto reader = makeReader();
    for (const char* key : {"TC0", "TC0PX", "", "F10Ac"}) {
        EXPECT_FALSE(reader->readKeyInfo(key)) << key;
        EXPECT_FALSE(reader->readBytes(key, 2)) << key;
        EXPECT_FALSE(reader->readValue(key)) << key;
    }
    EXPECT_TRUE(script->inputs.empty());
    EXPECT_EQ(reader->readValue("TC0P"), 26.5);
}

TEST_F(ReaderFixture, EachCommandSendsOnlyItsOwnFields) {
    script->setKey("TC0P", "sp78", {0x1A, 0x80});
    auto reader = makeReader();
    ASSERT_EQ(reader->readValue("TC0P"), 26.5);
    ASSERT_EQ(reader->keyAtIndex(0), "TC0P");
    ASSERT_EQ(script->inputs.size(), 3u);

    SMCCallBlock info;
    info.key = 0x54433050;
    info.command = 9;
    EXPECT_EQ(sent(0), info);
    SMCCallBlock read;
    read.key = 0x54433050;
    read.keyInfo.dataSize = 2;
    read.command = 5;
    EXPECT_EQ(sent(1), read);
    SMCCallBlock byIndex;
    byIndex.command = 8;
    EXPECT_EQ(sent(2), byIndex);
}

TEST_F(ReaderFixture, ReadValueRefusesSizesOutsideOneToThirtyTwo) {
    script->setKey("TZ0P", "ui8 ", {}, 0);
    script->setKey("TZ1P", "ui8 ", std::vector<std::uint8_t>(33, 1), 33);
    script->setKey("TZ2P", "ui8 ", std::vector<std::uint8_t>(32, 1), 32);
    auto reader = makeReader();
    EXPECT_FALSE(reader->readValue("TZ0P"));
    EXPECT_FALSE(reader->readValue("TZ1P"));
    EXPECT_EQ(reader->readValue("TZ2P"), 72340172838076673.0);  // the first 8 bytes
    EXPECT_FALSE(reader->readValue("TZ9P"));                     // not a key: refused by the controller
}

TEST_F(ReaderFixture, ReopensOnTheRequestAfterNoDeviceOrNotOpen) {
    script->setKey("TC0P", "sp78", {0x1A, 0x80});
    for (const SMCReturn loss : {SMCReturn::noDevice, SMCReturn::notOpen}) {
        script->opens = script->closes = 0;
        auto reader = makeReader();
        ASSERT_EQ(script->opens, 1);  // opened when created
        script->forcedReturns.push_back(loss);
        EXPECT_FALSE(reader->readBytes("TC0P", 2));  // not repeated
        EXPECT_EQ(script->closes, 1);
        EXPECT_TRUE(reader->readBytes("TC0P", 2));
        EXPECT_EQ(script->opens, 2);
    }
}

TEST_F(ReaderFixture, OtherFailuresKeepTheConnection) {
    script->setKey("TC0P", "sp78", {0x1A, 0x80});
    auto reader = makeReader();
    script->forcedReturns.push_back(SMCReturn::error);
    EXPECT_FALSE(reader->readBytes("TC0P", 2));
    EXPECT_TRUE(reader->readBytes("TC0P", 2));
    EXPECT_EQ(script->opens, 1);
    EXPECT_EQ(script->closes, 0);
}

TEST_F(ReaderFixture, AControllerThatCannotBeOpenedGivesNothingUntilItCan) {
    script->openSucceeds = false;
    script->setKey("TC0P", "sp78", {0x1A, 0x80});
    auto reader = makeReader();
    EXPECT_FALSE(reader->readValue("TC0P"));
    EXPECT_FALSE(reader->keyAtIndex(0));
    EXPECT_TRUE(script->inputs.empty());
    script->openSucceeds = true;
    EXPECT_EQ(reader->readValue("TC0P"), 26.5);
}

TEST_F(ReaderFixture, IndicesOutsideThirtyTwoBitsAreRefused) {
    script->setKey("TC0P", "sp78", {0x1A, 0x80});
    auto reader = makeReader();
    EXPECT_FALSE(reader->keyAtIndex(-1));
    EXPECT_FALSE(reader->keyAtIndex(std::int64_t{1} << 32));
    EXPECT_FALSE(reader->readBytes("TC0P", -1));
    EXPECT_TRUE(script->inputs.empty());
}

TEST_F(ReaderFixture, ClosesItsConnectionWhenDestroyed) {
    makeReader().reset();
    EXPECT_EQ(script->opens, 1);
    EXPECT_EQ(script->closes, 1);
}

}  // namespace
