#pragma once

#include <optional>
#include <string>

#include "Platform/Core/Formatting/ByteCountFormatter.hpp"
#include "Platform/Core/Formatting/DateComponentsFormatter.hpp"
#include "Platform/Core/Formatting/DateFormatter.hpp"
#include "Platform/Core/Formatting/MeasurementFormatter.hpp"
#include "Platform/Core/Formatting/NumberFormatter.hpp"

// The product's shared formatter objects: made once per process on first use (function-local statics), never
// changed afterwards, used from any thread without a lock. They follow the installed formatting backend.
namespace korvel {

struct DateFormatter {
    static const platform::DateFormatter& minuteTimestamp();
};

struct DateComponentsFormatter {
    static const platform::DateComponentsFormatter& dayHourMinute();
    static const platform::DateComponentsFormatter& hourMinute();
};

struct NumberFormatter {
    static const platform::NumberFormatter& decimalOneDigit();
    static const platform::NumberFormatter& percentOneDigit();
    static const platform::NumberFormatter& percentWhole();
    static const platform::NumberFormatter& wholeNumber();

    /// None for no value (the formatter is not asked), else the formatter's text.
    static std::optional<std::string> optionalString(const platform::NumberFormatter& formatter,
                                                     std::optional<double> value);
};

struct MeasurementFormatter {
    static const platform::MeasurementFormatter& shared();
};

struct ByteCountFormatter {
    static const platform::ByteCountFormatter& file();
    static const platform::ByteCountFormatter& memory();
};

}  // namespace korvel
