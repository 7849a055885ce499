#pragma once

#include <vector>

#include "KorvelUI/Data/StorageWidgetData.hpp"
#include "KorvelUI/Views/KindViews.hpp"

// The storage views: one bar block per drive (or container), optionally its volumes below it, indented.
namespace korvel {

using StorageDataList = TimestampedObservableArray<StorageWidgetData>;

// The volumes of a group: its children depth first, each listed when its latest reading has a space; a
// volume without one is left out but its own children are still visited.
std::vector<std::shared_ptr<DiskWidgetData>> storageVolumes(const StorageWidgetData& group);
// The red of the health heart: the system red, brighter (0.6 in dark, 0.1 in light).
QColor storageHealthRed(const platform::Appearance& appearance);

struct PanelStorageUsageView {
    const StorageDataList& data;
    const StorageUsageWidget& model;
    PaintStack panel(const WidgetPaintContext& context) const;
};
struct StatusStorageUsageView {
    const StorageDataList& data;
    const StorageUsageWidget& model;
    PaintRow status(const WidgetPaintContext& context, double height) const;
};

}  // namespace korvel
