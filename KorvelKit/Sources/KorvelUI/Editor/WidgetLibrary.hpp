#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointF>
#include <QRectF>

#include "KorvelUI/Core/BaseWidget.hpp"
#include "KorvelUI/Panel/MonitorSettings.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"

namespace korvel {

// The palette of new widgets in the editor's side column, in groups.
enum class WidgetLibraryGroup { cpu, memory, gpu, storage, network, sensors, power, utility };
inline constexpr std::array<WidgetLibraryGroup, 8> allWidgetLibraryGroups{
    WidgetLibraryGroup::cpu,     WidgetLibraryGroup::memory,  WidgetLibraryGroup::gpu,   WidgetLibraryGroup::storage,
    WidgetLibraryGroup::network, WidgetLibraryGroup::sensors, WidgetLibraryGroup::power, WidgetLibraryGroup::utility};
std::optional<WidgetLibraryGroup> widgetLibraryGroup(int rawValue);

enum class WidgetLibraryItem {
    cpuUsage,
    cpuCores,
    processCPUUsage,
    ramUsage,
    storageUsage,
    processRAMUsage,
    gpuUsage,
    batteryUsage,
    uptime,
    processEnergyUsage,
    temperatureSensor,
    fanSensor,
    shortcut,
    networkService,
    networkInterface,
};
inline constexpr int widgetLibraryItemCount = 15;
std::optional<WidgetLibraryItem> widgetLibraryItem(int rawValue);

std::string libraryItemTitle(WidgetLibraryItem item);
WidgetKind libraryItemKind(WidgetLibraryItem item);
// The symbol on the entry's tile: the one its widget shows in the panel's title (the task entries show what
// they measure: CPU, memory or energy), else its kind's.
std::string libraryItemSymbol(WidgetLibraryItem item);
// A new widget for the entry: a new id, no link, the title shown (not for shortcuts), context panel, and the
// entry's default statistics and options.
std::shared_ptr<BaseWidget> makeLibraryWidget(WidgetLibraryItem item);

std::string libraryGroupTitle(WidgetLibraryGroup group);
std::string libraryGroupSymbol(WidgetLibraryGroup group);
// The group's entries in order; the battery only on a device with one.
std::vector<WidgetLibraryItem> libraryGroupItems(WidgetLibraryGroup group, const MonitorDeviceCapabilities& capabilities);

// Maps a pointer in the library to its tile: for hovering, and for the widget a drag starting there carries.
class WidgetLibraryCoordinator {
public:
    // The pointer on the hovered tile (-0.5 ... 0.5, y upwards) and the tile; announces only real changes.
    class InteractionState : public platform::ObservableObject {
    public:
        const QPointF& hoverPoint() const { return hoverPoint_; }
        void setHoverPoint(QPointF point) {
            if (point == hoverPoint_) return;
            objectWillChange().send();
            hoverPoint_ = point;
        }
        const std::optional<WidgetLibraryItem>& hoveredItem() const { return hoveredItem_; }
        void setHoveredItem(std::optional<WidgetLibraryItem> item) {
            if (item == hoveredItem_) return;
            objectWillChange().send();
            hoveredItem_ = item;
        }
        void resetHover() {
            setHoverPoint({});
            setHoveredItem(std::nullopt);
        }

    private:
        QPointF hoverPoint_;
        std::optional<WidgetLibraryItem> hoveredItem_;
    };

    // The tiles' frames in the library's coordinates, written by the library view after each layout.
    std::map<WidgetLibraryItem, QRectF> itemFrames;
    const std::shared_ptr<InteractionState>& interactionState() const { return interactionState_; }

    bool isInteractivePoint(const QPointF& point) const { return itemAt(point).has_value(); }
    // A new widget of the tile under the point (the hover is cleared), or none.
    std::shared_ptr<BaseWidget> widget(const QPointF& point);
    void updateHover(const QPointF& point);

private:
    std::optional<std::pair<WidgetLibraryItem, QRectF>> itemAt(const QPointF& point) const;
    std::shared_ptr<InteractionState> interactionState_ = std::make_shared<InteractionState>();
};

}  // namespace korvel
