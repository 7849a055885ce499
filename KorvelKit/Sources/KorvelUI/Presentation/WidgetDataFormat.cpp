/*
 * Turns a number into widget text in two steps: fullForm() picks a formatter by the format, and
 * format() then strips spaces and unit letters from the result when the compact form is asked for.
 * A missing text passes through both steps as an empty optional. Temperature texts also depend on
 * TemperatureUnitSetting, whose methods share one defaults object. That object is opened on first
 * use, or replaced by useDefaults(), and the mutex in SettingState guards the pointer to it.
 */
#include "KorvelUI/Presentation/WidgetDataFormat.hpp"

#include <cmath>
#include <mutex>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelFoundation/Formatters/SharedFormatters.hpp"
#include "KorvelFoundation/Formatters/TemperatureFormatter.hpp"
#include "KorvelFoundation/Formatters/ValueText.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

namespace korvel {
namespace {

constexpr double kInt64Limit = 9223372036854775808.0;  // 2^63

// Converting a double outside the integer's range is undefined behaviour, so callers test here
// before they cast. The upper bound must be exclusive because 2^63 is one more than the largest
// std::int64_t.
bool fitsInt64(double value) { return std::isfinite(value) && value > -kInt64Limit && value < kInt64Limit; }

// The fraction is cut off, not rounded: 1234.9 with " RPM" gives "1234 RPM", and -67.8 with " dBm"
// gives "-67 dBm".
std::optional<std::string> wholeWithSuffix(double value, const char* suffix) {
    if (!fitsInt64(value)) return std::nullopt;
    return std::to_string(static_cast<std::int64_t>(std::trunc(value))) + suffix;
}

// Removes every occurrence of the UTF-8 sequence `what`.
void removeAll(std::string& text, std::string_view what) {
    // The search resumes at the erased position, since the following text has moved there;
    // adjacent occurrences are therefore all found. The sequence must not be empty, or the loop
    // would never end.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// Removes ASCII whitespace and the Unicode space separators (U+00A0, U+1680, U+2000-U+200A, U+202F, U+205F,
// U+3000), which the locale puts around percent signs.
void removeWhitespace(std::string& text) {
    static const char* const kSeparators[] = {"\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
                                              "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
                                              "\u200A", "\u202F", "\u205F", "\u3000"};
    for (const char* separator : kSeparators) removeAll(text, separator);
    // Comparing single bytes is enough here: every byte of a multi-byte UTF-8 character is above
    // the ASCII range, so no other character can be damaged.
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; });
}

std::optional<std::string> byteText(double value, const platform::ByteCountFormatter& formatter) {
    if (!fitsInt64(value)) return std::nullopt;
    return formatter.string(formatterByteCount(value));
}

std::optional<std::string> measurement(double value, const char* unit) {
    platform::NumberFormatter number;
    number.style = platform::NumberFormatter::Style::decimal;
    auto text = number.string(value);
    if (!text) return std::nullopt;
    return *text + " " + unit;
}

// A moment less than eight whole days back is written as the time elapsed, an older one as a
// timestamp. 691,199 seconds truncate to 7 days and give a duration; 691,200 seconds are 8 days
// and give the timestamp. A moment after `now` has a negative span and so takes the duration
// branch.
std::optional<std::string> timeText(double secondsSince1970, platform::Clock::WallTime now) {
    if (!std::isfinite(secondsSince1970) || std::abs(secondsSince1970) > 1e12) return std::nullopt;
    const double nowSeconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    const double span = nowSeconds - secondsSince1970;
    const double days = std::trunc(span / 86400.0);
    if (days < 8) return DateComponentsFormatter::dayHourMinute().string(span);
    const auto moment = platform::Clock::WallTime(std::chrono::duration_cast<platform::Clock::WallTime::duration>(
        std::chrono::duration<double>(secondsSince1970)));
    return DateFormatter::minuteTimestamp().string(moment);
}

// What the number formats write for a value that is not finite, in place of the formatter's "NaN" and "∞".
constexpr const char* kMissingFigure = "\u2013";

std::optional<std::string> fullForm(WidgetDataFormat format, double value, bool compact,
                                    platform::Clock::WallTime now) {
    switch (format) {
    case WidgetDataFormat::percent:
    case WidgetDataFormat::energyImpact:
    case WidgetDataFormat::roundedPercent:
    case WidgetDataFormat::integer:
    case WidgetDataFormat::watt:
    case WidgetDataFormat::hertz:
        // Settled before any formatter sees the value. The formats not listed here return none for
        // such a value instead, each by its own check in the second switch.
        if (!std::isfinite(value)) return std::string(kMissingFigure);
        break;
    default: break;
    }
    switch (format) {
    case WidgetDataFormat::percent:
        return compact ? NumberFormatter::percentWhole().string(value) : NumberFormatter::percentOneDigit().string(value);
    // The score is a fraction, one processor core kept busy for the whole interval counting 1: written as the
    // percentage it is, as Linux's process tools write a process's share of a core.
    case WidgetDataFormat::energyImpact: return NumberFormatter::percentOneDigit().string(value);
    case WidgetDataFormat::roundedPercent: return NumberFormatter::percentWhole().string(value);
    case WidgetDataFormat::integer: return NumberFormatter::wholeNumber().string(value);
    case WidgetDataFormat::temperature:
        if (!std::isfinite(value)) return std::nullopt;
        return TemperatureFormatter::string(value, TemperatureUnitSetting::current());
    case WidgetDataFormat::watt: return measurement(value, "W");
    case WidgetDataFormat::hertz: return measurement(value, "Hz");
    case WidgetDataFormat::memoryBytes: return byteText(value, ByteCountFormatter::memory());
    case WidgetDataFormat::storageBytes:
        // The meaning of the value depends on the form: the compact one passes it to the
        // percentage formatter, the full one treats it as a number of bytes.
        return compact ? NumberFormatter::percentWhole().string(value) : byteText(value, ByteCountFormatter::file());
    case WidgetDataFormat::rpm:
        if (!fitsInt64(value)) return std::nullopt;
        // The test uses the truncated value, so 0.9 also reads "Inactive" in the full form. The
        // compact form writes the same value as "0 RPM".
        if (!compact && static_cast<std::int64_t>(std::trunc(value)) == 0) return std::string("Inactive");
        return wholeWithSuffix(value, " RPM");
    case WidgetDataFormat::time: return timeText(value, now);
    case WidgetDataFormat::mbps: return wholeWithSuffix(value, " Mbps");
    case WidgetDataFormat::decibel: return wholeWithSuffix(value, " dB");
    case WidgetDataFormat::decibelMilliWatt: return wholeWithSuffix(value, " dBm");
    }
    return std::nullopt;
}

struct SettingState {
    std::mutex mutex;
    std::shared_ptr<platform::UserDefaults> defaults;
};

// The state is a function-local static, so it is built on the first call, and C++ makes that
// initialisation safe when several threads arrive at once.
SettingState& settingState() {
    static SettingState state;
    return state;
}

// Opens the main program's domain if no defaults are set yet. The lock covers both the test and
// the opening, so two threads cannot each open one. The caller gets its own shared pointer, which
// keeps the object alive even if useDefaults() replaces it meanwhile.
std::shared_ptr<platform::UserDefaults> settingDefaults() {
    auto& state = settingState();
    std::lock_guard lock(state.mutex);
    if (!state.defaults) {
        state.defaults = platform::UserDefaults::shared(
            MonitorAppIdentity::mainAppBundleIdentifier(MonitorAppIdentity::isDebugBuild()));
        state.defaults->registerDefaults({{TemperatureUnitSetting::key, "system"}});
    }
    return state.defaults;
}

}  // namespace

std::optional<std::string> format(WidgetDataFormat format, double value, bool compact,
                                  std::optional<platform::Clock::WallTime> now) {
    auto text = fullForm(format, value, compact, now.value_or(platform::Clock::WallTime::clock::now()));
    if (!text || !compact) return text;
    // Percent and energy impact lose every kind of space. The other formats lose only the no-break
    // space below, so a compact speed still reads "1200 RPM" with its ordinary space.
    if (format == WidgetDataFormat::percent || format == WidgetDataFormat::energyImpact) removeWhitespace(*text);
    removeAll(*text, "\u00A0");
    // Drops the unit letter, whichever unit the setting selected; the rest of the temperature text
    // stays.
    if (format == WidgetDataFormat::temperature) std::erase_if(*text, [](char c) { return c == 'F' || c == 'C'; });
    return text;
}

TemperatureUnitFormat TemperatureUnitSetting::current() {
    const auto stored = settingDefaults()->object(key);
    // A missing entry or one that is not a string counts as the default too, so get<std::string>()
    // below runs only on a string.
    if (!stored || !stored->is_string()) return TemperatureUnitFormat::system;
    // An unknown text (a newer build's unit, a hand edit) reads as the default rather than failing a label.
    return fromRawValue<TemperatureUnitFormat>(stored->get<std::string>()).value_or(TemperatureUnitFormat::system);
}

void TemperatureUnitSetting::set(TemperatureUnitFormat format) {
    settingDefaults()->set(key, std::string(rawValue(format)));
}

void TemperatureUnitSetting::reload() { settingDefaults()->reload(); }

void TemperatureUnitSetting::useDefaults(std::shared_ptr<platform::UserDefaults> defaults) {
    // The default is registered before the object is published under the lock, so no reader can
    // obtain it without one. A null pointer is allowed: it clears the state, and the next
    // settingDefaults() opens the main program's domain again.
    if (defaults) defaults->registerDefaults({{key, "system"}});
    auto& state = settingState();
    std::lock_guard lock(state.mutex);
    state.defaults = std::move(defaults);
}

}  // namespace korvel
