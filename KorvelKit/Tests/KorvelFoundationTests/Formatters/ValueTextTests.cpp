#include <cmath>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "KorvelFoundation/Formatters/SharedFormatters.hpp"
#include "KorvelFoundation/Formatters/ValueText.hpp"
#include "Platform/Core/Formatting/FormattingBackend.hpp"

using namespace korvel;

namespace {
const std::string P = "\u2008%";

class BackendWith final : public platform::FormattingBackend {
public:
    explicit BackendWith(std::string decimal) : decimal_(std::move(decimal)) {}
    std::string localeIdentifier() const override { return "xx"; }
    NumberSymbols numberSymbols() const override { return {decimal_, " ", "%", "-"}; }
    platform::TemperatureUnit preferredTemperatureUnit() const override { return platform::TemperatureUnit::celsius; }
    std::string formatDate(const CalendarTime&, std::string_view) const override { return {}; }

private:
    std::string decimal_;
};
struct ScopedBackend {
    explicit ScopedBackend(std::string decimal) {
        platform::FormattingBackend::install(std::make_shared<BackendWith>(std::move(decimal)));
    }
    ~ScopedBackend() { platform::FormattingBackend::install(nullptr); }
};
}  // namespace

TEST(ValueText, PercentTexts) {
    struct Case {
        std::string actual, expected;
    } cases[] = {
        {percentString(0.999), "99" + P},
        {percentString(1.0), "100" + P},
        {percentString(-0.019), "-1" + P},
        {percentString(0.57), "57" + P},  // 0.57 × 100 is 56.99999999999999 in binary
        {percentString(0.29), "29" + P},
        {percentString(0.58), "58" + P},
        {percentString(-0.57), "-57" + P},
        {percentString(0.56999), "56" + P},
        {roundedPercentString(0.996), "100" + P},
        {roundedPercentString(1.0), "100" + P},
        {roundedPercentString(0.125), "13" + P},  // halves away from zero
        {roundedPercentValueString(-2.5), "-3" + P},
        {oneDecimalPercentValueString(45.67), "45.6" + P},
        {oneDecimalPercentValueString(12), "12.0" + P},
        {oneDecimalPercentValueString(-1.25), "-1.2" + P},
        {percentString(std::int64_t{42}), "42" + P},
        {percentString(std::uint8_t{7}), "7" + P},
        {megahertzString(2399.5), "2400 MHz"},
        {megahertzString(0.4), "0 MHz"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(ValueText, OneDecimalPercentUsesTheLocaleSeparatorOrAComma) {
    {
        ScopedBackend comma(",");
        EXPECT_EQ(oneDecimalPercentValueString(45.67), "45,6" + P);
    }
    {
        ScopedBackend none("");
        EXPECT_EQ(oneDecimalPercentValueString(45.67), "45,6" + P);
    }
}

TEST(ValueText, InterpolatedDescriptionIsTheShortestRoundTrip) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{45.0, "45.0"}, {45.6, "45.6"}, {0.1, "0.1"}, {-1.25, "-1.25"}, {0.0001, "0.0001"},
                 {1e-05, "1e-05"}, {1e16, "1e+16"}, {1234567890123456.0, "1234567890123456.0"},
                 {1.5e300, "1.5e+300"}};
    for (const auto& c : cases) EXPECT_EQ(interpolatedDescription(c.value), c.text) << c.text;
    EXPECT_EQ(interpolatedDescription(-3), "-3");
}

TEST(ValueText, WholeMebibyteTruncation) {
    struct Case {
        double count;
        std::int64_t prepared;
    } cases[] = {{1'048'576, 1'048'576},         {1'073'741'824, 1'073'741'824}, {1'572'864.7, 1'048'576},
                 {1'073'741'823, 1'072'693'248}, {500.9, 500},                   {1'048'577, 1'048'576},
                 {2'147'483'648.5, 2'147'483'648}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatterByteCount(c.count), c.prepared) << c.count;
        EXPECT_EQ(formatterByteCount(static_cast<std::int64_t>(c.count), true), c.prepared) << c.count;
    }
    EXPECT_EQ(formatterByteCount(std::uint64_t{1'572'864}, false), 1'572'864);
    EXPECT_EQ(formatterByteCount(std::int16_t{500}, true), 500);
    // Values no byte count can hold come out as 0 rather than as an undefined conversion.
    EXPECT_EQ(formatterByteCount(std::nan("")), 0);
    EXPECT_EQ(formatterByteCount(1e300), 0);
}

TEST(ValueText, ByteCountTextsGoThroughThePreparedCount) {
    using Style = platform::ByteCountFormatter::CountStyle;
    // 1,572,864 is 1.5 MiB: unprepared it shows as 1.5 MiB, prepared (cut to 1 MiB) as 1 MiB.
    EXPECT_EQ(byteCountString(std::int64_t{1'572'864}, 0xFFFF, Style::memory, false), "1.5 MiB");
    EXPECT_EQ(byteCountString(std::int64_t{1'572'864}, 0xFFFF, Style::memory, true), "1 MiB");
    EXPECT_EQ(decimalByteCountString(1'572'864.0), "1 MiB");
    EXPECT_EQ(fileByteCountString(1'572'864.0), "1 MB");  // 1,048,576 bytes in units of 1000
    EXPECT_EQ(decimalByteCountString(500.9), "500 bytes");
    EXPECT_EQ(decimalMegabytes(999'999), 0);
    EXPECT_EQ(decimalMegabytes(std::int64_t{2'500'000}), 2);
    EXPECT_EQ(decimalMegabytes(-2'500'000), -2);
    EXPECT_EQ(decimalMegabytesToBytes(std::int64_t{3}), 3'000'000);
}

TEST(SharedFormatters, SettingsAndOptionalString) {
    EXPECT_EQ(NumberFormatter::percentWhole().string(0.456), "46%");
    EXPECT_EQ(NumberFormatter::percentOneDigit().string(0.4567), "45.7%");
    EXPECT_EQ(NumberFormatter::decimalOneDigit().string(1234.56), "1,234.6");
    EXPECT_EQ(NumberFormatter::wholeNumber().string(1234.56), "1235");
    EXPECT_EQ(NumberFormatter::optionalString(NumberFormatter::wholeNumber(), std::nullopt), std::nullopt);
    EXPECT_EQ(NumberFormatter::optionalString(NumberFormatter::wholeNumber(), 3.0), "3");
    EXPECT_EQ(DateComponentsFormatter::hourMinute().string(3'600 + 120), "1h 2m");
    EXPECT_EQ(DateComponentsFormatter::dayHourMinute().string(86'400 + 60), "1 day, 1 minute");
    EXPECT_EQ(&NumberFormatter::percentWhole(), &NumberFormatter::percentWhole());
    EXPECT_EQ(DateFormatter::minuteTimestamp().dateFormat, "yyyy-MM-dd HH:mm");
}
