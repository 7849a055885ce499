/*
 * Holds the readings and child disks of one disk and sends objectWillChange before each change
 * made after construction. The getters for fraction, free space and text look only at the newest
 * reading, and treat a reading without a value like no reading at all.
 */
#include "KorvelUI/Data/DiskWidgetData.hpp"

#include "KorvelFoundation/Formatters/SharedFormatters.hpp"
#include "KorvelFoundation/Formatters/ValueText.hpp"

namespace korvel {

DiskWidgetData::DiskWidgetData(WidgetStatistic statistic, std::optional<std::string> title,
                               std::vector<Reading> readings, std::optional<WidgetIcon> icon, std::string identifier,
                               Children children)
    : WidgetData(statistic, std::move(title), std::nullopt, std::move(identifier)),
      children_(std::move(children)),
      icon_(std::move(icon)) {
    readings_.elements = std::move(readings);
    // Null children stay in the list but get no lookup entry, so code walking children() has to
    // allow for them.
    for (const auto& child : children_)
        if (child) mappedChildren_[child->id()] = child;
}

void DiskWidgetData::setChildren(Children children) {
    objectWillChange().send();
    children_ = std::move(children);
}

void DiskWidgetData::setIcon(std::optional<WidgetIcon> icon) {
    // An equal icon returns before the signal, so observers are not woken for nothing.
    if (sameIcon(icon_, icon)) return;
    objectWillChange().send();
    icon_ = std::move(icon);
}

void DiskWidgetData::append(Reading reading) {
    objectWillChange().send();
    readings_.append(std::move(reading));
}

void DiskWidgetData::clearReadings() {
    if (readings_.isEmpty()) return;
    objectWillChange().send();
    readings_.elements.clear();
}

std::optional<float> DiskWidgetData::latestFraction() const {
    // The emptiness test comes first because back() on an empty vector is undefined.
    if (readings_.isEmpty() || !readings_.elements.back().value) return std::nullopt;
    return readings_.elements.back().value->fraction;
}

std::string DiskWidgetData::freeText() const {
    if (readings_.isEmpty() || !readings_.elements.back().value) return "- free";
    const auto free = readings_.elements.back().value->free;
    return byteCountString(free, platform::ByteCountFormatter::useAll, platform::ByteCountFormatter::CountStyle::file,
                           false) +
           " free";
}

std::optional<std::string> DiskWidgetData::formattedValue() const {
    const auto fraction = latestFraction();
    // No fraction gives no text at all, whereas freeText answers with a placeholder.
    if (!fraction) return std::nullopt;
    return NumberFormatter::percentWhole().string(static_cast<double>(*fraction));
}

}  // namespace korvel
