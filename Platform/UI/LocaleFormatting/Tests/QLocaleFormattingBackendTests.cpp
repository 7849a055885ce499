/*
 * Checks the formatters' output with a QLocale backend installed, once against the output without
 * one and once against fixed German strings. The backend is shared by the whole process, so each
 * test installs its own through ScopedLocale.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/Core/Clock.hpp"
#include "Platform/Core/Formatting/ByteCountFormatter.hpp"
#include "Platform/Core/Formatting/DateFormatter.hpp"
#include "Platform/Core/Formatting/MeasurementFormatter.hpp"
#include "Platform/Core/Formatting/NumberFormatter.hpp"
#include "Platform/UI/LocaleFormatting/QLocaleFormattingBackend.hpp"

using namespace platform;

namespace {
// Installs the named locale for the length of a scope; the destructor takes it out again, even
// when a test returns early.
struct ScopedLocale {
    explicit ScopedLocale(const char* name) {
        FormattingBackend::install(std::make_shared<QLocaleFormattingBackend>(QLocale(QString::fromLatin1(name))));
    }
    ~ScopedLocale() { FormattingBackend::install(nullptr); }
};
}  // namespace

TEST(QLocaleFormattingBackend, EnglishMatchesThePlainBackend) {
    NumberFormatter decimal;
    decimal.style = NumberFormatter::Style::decimal;
    decimal.maximumFractionDigits = 1;
    ByteCountFormatter memory;
    memory.countStyle = ByteCountFormatter::CountStyle::memory;
    MeasurementFormatter temperature;
    temperature.numberFormatter.maximumFractionDigits = 0;
    DateFormatter date;
    date.dateFormat = "yyyy-MM-dd HH:mm";
    date.utcOffset = std::chrono::seconds(0);
    // 108,300 seconds: one day, 6 hours and 5 minutes after the reference moment.
    const auto when = Clock::fromReferenceSeconds(3'600 * 30 + 60 * 5);

    // Must be computed before the locale is installed, or both sides would come from the same
    // backend. 1,572,864 bytes are 1.5 times 1,048,576.
    const auto plain = std::make_tuple(decimal.string(1234.56), memory.string(1'572'864),
                                       temperature.string({21.6, TemperatureUnit::celsius}), date.string(when));
    ScopedLocale english("en_US");
    EXPECT_EQ(std::make_tuple(decimal.string(1234.56), memory.string(1'572'864),
                              temperature.string({21.6, TemperatureUnit::celsius}), date.string(when)),
              plain);
    EXPECT_EQ(FormattingBackend::current()->localeIdentifier(), "en_US");
}

TEST(QLocaleFormattingBackend, GermanSeparatorsAndCelsius) {
    ScopedLocale german("de_DE");
    NumberFormatter decimal;
    decimal.style = NumberFormatter::Style::decimal;
    decimal.maximumFractionDigits = 1;
    // One fraction digit rounds .56 up to .6; the point groups thousands and the comma marks the
    // decimals.
    EXPECT_EQ(decimal.string(1234.56), "1.234,6");
    MeasurementFormatter temperature;
    temperature.numberFormatter.maximumFractionDigits = 0;
    // (71.6 - 32) * 5 / 9 = 22.
    EXPECT_EQ(temperature.string({71.6, TemperatureUnit::fahrenheit}), "22°C");
    EXPECT_EQ(FormattingBackend::current()->numberSymbols().decimalSeparator, ",");
}
