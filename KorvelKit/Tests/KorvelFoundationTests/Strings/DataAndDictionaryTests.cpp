#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "KorvelFoundation/Strings/DataHelpers.hpp"
#include "KorvelFoundation/Strings/DictionaryHelpers.hpp"

using namespace korvel;

TEST(DataHelpers, HexTextBothWays) {
    EXPECT_EQ(hexString(Data{0x00, 0xAB}), "00ab");
    EXPECT_EQ(hexString(Data{}), "");
    struct Case {
        std::string_view text;
        std::optional<Data> data;
    } cases[] = {
        {"0aFF", Data{0x0A, 0xFF}}, {"0aF", std::nullopt},      {"", std::nullopt},
        {"zz", std::nullopt},       {"00zz00ff", std::nullopt}, {"+f", Data{0x0F}},
        {"-0", Data{0x00}},         {"-1", std::nullopt},       {"é0", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(dataFromHexString(c.text), c.data) << c.text;
}

TEST(DataHelpers, ReadIntegerAndUTF8) {
    const Data bytes{0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(readInteger<std::uint32_t>(bytes, 0), 1u);
    EXPECT_EQ(readInteger<std::uint32_t>(bytes, 1), std::nullopt);
    EXPECT_EQ(readInteger<std::uint16_t>(bytes, 2), 0u);
    EXPECT_EQ(readInteger<std::int8_t>(bytes, -1), std::nullopt);
    EXPECT_EQ(readInteger<std::uint64_t>(bytes, 0), std::nullopt);
    EXPECT_EQ(utf8String(Data{'h', 0xC3, 0xA9}), "h\u00E9");
    EXPECT_EQ(utf8String(Data{0xC3}), std::nullopt);
    EXPECT_EQ(utf8String(Data{0xED, 0xA0, 0x80}), std::nullopt);  // a surrogate
    EXPECT_EQ(utf8String(Data{0xC0, 0x80}), std::nullopt);        // an overlong zero
}

TEST(DictionaryHelpers, MapKeysAndCompactMapKeys) {
    const std::map<std::string, int> source{{"a", 1}, {"A", 2}, {"b", 3}};
    int combines = 0;
    const auto lowered = mapKeys(
        source, [](const std::string& k) { return std::string(1, static_cast<char>(std::tolower(k[0]))); },
        [&](int stored, int next) {
            ++combines;
            return stored + next;
        });
    EXPECT_EQ(combines, 1);
    EXPECT_EQ(lowered.at("a"), 3);
    EXPECT_EQ(lowered.at("b"), 3);
    const auto lengths = mapKeys(std::map<int, char>{{1, 'x'}, {2, 'y'}}, [](int k) { return k * 10; });
    EXPECT_EQ(lengths.at(20), 'y');
    const auto kept = compactMapKeys(source, [](const std::string& k) {
        return k == "b" ? std::nullopt : std::optional<std::string>(k + k);
    });
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.at("AA"), 2);
}

TEST(DictionaryHelpers, MergedDictionaryValuesAndIntersects) {
    const JSON object = {{"one", {{"x", 1}}}, {"two", {{"y", 2}}}, {"skip", 5}, {"list", {1, 2}}};
    EXPECT_EQ(mergedDictionaryValues(object), (JSON{{"x", 1}, {"y", 2}}));
    EXPECT_EQ(mergedDictionaryValues(JSON::array()), JSON::object());
    const std::set<int> set{1, 2, 3};
    EXPECT_TRUE(intersects(set, std::set<int>{3, 9}));
    EXPECT_FALSE(intersects(set, std::vector<int>{}));
    EXPECT_FALSE(intersects(set, std::vector<int>{7, 8}));
    EXPECT_EQ(percentFromFraction(0.25), 25.0);
    EXPECT_EQ(fractionFromPercent(25), 0.25);
    EXPECT_EQ(floatValue(0.1), 0.1f);
    EXPECT_NE(newIdentifier(), newIdentifier());
}
