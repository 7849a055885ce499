/*
 * Holds the identity, titles and recent readings of one statistic, and turns the latest reading
 * into display text. Setters compare first and announce through objectWillChange before they
 * store, so a listener called by the announcement still sees the old state. Readings are added at
 * the back, which is where the latest-value and formatting methods look.
 */
#include "KorvelUI/Data/WidgetData.hpp"

#include "KorvelFoundation/Coding/UUID.hpp"
#include "KorvelFoundation/Formatters/SharedFormatters.hpp"
#include "KorvelUI/Presentation/StatisticPresentation.hpp"

namespace korvel {

namespace {
std::optional<std::string> optionalString(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    return std::string(*text);
}
}  // namespace

// The defaults are resolved once, here; a later setTitle or setShortTitle replaces them without
// falling back to the statistic's texts.
WidgetData::WidgetData(WidgetStatistic statistic, std::optional<std::string> title,
                       std::optional<std::string> shortTitle, std::optional<std::string> identifier)
    : statistic_(statistic),
      id_(identifier ? std::move(*identifier) : UUID::random().uuidString()),
      title_(title ? std::move(*title) : std::string(StatisticPresentation::title(statistic))),
      shortTitle_(shortTitle ? std::move(shortTitle) : optionalString(StatisticPresentation::shortTitle(statistic))) {}

void WidgetData::setID(std::string id) { assign(id_, std::move(id)); }
void WidgetData::setTitle(std::string title) { assign(title_, std::move(title)); }
void WidgetData::setShortTitle(std::optional<std::string> shortTitle) { assign(shortTitle_, std::move(shortTitle)); }

// Compares cache keys, not pixels: copies of one QIcon match, while two icons loaded separately
// from the same file count as different.
bool sameIcon(const std::optional<WidgetIcon>& a, const std::optional<WidgetIcon>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || a->cacheKey() == b->cacheKey();
}

WidgetValueData::Reading WidgetValueData::Reading::make(std::optional<double> value, std::optional<float> fraction,
                                                        double timestamp, std::optional<std::string> stringValue) {
    // With only the fraction 0.25 the value becomes 0.25 too; when both are given, neither is
    // changed.
    if (!value && fraction) value = static_cast<double>(*fraction);
    return {value, fraction, timestamp, std::move(stringValue)};
}

WidgetValueData::WidgetValueData(WidgetStatistic statistic, std::optional<std::string> title,
                                 std::vector<Reading> readings, std::optional<WidgetIcon> icon,
                                 std::optional<std::string> identifier)
    : WidgetData(statistic, std::move(title), std::nullopt, std::move(identifier)), icon_(std::move(icon)) {
    // The last element must be the newest, since the latest reading is taken from the back.
    readings_.elements = std::move(readings);
}

void WidgetValueData::setIcon(std::optional<WidgetIcon> icon) {
    if (sameIcon(icon_, icon)) return;
    objectWillChange().send();
    icon_ = std::move(icon);
}

// Announces for every reading, even one equal to the last, unlike the setters.
void WidgetValueData::append(Reading reading) {
    objectWillChange().send();
    readings_.append(std::move(reading));
}

// Each step announces for itself, so listeners hear between one and five announcements and can see
// the readings empty in between. Without a short title the old one stays.
void WidgetValueData::replaceReadings(Reading reading, std::string title, std::optional<WidgetIcon> icon,
                                      std::optional<std::string> shortTitle) {
    clearReadings();
    append(std::move(reading));
    setTitle(std::move(title));
    setIcon(std::move(icon));
    if (shortTitle) setShortTitle(std::move(shortTitle));
}

void WidgetValueData::clearReadings() {
    if (readings_.isEmpty()) return;
    objectWillChange().send();
    readings_.elements.clear();
}

// None has two causes: no readings at all, or a latest reading that carries no value.
std::optional<double> WidgetValueData::latestValue() const {
    if (readings_.isEmpty()) return std::nullopt;
    return readings_.elements.back().value;
}

std::optional<float> WidgetValueData::latestFraction() const {
    if (readings_.isEmpty()) return std::nullopt;
    return readings_.elements.back().fraction;
}

std::optional<std::string> WidgetValueData::displayValue() const {
    return displayValue(StatisticPresentation::dataFormat(statistic()));
}

std::optional<std::string> WidgetValueData::displayValue(std::optional<WidgetDataFormat> dataFormat) const {
    if (readings_.isEmpty()) return std::nullopt;
    const Reading& latest = readings_.elements.back();
    // The reading's own text wins even when it has no value or the statistic has no format.
    if (latest.stringValue) return latest.stringValue;
    if (!latest.value || !dataFormat) return std::nullopt;
    return format(*dataFormat, *latest.value, false);
}

// Ignores stringValue, so a reading with text alone gives none here although displayValue returns
// that text.
std::optional<std::string> WidgetValueData::formattedValue() const {
    const auto dataFormat = StatisticPresentation::dataFormat(statistic());
    const auto value = latestValue();
    if (!value || !dataFormat) return std::nullopt;
    return format(*dataFormat, *value, true);
}

std::optional<std::string> WidgetValueData::formattedFraction() const {
    const auto fraction = latestFraction();
    if (!fraction) return std::nullopt;
    return NumberFormatter::percentWhole().string(static_cast<double>(*fraction));
}

std::optional<std::string> WidgetValueData::symbolName() const {
    return optionalString(StatisticPresentation::symbolName(statistic()));
}

}  // namespace korvel
