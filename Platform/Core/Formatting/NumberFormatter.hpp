#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Numbers as text in the installed locale's conventions, with the settings of a number formatter.
///
/// Styles: `none` (no grouping, no fraction digits unless asked), `decimal` (grouping, up to 3 fraction digits),
/// `percent` (multiplies by 100, grouping, no fraction digits, the locale's percent sign). Rounding is to the
/// nearest, ties to even (the usual number-formatter default). `minimum` and `maximum` limit what number()
/// accepts; they do not change formatting.
class NumberFormatter {
public:
    enum class Style { none, decimal, percent };

    Style style = Style::none;
    std::optional<int> minimumFractionDigits;  // none: 0
    std::optional<int> maximumFractionDigits;  // none: the style's default
    std::optional<double> multiplier;          // none: 100 for percent, else 1
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<std::string> percentSymbol;  // none: the locale's
    std::optional<bool> usesGroupingSeparator;  // none: the style's default

    /// The text for `value`; none when there is none to give (never for a finite value).
    std::optional<std::string> string(double value) const;
    /// Reads a text that string() could have written (grouping optional, percent sign optional for the percent
    /// style); none when it does not read or lies outside minimum...maximum.
    std::optional<double> number(std::string_view text) const;

    int effectiveMaximumFractionDigits() const;
    double effectiveMultiplier() const;
    bool effectiveGrouping() const;
};

/// A plain number rounded to `maximum` fraction digits (ties to even), trailing zeros dropped down to `minimum`:
/// ASCII digits, "." and a leading "-" (never "-0").
std::string plainDecimalText(double value, int minimum, int maximum);

}  // namespace platform
