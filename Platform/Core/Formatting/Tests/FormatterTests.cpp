/*
 * Checks the formatters' exact output, first under the en_US conventions the tests expect by
 * default and then, in selected tests, under a backend with a decimal comma and Celsius. The
 * backend is state shared by the whole process, so a test that replaces it does so through a
 * scoped object. The other tests count on no replacement being left behind.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "Platform/Core/Formatting/ByteCountFormatter.hpp"
#include "Platform/Core/Formatting/DateComponentsFormatter.hpp"
#include "Platform/Core/Formatting/DateFormatter.hpp"
#include "Platform/Core/Formatting/FormattingBackend.hpp"
#include "Platform/Core/Formatting/MeasurementFormatter.hpp"
#include "Platform/Core/Formatting/NumberFormatter.hpp"
#include "Platform/Core/Formatting/PlainFormattingBackend.hpp"

using namespace platform;

namespace {
// A locale with a decimal comma, a dot for grouping and Celsius: shows what comes from the backend.
class CommaBackend final : public FormattingBackend {
public:
    std::string localeIdentifier() const override { return "de_DE"; }
    NumberSymbols numberSymbols() const override { return {",", ".", "%", "-"}; }
    TemperatureUnit preferredTemperatureUnit() const override { return TemperatureUnit::celsius; }
    std::string formatDate(const CalendarTime& t, std::string_view) const override {
        return std::to_string(t.day) + "." + std::to_string(t.month) + "." + std::to_string(t.year);
    }
};
// Ties the replacement backend to a scope. The destructor runs however the test body is left, so
// CommaBackend does not stay installed for the tests that follow.
struct ScopedBackend {
    explicit ScopedBackend(std::shared_ptr<const FormattingBackend> b) { FormattingBackend::install(std::move(b)); }
    ~ScopedBackend() { FormattingBackend::install(nullptr); }
};
// Without maxDigits the field stays unset and the style's own default applies, such as 3 for
// decimal.
NumberFormatter make(NumberFormatter::Style style, std::optional<int> maxDigits = std::nullopt) {
    NumberFormatter f;
    f.style = style;
    f.maximumFractionDigits = maxDigits;
    return f;
}
}  // namespace

TEST(NumberFormatter, StylesInEnglish) {
    using S = NumberFormatter::Style;
    // The rows pair rounding with style. 1234567.5 and 2.5 are both exact ties and go to the even
    // neighbours 1234568 and 2; 0.125 scales to 12.5, another tie, and gives 12. The first of
    // these also shows that the none style does not group, while 12.5 as a percentage scales to
    // 1250 and does.
    struct Case {
        NumberFormatter formatter;
        double value;
        const char* text;
    } cases[] = {
        {make(S::decimal, 1), 1234.56, "1,234.6"},
        {make(S::decimal, 1), 12.0, "12"},
        {make(S::decimal, 1), -0.04, "0"},
        {make(S::decimal), 0.12345, "0.123"},
        {make(S::none, 0), 1234567.5, "1234568"},
        {make(S::none, 0), 2.5, "2"},  // ties to even
        {make(S::percent, 0), 0.456, "46%"},
        {make(S::percent, 0), 0.125, "12%"},
        {make(S::percent, 1), 0.1234, "12.3%"},
        {make(S::percent, 0), 12.5, "1,250%"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.formatter.string(c.value), c.text) << c.value;
}

TEST(NumberFormatter, PercentSymbolMultiplierAndParsingLimits) {
    NumberFormatter withoutSymbol = make(NumberFormatter::Style::percent, 0);
    // A symbol that is set replaces the locale's, but the style still multiplies by 100.
    withoutSymbol.percentSymbol = "";
    EXPECT_EQ(withoutSymbol.string(0.5), "50");

    NumberFormatter upTo255 = make(NumberFormatter::Style::none, 0);
    upTo255.minimum = 0;
    upTo255.maximum = 255;
    EXPECT_EQ(upTo255.number("255"), 255.0);
    EXPECT_EQ(upTo255.number("256"), std::nullopt);
    // "-1" reads as a number and fails the minimum, whereas "1x" below is refused while its
    // characters are scanned.
    EXPECT_EQ(upTo255.number("-1"), std::nullopt);
    EXPECT_EQ(upTo255.number("1x"), std::nullopt);
    EXPECT_EQ(upTo255.number(""), std::nullopt);

    NumberFormatter fraction = make(NumberFormatter::Style::none, 0);
    // The multiplier works without the percent style: 0.42 is written as 42, and reading divides
    // 42 by 100 again.
    fraction.multiplier = 100;
    EXPECT_EQ(fraction.string(0.42), "42");
    EXPECT_DOUBLE_EQ(*fraction.number("42"), 0.42);
    EXPECT_DOUBLE_EQ(*make(NumberFormatter::Style::percent).number("1,250%"), 12.5);
}

TEST(NumberFormatter, FollowsTheInstalledBackend) {
    // Must be declared before the formatters are used, since they look the backend up at each
    // call.
    ScopedBackend comma(std::make_shared<CommaBackend>());
    EXPECT_EQ(make(NumberFormatter::Style::decimal, 1).string(1234.56), "1.234,6");
    EXPECT_DOUBLE_EQ(*make(NumberFormatter::Style::decimal).number("1.234,5"), 1234.5);
}

// Sizes of files in units of 1000, memory in units of 1024 named so: a figure never wears the other's unit.
TEST(ByteCountFormatter, FileAndMemoryStyles) {
    ByteCountFormatter file;
    ByteCountFormatter memory;
    memory.countStyle = ByteCountFormatter::CountStyle::memory;
    // The rows sit at the unit boundaries. 1,572,864 is 1.5 * 1024 * 1024, hence 1.5 MiB but 1.6
    // MB. 999,999 rounds to 1000 KB and so moves up to 1 MB, while 999,999 / 1024 is about 976.6
    // and stays at 977 KiB. The expected texts have no fraction digits for KB, at most one for MB
    // and at most two for GB.
    struct Case {
        std::int64_t bytes;
        const char* fileText;
        const char* memoryText;
    } cases[] = {
        {0, "0 bytes", "0 bytes"},
        {1, "1 byte", "1 byte"},
        {999, "999 bytes", "999 bytes"},
        {1'000, "1 KB", "1,000 bytes"},
        {1'572'864, "1.6 MB", "1.5 MiB"},
        {999'999, "1 MB", "977 KiB"},
        {1'073'741'824, "1.07 GB", "1 GiB"},
        {25'266'000'000, "25.27 GB", "23.53 GiB"},
        {-2'000'000, "-2 MB", "-1.9 MiB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file.string(c.bytes), c.fileText) << c.bytes;
        EXPECT_EQ(memory.string(c.bytes), c.memoryText) << c.bytes;
    }
    // With one unit allowed the size no longer picks the unit: 5,000,000 bytes stay in KB, and 10
    // bytes round down to zero of them.
    ByteCountFormatter onlyKB;
    onlyKB.allowedUnits = ByteCountFormatter::useKB;
    EXPECT_EQ(onlyKB.string(5'000'000), "5,000 KB");
    EXPECT_EQ(onlyKB.string(10), "0 KB");
}

TEST(DateFormatter, FixedPatternAtAnOffset) {
    DateFormatter f;
    f.dateFormat = "yyyy-MM-dd HH:mm";
    f.utcOffset = std::chrono::seconds(0);
    // The expected text fixes reference second 0 at midnight UTC on 1 January 2001.
    const auto time = Clock::fromReferenceSeconds(0) + std::chrono::hours(5) + std::chrono::minutes(7);
    EXPECT_EQ(f.string(time), "2001-01-01 05:07");
    // Six hours back from 05:07 crosses midnight and the year's end, so every date field has to
    // change.
    f.utcOffset = std::chrono::hours(-6);
    EXPECT_EQ(f.string(time), "2000-12-31 23:07");
    // The quotes keep the "a" of "at" from being read as the AM/PM field.
    f.dateFormat = "h:mm a 'at' yy";
    EXPECT_EQ(f.string(time), "11:07 PM at 00");
}

TEST(DateComponentsFormatter, FullAndAbbreviated) {
    using F = DateComponentsFormatter;
    F full;
    full.allowedUnits = F::day | F::hour | F::minute;
    full.unitsStyle = F::UnitsStyle::full;
    F abbreviated;
    abbreviated.allowedUnits = F::hour | F::minute;
    abbreviated.unitsStyle = F::UnitsStyle::abbreviated;
    // The 59 seconds left over are dropped, not rounded up to a fifth minute.
    EXPECT_EQ(full.string(2 * 86'400 + 3'600 + 4 * 60 + 59), "2 days, 1 hour, 4 minutes");
    // When all allowed units are zero, the smallest is still written, so the text is not empty.
    EXPECT_EQ(full.string(59), "0 minutes");
    // Days are not allowed here, so the hours run past 24; in the next check the zero minutes are
    // left out.
    EXPECT_EQ(abbreviated.string(27 * 3'600 + 120), "27h 2m");
    EXPECT_EQ(abbreviated.string(3'600), "1h");
    EXPECT_EQ(abbreviated.string(std::nan("")), std::nullopt);
}

TEST(MeasurementFormatter, ProvidedOrPreferredUnit) {
    MeasurementFormatter f;
    f.numberFormatter.maximumFractionDigits = 0;
    const Temperature warm{21.6, TemperatureUnit::celsius};
    EXPECT_EQ(f.string(warm), "71°F");  // en_US prefers Fahrenheit: 70.88
    f.unitOptions = MeasurementFormatter::UnitOptions::providedUnit;
    EXPECT_EQ(f.string(warm), "22°C");
    // 21.6 + 273.15 = 294.75, which rounds to 295.
    EXPECT_EQ(f.string(warm.converted(TemperatureUnit::kelvin)), "295 K");
    // Installed halfway on purpose: the existing formatter must take up the new preferred unit.
    // (71.6 - 32) * 5 / 9 is 22.
    ScopedBackend comma(std::make_shared<CommaBackend>());
    f.unitOptions = MeasurementFormatter::UnitOptions::none;
    EXPECT_EQ(f.string(Temperature{71.6, TemperatureUnit::fahrenheit}), "22°C");
}
