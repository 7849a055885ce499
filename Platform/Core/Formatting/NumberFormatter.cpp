/*
 * Turns doubles into localized text and reads such text back. Formatting scales the value, writes
 * it as plain ASCII through plainDecimalText, and only then lets the backend put in the locale's
 * separators. Parsing runs the other way: it strips the locale's signs and separators down to the
 * same plain form, converts that, undoes the multiplier and checks the limits. Both directions ask
 * for the current backend on each call, so one formatter object follows a backend installed later.
 */
#include "Platform/Core/Formatting/NumberFormatter.hpp"

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "Platform/Core/Formatting/FormattingBackend.hpp"

namespace platform {

std::string plainDecimalText(double value, int minimum, int maximum) {
    // The maximum is clamped first because the minimum is then held below it: minimum 2 with
    // maximum 0 gives no fraction digits.
    maximum = std::max(0, std::min(maximum, 17));
    minimum = std::max(0, std::min(minimum, maximum));
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-inf" : "inf");
    // to_chars rounds the exact binary value to nearest, ties to even, and ignores the C locale.
    std::vector<char> buffer(400);
    // The longest finite double has 309 integer digits; with a sign, a point and 17 fraction
    // digits that is 328 characters, so the 400 always suffice. Raising the limit of 17 needs a
    // new count here.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, maximum);
    std::string text(buffer.data(), result.ptr);
    if (const auto point = text.find('.'); point != std::string::npos) {
        // With minimum 1, "12.500" is cut to "12.5" and "12.000" to "12.0"; with minimum 0 the
        // latter loses its point as well.
        std::size_t keep = text.size();
        while (keep > point + 1 + static_cast<std::size_t>(minimum) && text[keep - 1] == '0') --keep;
        if (keep == point + 1) --keep;  // no fraction digits left: drop the point too
        text.resize(keep);
    }
    // Rounding can leave a sign on nothing: -0.04 to one digit is "-0.0", trimmed to "-0" above
    // and to "0" here.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

int NumberFormatter::effectiveMaximumFractionDigits() const {
    if (maximumFractionDigits) return *maximumFractionDigits;
    return style == Style::decimal ? 3 : 0;
}

double NumberFormatter::effectiveMultiplier() const {
    if (multiplier) return *multiplier;
    return style == Style::percent ? 100.0 : 1.0;
}

bool NumberFormatter::effectiveGrouping() const {
    if (usesGroupingSeparator) return *usesGroupingSeparator;
    return style != Style::none;
}

std::optional<std::string> NumberFormatter::string(double value) const {
    if (std::isnan(value)) return "NaN";
    const auto backend = FormattingBackend::current();
    const auto symbols = backend->numberSymbols();
    std::string text;
    const double scaled = value * effectiveMultiplier();
    // The product is tested, not the input, since scaling can overflow: 1e307 as a percentage
    // becomes infinite. The percent sign is still added below.
    if (std::isinf(scaled)) {
        text = scaled < 0 ? symbols.minusSign + "∞" : "∞";
    } else {
        const int maxDigits = effectiveMaximumFractionDigits();
        text = backend->localizeNumber(
            plainDecimalText(scaled, minimumFractionDigits.value_or(0), maxDigits), effectiveGrouping());
    }
    if (style == Style::percent) text += percentSymbol.value_or(symbols.percentSymbol);
    return text;
}

std::optional<double> NumberFormatter::number(std::string_view text) const {
    const auto symbols = FormattingBackend::current()->numberSymbols();
    std::string input(text);
    auto removeAll = [&](const std::string& what) {
        // An empty separator would be found at position 0 forever, as erasing it removes nothing.
        if (what.empty()) return;
        for (auto at = input.find(what); at != std::string::npos; at = input.find(what)) input.erase(at, what.size());
    };
    if (style == Style::percent) {
        const std::string symbol = percentSymbol.value_or(symbols.percentSymbol);
        if (!symbol.empty() && input.size() >= symbol.size() &&
            input.compare(input.size() - symbol.size(), symbol.size(), symbol) == 0)
            input.resize(input.size() - symbol.size());
    }
    // Grouping must go before the decimal separator is read: "1.234,5" with a dot for grouping
    // becomes "1234,5", then "1234.5". Where the separators stood is not checked.
    if (effectiveGrouping()) removeAll(symbols.groupingSeparator);
    std::string plain;
    if (input.rfind(symbols.minusSign, 0) == 0 && !symbols.minusSign.empty()) {
        plain = "-";
        input.erase(0, symbols.minusSign.size());
    }
    bool sawPoint = false, sawDigit = false;
    for (std::size_t i = 0; i < input.size();) {
        if (!symbols.decimalSeparator.empty() && input.compare(i, symbols.decimalSeparator.size(),
                                                               symbols.decimalSeparator) == 0) {
            if (sawPoint) return std::nullopt;
            sawPoint = true;
            plain += '.';
            i += symbols.decimalSeparator.size();
            continue;
        }
        if (input[i] < '0' || input[i] > '9') return std::nullopt;
        sawDigit = true;
        plain += input[i++];
    }
    // Refuses a lone sign or separator, which passes the loop above.
    if (!sawDigit) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (result.ec != std::errc{} || result.ptr != plain.data() + plain.size()) return std::nullopt;
    // The limits apply to the unscaled value: for the percent style a maximum of 1 admits "100%".
    value /= effectiveMultiplier();
    if ((minimum && value < *minimum) || (maximum && value > *maximum)) return std::nullopt;
    return value;
}

}  // namespace platform
