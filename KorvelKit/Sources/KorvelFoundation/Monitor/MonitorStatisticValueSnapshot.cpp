/*
 * Chooses the display text for one statistic's reading and converts the reading to and from JSON.
 * Two helpers each return a text or nothing, and the formatting methods try them in turn until one
 * delivers. The two methods differ only in whether a ready-made string goes before or after the
 * numeric forms.
 */
#include "KorvelFoundation/Monitor/MonitorStatisticValueSnapshot.hpp"

#include <cmath>

#include "KorvelFoundation/Formatters/SharedFormatters.hpp"
#include "KorvelFoundation/Formatters/ValueText.hpp"
#include "KorvelFoundation/Strings/StringHelpers.hpp"
#include "KorvelFoundation/Strings/UnicodeText.hpp"

namespace korvel {

namespace {

// Only for these four statistics is the value formatted as bytes; others go on to the percent or
// the plain decimal.
bool isMemoryByteStatistic(WidgetStatistic statistic) {
    return statistic == WidgetStatistic::ramWired || statistic == WidgetStatistic::ramActive ||
           statistic == WidgetStatistic::ramCompressed || statistic == WidgetStatistic::ramAvailable;
}

// A byte count the formatter can take: finite and within a signed 64-bit count. Anything else is no byte
// count at all, and the snapshot's other figures decide the text.
std::optional<std::string> memoryByteText(const MonitorStatisticValueSnapshot& snapshot) {
    if (!isMemoryByteStatistic(snapshot.statistic) || !snapshot.value) return std::nullopt;
    const double bytes = *snapshot.value;
    // The upper bound is exclusive because 2^63 is one more than the largest signed 64-bit
    // integer. NaN and the infinities are rejected first, so an infinite value with a fraction of
    // 0.5 is shown as a percentage.
    if (!std::isfinite(bytes) || bytes <= -0x1p63 || bytes >= 0x1p63) return std::nullopt;
    return decimalByteCountString(bytes);
}

// The whole percent without any white space (some locales put a no-break space before "%").
std::optional<std::string> percentText(const MonitorStatisticValueSnapshot& snapshot) {
    if (!snapshot.fraction) return std::nullopt;
    const auto text = NumberFormatter::percentWhole().string(*snapshot.fraction);
    if (!text) return std::nullopt;
    return removingCharacters(*text, isWhitespace);
}

}  // namespace

std::string MonitorStatisticValueSnapshot::formattedValue() const {
    // An empty string counts as absent, so it cannot blank out a usable number.
    if (stringValue && !stringValue->empty()) return *stringValue;
    if (auto bytes = memoryByteText(*this)) return *bytes;
    if (auto percent = percentText(*this)) return *percent;
    if (value) {
        // The formatter may return nothing, in which case the dash below is used.
        if (auto decimal = NumberFormatter::decimalOneDigit().string(*value)) return *decimal;
    }
    return "-";
}

// With stringValue "High" and fraction 0.42 this gives the 42 percent text, where formattedValue
// gives "High".
std::string MonitorStatisticValueSnapshot::numericFormattedValue() const {
    if (auto bytes = memoryByteText(*this)) return *bytes;
    if (auto percent = percentText(*this)) return *percent;
    // Reached when neither helper had a text. They yield nothing again inside formattedValue,
    // which leaves the string, the decimal or the dash.
    return formattedValue();
}

void to_json(JSON& json, const MonitorStatisticValueSnapshot& snapshot) {
    KeyedEncoder encoder(json);
    encoder.required("statistic", snapshot.statistic);
    encoder.optional("value", snapshot.value);
    encoder.optional("fraction", snapshot.fraction);
    encoder.optional("stringValue", snapshot.stringValue);
    encoder.required("updatedAt", snapshot.updatedAt);
}

// The statistic and its time are required; each of the three figures may be absent, which the
// fallbacks in formattedValue allow for.
void from_json(const JSON& json, MonitorStatisticValueSnapshot& snapshot) {
    KeyedDecoder decoder(json);
    decoder.required("statistic", snapshot.statistic);
    decoder.optional("value", snapshot.value);
    decoder.optional("fraction", snapshot.fraction);
    decoder.optional("stringValue", snapshot.stringValue);
    decoder.required("updatedAt", snapshot.updatedAt);
}

}  // namespace korvel
