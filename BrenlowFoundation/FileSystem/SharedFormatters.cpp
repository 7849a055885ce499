/*
 * Keeps one ready-made formatter for each display style, so callers share an instance instead of
 * configuring their own. Each accessor builds its formatter on the first call, in a function-local
 * static, and returns a const reference to that same object from then on. Formatters that need
 * more than a plain constructor or number() are set up in a lambda run at once, which lets the
 * finished object be const.
 */
#include "BrenlowFoundation/FileSystem/SharedFormatters.hpp"

namespace brenlow::SharedFormatters {
namespace {

using platform::NumberFormatter;

// Sets only the style and the digit limit; other settings keep the platform formatter's defaults.
// It returns by value, so callers can adjust the result before storing it.
NumberFormatter number(NumberFormatter::Style style, int maximumFractionDigits) {
    NumberFormatter formatter;
    formatter.style = style;
    formatter.maximumFractionDigits = maximumFractionDigits;
    return formatter;
}

}  // namespace

const platform::DateFormatter& minuteTimestamp() {
    // Case matters in the pattern: MM is the month and mm the minute, while HH is the 24-hour
    // clock, so no AM/PM mark is needed.
    static const platform::DateFormatter formatter{"yyyy-MM-dd HH:mm"};
    return formatter;
}

const platform::DateComponentsFormatter& dayHourMinute() {
    static const platform::DateComponentsFormatter formatter = [] {
        platform::DateComponentsFormatter made;
        // The units are flags joined with |, so a unit left out here, such as seconds, is not
        // among the allowed ones.
        made.allowedUnits = platform::DateComponentsFormatter::day | platform::DateComponentsFormatter::hour |
                            platform::DateComponentsFormatter::minute;
        made.unitsStyle = platform::DateComponentsFormatter::UnitsStyle::full;
        return made;
    }();
    return formatter;
}

const NumberFormatter& decimalOneDigit() {
    static const NumberFormatter formatter = number(NumberFormatter::Style::decimal, 1);
    return formatter;
}

const NumberFormatter& percentOneDigit() {
    static const NumberFormatter formatter = number(NumberFormatter::Style::percent, 1);
    return formatter;
}

const NumberFormatter& percentWhole() {
    static const NumberFormatter formatter = number(NumberFormatter::Style::percent, 0);
    return formatter;
}

const NumberFormatter& fractionAsWholePercent() {
    static const NumberFormatter formatter = [] {
        NumberFormatter made = number(NumberFormatter::Style::none, 0);
        // The style is none rather than percent, so the factor of 100 is set by hand; the upper
        // bound of 1.0 stands for the whole, which is 100 after scaling.
        made.multiplier = 100;
        made.minimum = 0;
        made.maximum = 1.0;
        return made;
    }();
    return formatter;
}

const NumberFormatter& percentWithoutSymbol() {
    static const NumberFormatter formatter = [] {
        NumberFormatter made = number(NumberFormatter::Style::percent, 0);
        // The only difference from percentWhole: the style stays percent and just the symbol is
        // emptied.
        made.percentSymbol = "";
        return made;
    }();
    return formatter;
}

const NumberFormatter& wholeNumberUpTo255() {
    static const NumberFormatter formatter = [] {
        NumberFormatter made = number(NumberFormatter::Style::none, 0);
        // These bounds are all that separates this formatter from wholeNumber, which has none set.
        made.minimum = 0;
        made.maximum = 255;
        return made;
    }();
    return formatter;
}

const NumberFormatter& wholeNumber() {
    static const NumberFormatter formatter = number(NumberFormatter::Style::none, 0);
    return formatter;
}

const platform::MeasurementFormatter& measurement() {
    static const platform::MeasurementFormatter formatter;
    return formatter;
}

const platform::ByteCountFormatter& memoryByteCount() {
    static const platform::ByteCountFormatter formatter = [] {
        platform::ByteCountFormatter made;
        made.allowedUnits = platform::ByteCountFormatter::useAll;
        made.countStyle = platform::ByteCountFormatter::CountStyle::memory;
        return made;
    }();
    return formatter;
}

const platform::ByteCountFormatter& fileByteCount() {
    static const platform::ByteCountFormatter formatter = [] {
        platform::ByteCountFormatter made;
        made.allowedUnits = platform::ByteCountFormatter::useAll;
        // Differs from memoryByteCount only in the count style, so choose between the two by what
        // is being counted.
        made.countStyle = platform::ByteCountFormatter::CountStyle::file;
        return made;
    }();
    return formatter;
}

}  // namespace brenlow::SharedFormatters
