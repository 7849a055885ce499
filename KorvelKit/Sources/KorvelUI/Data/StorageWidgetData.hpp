#pragma once

#include "KorvelUI/Data/DiskWidgetData.hpp"

namespace korvel {

// One storage group of the storage widget: a drive with its volumes, a drive type, an icon and a history of
// the group's space and health.
class StorageWidgetData final : public WidgetData {
public:
    struct Reading {
        std::optional<WidgetStorageSpace> value;
        std::optional<std::int64_t> health;
        double timestamp = 0;
        double id() const { return timestamp; }
        friend bool operator==(const Reading&, const Reading&) = default;
    };
    using Children = DiskWidgetData::Children;

    StorageWidgetData(WidgetStatistic statistic, std::optional<std::string> title, std::vector<Reading> readings,
                      std::optional<WidgetIcon> icon, std::string identifier, WidgetDriveKind driveType,
                      Children children);

    const Children& children() const { return children_; }
    void setChildren(Children children);
    const std::map<std::string, std::shared_ptr<DiskWidgetData>>& mappedChildren() const { return mappedChildren_; }
    const std::optional<WidgetIcon>& icon() const { return icon_; }
    void setIcon(std::optional<WidgetIcon> icon);
    WidgetDriveKind driveType() const { return driveType_; }
    void setDriveType(WidgetDriveKind driveType);
    const std::vector<Reading>& readings() const { return readings_.elements; }

    // Sets title, icon, short title ("SSD" or "HDD"), drive type and children, and rebuilds the lookup.
    void update(std::string title, std::optional<WidgetIcon> icon, WidgetDriveKind driveType, Children children);
    void append(Reading reading);
    void clearReadings() override;

    std::optional<Reading> latestReading() const { return readings_.last(); }
    std::optional<std::int64_t> latestHealth() const;
    std::optional<float> latestFraction() const;
    // The health as a percentage.
    std::optional<std::string> formattedValue() const;
    std::optional<std::string> formattedFraction() const;
    // The free bytes in the statistic's format (full form) followed by " free".
    std::optional<std::string> formattedFree() const;
    // The used fraction in the statistic's format (compact form).
    std::optional<std::string> formattedUsage() const;

    static std::string driveShortTitle(WidgetDriveKind driveType) { return driveType == WidgetDriveKind::solidState ? "SSD" : "HDD"; }

private:
    void map(const Children& children);

    Children children_;
    std::map<std::string, std::shared_ptr<DiskWidgetData>> mappedChildren_;
    std::optional<WidgetIcon> icon_;
    WidgetDriveKind driveType_;
    CappedCollection<Reading> readings_{kWidgetReadingLimit};
};

}  // namespace korvel
