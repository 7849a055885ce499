#pragma once

#include <map>
#include <memory>
#include <vector>

#include "KorvelUI/Data/WidgetData.hpp"
#include "KorvelUI/Presentation/WidgetVocabulary.hpp"

namespace korvel {

// One disk, partition or volume in the drive tree of a storage group. The tree is built anew for every batch,
// so an object usually holds one reading.
class DiskWidgetData final : public WidgetData {
public:
    struct Reading {
        std::optional<WidgetStorageSpace> value;
        double timestamp = 0;
        double id() const { return timestamp; }
        friend bool operator==(const Reading&, const Reading&) = default;
    };
    using Children = std::vector<std::shared_ptr<DiskWidgetData>>;

    DiskWidgetData(WidgetStatistic statistic, std::optional<std::string> title, std::vector<Reading> readings,
                   std::optional<WidgetIcon> icon, std::string identifier, Children children);

    const Children& children() const { return children_; }
    // Replaces the list; the lookup by identifier keeps the children given at creation.
    void setChildren(Children children);
    // The children at creation by identifier (a later child with the same identifier wins).
    const std::map<std::string, std::shared_ptr<DiskWidgetData>>& mappedChildren() const { return mappedChildren_; }
    const std::optional<WidgetIcon>& icon() const { return icon_; }
    void setIcon(std::optional<WidgetIcon> icon);
    const std::vector<Reading>& readings() const { return readings_.elements; }

    void append(Reading reading);
    void clearReadings() override;

    std::optional<Reading> latestReading() const { return readings_.last(); }
    std::optional<float> latestFraction() const;
    // The free space of the latest reading followed by " free"; "- free" without one.
    std::string freeText() const;
    std::optional<std::string> formattedValue() const;

private:
    Children children_;
    std::map<std::string, std::shared_ptr<DiskWidgetData>> mappedChildren_;
    std::optional<WidgetIcon> icon_;
    CappedCollection<Reading> readings_{kWidgetReadingLimit};
};

}  // namespace korvel
