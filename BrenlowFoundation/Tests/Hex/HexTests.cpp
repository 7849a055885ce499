/*
 * Checks that hex strings are read into colours, that colours are printed back as six digits, that
 * they convert to linear sRGB, and that the formatter accepts the right text. Parsing and printing
 * each walk a table of inputs and expected results. Some parsing rows take the expected colour
 * from the parser itself, so they show that two spellings agree, not which numbers they stand for.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BrenlowFoundation/Hex/Color.hpp"
#include "BrenlowFoundation/Hex/HexFormatter.hpp"

using namespace brenlow;

namespace {
Color rgba(double r, double g, double b, double a) { return Color{ColorSpace::genericRGB, {r, g, b, a}}; }
}  // namespace

TEST(HexColor, Parsing) {
    struct Case {
        std::string text;
        std::optional<Color> color;
    } cases[] = {
        {"#FF8000", rgba(1, 128 / 255.0, 0, 1)},
        {"ff8000", rgba(1, 128 / 255.0, 0, 1)},
        {"FF 80 00", rgba(1, 128 / 255.0, 0, 1)},
        {"80FF0040", rgba(128 / 255.0, 1, 0, 64 / 255.0)},
        {"F", rgba(1, 1, 1, 1)},
        {"abc", colorFromHexString("ABCABCFF")},
        {"0x12345678", colorFromHexString("012345FF")},  // the 0 of the prefix stays: nine digits
        {"ABCD", colorFromHexString("ABCDABFF")},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"xyz", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(colorFromHexString(c.text), c.color) << c.text;
    // The table compares two parser results for this input, so this line pins the actual number:
    // the first two digits kept are 01, and red is 1/255.
    EXPECT_EQ(colorFromHexString("0x12345678")->components[0], 0x01 / 255.0);
}

TEST(HexColor, PrintingClampsAndAcceptsGrey) {
    struct Case {
        std::vector<float> components;
        std::optional<std::string> text;
    } cases[] = {
        {{1.0f, 0.5f, 0.0f}, "FF8000"},
        {{0.2f, 0.2f, 0.2f, 0.5f}, "333333"},
        {{1.2f, -0.5f, 0.0f}, "FF0000"},  // out of range components are clamped, never more digits
        {{0.5f, 1.0f}, "808080"},          // white and alpha of a grey colour
        {{0.5f}, std::nullopt},
        {{}, std::nullopt},
    };
    // 0.5 is 127.5 of 255 and has to round up to 128, hex 80, while 0.2 is exactly 51, hex 33.
    // Alpha has no influence on the digits.
    for (const auto& c : cases) EXPECT_EQ(hexString(c.components), c.text);
    EXPECT_EQ(hexString(*colorFromHexString("#A1B2C3")), "A1B2C3");
    EXPECT_EQ(hexString(Color{ColorSpace::genericGray, {1.0, 1.0}}), "FFFFFF");
}

TEST(HexColor, LinearSRGB) {
    const auto white = linearSRGBComponents(rgba(1, 1, 1, 1));
    ASSERT_TRUE(white);
    EXPECT_FLOAT_EQ((*white)[0], 1.0f);
    const auto middle = linearSRGBComponents(rgba(0.5, 0.04, 0, 0.25));
    ASSERT_TRUE(middle);
    // The sRGB curve applies here: ((0.5 + 0.055) / 1.055) ^ 2.4 is about 0.21404. The green value
    // 0.04 lies below the curve's threshold of 0.04045, so it is only divided by 12.92. Alpha
    // passes through unconverted.
    EXPECT_NEAR((*middle)[0], 0.21404, 1e-5);
    EXPECT_NEAR((*middle)[1], 0.04 / 12.92, 1e-7);
    EXPECT_FLOAT_EQ((*middle)[3], 0.25f);
    const auto grey = linearSRGBComponents(Color{ColorSpace::genericGray, {0.5, 1}});
    ASSERT_TRUE(grey);
    EXPECT_FLOAT_EQ((*grey)[2], (*middle)[0]);
    EXPECT_EQ(linearSRGBComponents(Color{ColorSpace::genericRGB, {1, 1}}), std::nullopt);
    EXPECT_EQ(linearSRGBColorSpace(), ColorSpace::linearSRGB);
}

TEST(HexFormatter, FieldRules) {
    const auto& f = HexFormatter::shared();
    EXPECT_EQ(f.string(std::string("A1b2C3")), "A1b2C3");
    for (const char* bad : {"#A1B2C3", "A1B2C", "A1B2C3D", "A1B2CG"}) EXPECT_EQ(f.string(std::string(bad)), std::nullopt);
    EXPECT_EQ(f.string(std::nullopt), std::nullopt);
    // A partial string is judged while someone types, so fewer than six digits are fine here,
    // although string() wants exactly six.
    for (const char* ok : {"", "0", "aBcDeF"}) EXPECT_TRUE(f.isPartialStringValid(ok)) << ok;
    for (const char* bad : {"aBcDeF0", "#", "G", "é"}) EXPECT_FALSE(f.isPartialStringValid(bad)) << bad;
    EXPECT_EQ(f.objectValue("#A1B2C3"), "A1B2C3");
    EXPECT_EQ(f.objectValue("A1B2C3"), "A1B2C3");
    EXPECT_EQ(f.objectValue("X1#2"), "X1#2");  // only a leading "#" is dropped
}
