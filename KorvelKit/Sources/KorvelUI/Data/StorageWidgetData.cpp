/*
 * Keeps a storage widget's state: its icon, drive type, capped readings and child widgets, the
 * latter both as an ordered list and as a map by id. update() replaces the description and
 * children together, while append and clearReadings alter only the history. Changes to the
 * children, icon and readings are announced before they are made. The formatters use the last
 * reading and return none when it lacks the figure.
 */
#include "KorvelUI/Data/StorageWidgetData.hpp"

#include "KorvelFoundation/Formatters/SharedFormatters.hpp"
#include "KorvelUI/Presentation/StatisticPresentation.hpp"

namespace korvel {

StorageWidgetData::StorageWidgetData(WidgetStatistic statistic, std::optional<std::string> title,
                                     std::vector<Reading> readings, std::optional<WidgetIcon> icon,
                                     std::string identifier, WidgetDriveKind driveType, Children children)
    : WidgetData(statistic, std::move(title), driveShortTitle(driveType), std::move(identifier)),
      children_(std::move(children)),
      icon_(std::move(icon)),
      driveType_(driveType) {
    readings_.elements = std::move(readings);
    // Reads the member, because the children parameter was moved from in the initialiser list.
    map(children_);
}

// Rebuilds the map from nothing, so ids no longer present disappear. Null children get no entry,
// and of two children with the same id the later one wins.
void StorageWidgetData::map(const Children& children) {
    mappedChildren_.clear();
    for (const auto& child : children)
        if (child) mappedChildren_[child->id()] = child;
}

void StorageWidgetData::setChildren(Children children) {
    objectWillChange().send();
    children_ = std::move(children);
}

void StorageWidgetData::setIcon(std::optional<WidgetIcon> icon) {
    // Setting the same icon again sends no notice, so repeated updates do not cause needless
    // redraws on its account.
    if (sameIcon(icon_, icon)) return;
    objectWillChange().send();
    icon_ = std::move(icon);
}

void StorageWidgetData::setDriveType(WidgetDriveKind driveType) { assign(driveType_, driveType); }

void StorageWidgetData::update(std::string title, std::optional<WidgetIcon> icon, WidgetDriveKind driveType,
                               Children children) {
    setTitle(std::move(title));
    setIcon(std::move(icon));
    // The short title is derived from the drive type, as in the constructor, so the two have to be
    // set together.
    setShortTitle(driveShortTitle(driveType));
    setDriveType(driveType);
    setChildren(std::move(children));
    // Has to follow setChildren: the map is built from the stored list, and the parameter has been
    // moved from by now.
    map(children_);
}

void StorageWidgetData::append(Reading reading) {
    objectWillChange().send();
    readings_.append(std::move(reading));
}

void StorageWidgetData::clearReadings() {
    if (readings_.isEmpty()) return;
    objectWillChange().send();
    readings_.elements.clear();
}

std::optional<std::int64_t> StorageWidgetData::latestHealth() const {
    if (readings_.isEmpty()) return std::nullopt;
    // None also when the latest reading has no health, even if an older one had it.
    return readings_.elements.back().health;
}

std::optional<float> StorageWidgetData::latestFraction() const {
    if (readings_.isEmpty() || !readings_.elements.back().value) return std::nullopt;
    return readings_.elements.back().value->fraction;
}

std::optional<std::string> StorageWidgetData::formattedValue() const {
    const auto health = latestHealth();
    if (!health) return std::nullopt;
    // Health is a whole percentage and the formatter is given a fraction, so 95 becomes 0.95.
    return NumberFormatter::percentWhole().string(static_cast<double>(*health) / 100.0);
}

std::optional<std::string> StorageWidgetData::formattedFraction() const {
    const auto fraction = latestFraction();
    if (!fraction) return std::nullopt;
    return NumberFormatter::percentWhole().string(static_cast<double>(*fraction));
}

std::optional<std::string> StorageWidgetData::formattedFree() const {
    const auto dataFormat = StatisticPresentation::dataFormat(statistic());
    // The statistic decides whether there is a data format; without one there is no text, whatever
    // the readings hold.
    if (readings_.isEmpty() || !readings_.elements.back().value || !dataFormat) return std::nullopt;
    auto text = format(*dataFormat, static_cast<double>(readings_.elements.back().value->free), false);
    if (!text) return std::nullopt;
    return *text + " free";
}

std::optional<std::string> StorageWidgetData::formattedUsage() const {
    const auto dataFormat = StatisticPresentation::dataFormat(statistic());
    const auto fraction = latestFraction();
    if (!fraction || !dataFormat) return std::nullopt;
    // Shares format() with formattedFree but passes the used fraction, and true as the last
    // argument where that one passes false.
    return format(*dataFormat, static_cast<double>(*fraction), true);
}

}  // namespace korvel
