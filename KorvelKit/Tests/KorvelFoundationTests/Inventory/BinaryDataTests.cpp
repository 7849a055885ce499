#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/DecodingError.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Inventory/BinaryData.hpp"

namespace korvel {
namespace {

TEST(BinaryData, EncodesStandardPaddedBase64) {
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> cases = {
        {{}, ""},
        {{'f'}, "Zg=="},
        {{'f', 'o'}, "Zm8="},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
        {{0xFB, 0xFF, 0xBF}, "+/+/"},
        {{0x00, 0x00}, "AAA="},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(coding::encodeValue(BinaryData{bytes}), JSON(text));
        EXPECT_EQ(coding::decodeValue<BinaryData>(JSON(text)).bytes, bytes);
    }
}

TEST(BinaryData, RefusesMalformedText) {
    for (const std::string text :
         {"Zg", "Zg=", "Z===", "=Zg=", "Zg==Zg==", "Zm9v\n", "Zm 9", "Zm9-", "Zm_v"}) {
        SCOPED_TRACE(text);
        try {
            (void)coding::decodeValue<BinaryData>(JSON(text));
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.code(), DecodingError::Code::dataCorrupted);
        }
    }
    EXPECT_THROW((void)coding::decodeValue<BinaryData>(JSON::array({1, 2})), DecodingError);
}

}  // namespace
}  // namespace korvel
