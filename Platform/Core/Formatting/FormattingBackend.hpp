#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Core/Formatting/Temperature.hpp"

namespace platform {

/// The locale conventions the formatters apply. The rules of the formatters (rounding, units, digits) are the
/// same for every backend; a backend supplies only what depends on the locale.
class FormattingBackend {
public:
    struct NumberSymbols {
        std::string decimalSeparator;  // may be empty in a locale without one
        std::string groupingSeparator;
        std::string percentSymbol;
        std::string minusSign;
        bool operator==(const NumberSymbols&) const = default;
    };
    /// A wall time broken down in the formatter's time zone.
    struct CalendarTime {
        int year, month, day, hour, minute, second;  // month 1...12
        bool operator==(const CalendarTime&) const = default;
    };

    virtual ~FormattingBackend() = default;

    /// "en_US" and the like.
    virtual std::string localeIdentifier() const = 0;
    virtual NumberSymbols numberSymbols() const = 0;
    /// The unit temperatures are shown in when the user has not chosen one.
    virtual TemperatureUnit preferredTemperatureUnit() const = 0;
    /// `pattern` uses the letters y, M, d, H, h, m, s, a and quoted literals of the usual date-format syntax.
    virtual std::string formatDate(const CalendarTime& time, std::string_view pattern) const = 0;

    /// Puts a plain number ("-1234.5": ASCII digits, "." and an optional leading "-") into the locale's form.
    std::string localizeNumber(std::string_view plain, bool grouping) const;

    /// The backend that formatters use now: the plain en_US one unless a program installed another.
    static std::shared_ptr<const FormattingBackend> current();
    /// Installs `backend` for the whole process (the GUI programs do so at start-up); nullptr restores the plain
    /// en_US backend. Formatting already under way finishes with the backend it started with.
    static void install(std::shared_ptr<const FormattingBackend> backend);
};

}  // namespace platform
