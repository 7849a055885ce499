/*
 * Builds the shared formatters and hands out references to them. Three private builders set up a
 * formatter and return it by value; the accessors keep the result in a function-local static, so
 * later calls return the same object without building it again. Within this namespace the bare
 * names mean Korvel's accessor structs, so the formatter types themselves need the platform::
 * prefix.
 */
#include "KorvelFoundation/Formatters/SharedFormatters.hpp"

namespace korvel {

namespace {
// Sets an upper limit on fraction digits and leaves any lower limit at the formatter's default. An
// empty maximumDigits clears the limit instead of keeping the default one.
platform::NumberFormatter numberFormatter(platform::NumberFormatter::Style style, std::optional<int> maximumDigits) {
    platform::NumberFormatter formatter;
    formatter.style = style;
    formatter.maximumFractionDigits = maximumDigits;
    return formatter;
}
// The units are bit flags joined with |, so one number carries the whole set.
platform::DateComponentsFormatter componentsFormatter(std::uint32_t units,
                                                      platform::DateComponentsFormatter::UnitsStyle style) {
    platform::DateComponentsFormatter formatter;
    formatter.allowedUnits = units;
    formatter.unitsStyle = style;
    return formatter;
}
platform::ByteCountFormatter byteFormatter(platform::ByteCountFormatter::CountStyle style) {
    platform::ByteCountFormatter formatter;
    formatter.allowedUnits = platform::ByteCountFormatter::useAll;
    formatter.countStyle = style;
    return formatter;
}
}  // namespace

const platform::DateFormatter& DateFormatter::minuteTimestamp() {
    // Letter case matters in the pattern: MM is the month, mm the minute, and HH the hour on the
    // 24-hour clock, so five past five in the afternoon ends in 17:05.
    static const platform::DateFormatter formatter{"yyyy-MM-dd HH:mm", std::nullopt};
    return formatter;
}

const platform::DateComponentsFormatter& DateComponentsFormatter::dayHourMinute() {
    using F = platform::DateComponentsFormatter;
    static const F formatter = componentsFormatter(F::day | F::hour | F::minute, F::UnitsStyle::full);
    return formatter;
}

const platform::DateComponentsFormatter& DateComponentsFormatter::hourMinute() {
    using F = platform::DateComponentsFormatter;
    // Differs from dayHourMinute in two ways: no day unit, and the abbreviated style.
    static const F formatter = componentsFormatter(F::hour | F::minute, F::UnitsStyle::abbreviated);
    return formatter;
}

const platform::NumberFormatter& NumberFormatter::decimalOneDigit() {
    static const auto formatter = numberFormatter(platform::NumberFormatter::Style::decimal, 1);
    return formatter;
}

const platform::NumberFormatter& NumberFormatter::percentOneDigit() {
    static const auto formatter = numberFormatter(platform::NumberFormatter::Style::percent, 1);
    return formatter;
}

const platform::NumberFormatter& NumberFormatter::percentWhole() {
    // Same style as percentOneDigit, but with a limit of 0 no fraction is shown.
    static const auto formatter = numberFormatter(platform::NumberFormatter::Style::percent, 0);
    return formatter;
}

const platform::NumberFormatter& NumberFormatter::wholeNumber() {
    static const auto formatter = numberFormatter(platform::NumberFormatter::Style::none, 0);
    return formatter;
}

std::optional<std::string> NumberFormatter::optionalString(const platform::NumberFormatter& formatter,
                                                           std::optional<double> value) {
    // Tests for presence, not for zero: a value of 0.0 is still formatted.
    if (!value) return std::nullopt;
    return formatter.string(*value);
}

const platform::MeasurementFormatter& MeasurementFormatter::shared() {
    // Keeps its default settings. Code that needs other unit options or digit limits must make its
    // own formatter, as TemperatureFormatter does, since this one is const.
    static const platform::MeasurementFormatter formatter;
    return formatter;
}

const platform::ByteCountFormatter& ByteCountFormatter::file() {
    static const auto formatter = byteFormatter(platform::ByteCountFormatter::CountStyle::file);
    return formatter;
}

const platform::ByteCountFormatter& ByteCountFormatter::memory() {
    // Has the same units as file() and differs in count style alone. ValueText's
    // decimalByteCountString uses this one.
    static const auto formatter = byteFormatter(platform::ByteCountFormatter::CountStyle::memory);
    return formatter;
}

}  // namespace korvel
