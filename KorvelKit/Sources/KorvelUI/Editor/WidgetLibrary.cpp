/*
 * Describes the entries of the editor's widget palette and turns them into real widgets. Plain
 * switches give each entry its title, symbol, kind and preset model, and give each group its
 * heading and ordered entries. The coordinator goes the other way, from a pointer position to an
 * entry, by searching itemFrames, so a layout must have filled that map before a point can hit
 * anything. A hit either updates the shared InteractionState, whose observers redraw the tile, or
 * yields the new widget that a drag carries.
 */
#include "KorvelUI/Editor/WidgetLibrary.hpp"

#include <cmath>

#include "KorvelUI/Core/MonitorWidget.hpp"
#include "KorvelUI/Editor/WidgetBuilder.hpp"
#include "KorvelUI/Presentation/WidgetVocabulary.hpp"

namespace korvel {
namespace {

using S = WidgetStatistic;

// Takes the model by value, so the caller's copy stays as it was. The context is set here for all
// presets, whatever the model held before, and the random id lets the same entry be added more
// than once.
template <class Model>
std::shared_ptr<BaseWidget> newWidget(Model model, bool showTitle = true) {
    model.context = WidgetContext::panel;
    WidgetTitleSettings title;
    title.showTitle = showTitle;
    return Widgets::make(UUID::random(), std::move(model), title);
}

// Replaces the statistics of a default-constructed model and leaves its other options at their
// defaults. The argument is a std::set, so duplicates collapse and the order written at the call
// has no effect on the result.
template <class Model>
Model withStatistics(std::set<WidgetStatistic> statistics) {
    Model model;
    model.statistics = WidgetStatisticsSet(statistics);
    return model;
}

}  // namespace

// Checks the range before the cast, because a cast alone would accept a number that names no
// group. The enumerators run from 0 without gaps, so with eight groups 7 gives utility and 8 gives
// nullopt.
std::optional<WidgetLibraryGroup> widgetLibraryGroup(int rawValue) {
    if (rawValue < 0 || rawValue >= static_cast<int>(allWidgetLibraryGroups.size())) return std::nullopt;
    return static_cast<WidgetLibraryGroup>(rawValue);
}

// The limit is widgetLibraryItemCount, a constant written by hand beside the enum: 14 gives
// networkInterface and 15 gives nullopt. An entry appended to the enum is refused here until that
// constant is raised too.
std::optional<WidgetLibraryItem> widgetLibraryItem(int rawValue) {
    if (rawValue < 0 || rawValue >= widgetLibraryItemCount) return std::nullopt;
    return static_cast<WidgetLibraryItem>(rawValue);
}

// The switch has no default, so a compiler with the usual warnings can point out an entry that was
// added without a title. The empty string after it is reached just for a value outside the enum.
std::string libraryItemTitle(WidgetLibraryItem item) {
    switch (item) {
    case WidgetLibraryItem::cpuUsage: return "CPU Usage";
    case WidgetLibraryItem::cpuCores: return "CPU Cores";
    case WidgetLibraryItem::processCPUUsage: return "Task CPU Usage";
    case WidgetLibraryItem::ramUsage: return "RAM Usage";
    case WidgetLibraryItem::storageUsage: return "Storage";
    case WidgetLibraryItem::processRAMUsage: return "Task RAM Usage";
    case WidgetLibraryItem::gpuUsage: return "GPU Usage";
    case WidgetLibraryItem::batteryUsage: return "Battery";
    case WidgetLibraryItem::uptime: return "Uptime";
    case WidgetLibraryItem::processEnergyUsage: return "Task Energy Impact";
    case WidgetLibraryItem::temperatureSensor: return "Temperature";
    case WidgetLibraryItem::fanSensor: return "Fan";
    case WidgetLibraryItem::shortcut: return "Shortcuts";
    case WidgetLibraryItem::networkService: return "Network Service";
    case WidgetLibraryItem::networkInterface: return "Network Interface";
    }
    return {};
}

// Three task entries share processUsage, so the mapping can't be reversed: a kind alone doesn't
// tell which of them it came from. Code that must tell them apart has to keep the entry itself.
WidgetKind libraryItemKind(WidgetLibraryItem item) {
    switch (item) {
    case WidgetLibraryItem::cpuUsage: return WidgetKind::cpuUsage;
    case WidgetLibraryItem::cpuCores: return WidgetKind::cpuCores;
    case WidgetLibraryItem::processCPUUsage:
    case WidgetLibraryItem::processRAMUsage:
    case WidgetLibraryItem::processEnergyUsage: return WidgetKind::processUsage;
    case WidgetLibraryItem::ramUsage: return WidgetKind::ramUsage;
    case WidgetLibraryItem::storageUsage: return WidgetKind::storageUsage;
    case WidgetLibraryItem::gpuUsage: return WidgetKind::gpuUsage;
    case WidgetLibraryItem::batteryUsage: return WidgetKind::batteryUsage;
    case WidgetLibraryItem::uptime: return WidgetKind::uptime;
    case WidgetLibraryItem::temperatureSensor: return WidgetKind::temperatureSensor;
    case WidgetLibraryItem::fanSensor: return WidgetKind::fanSensor;
    case WidgetLibraryItem::shortcut: return WidgetKind::shortcuts;
    case WidgetLibraryItem::networkService: return WidgetKind::networkService;
    case WidgetLibraryItem::networkInterface: return WidgetKind::networkInterface;
    }
    return WidgetKind::cpuUsage;
}

// The task entries build a short-lived model and ask it for its icon; the text is copied into the
// result before that model goes. The dereference relies on iconName() having a value for these
// three kinds. The other entries go through libraryItemKind.
std::string libraryItemSymbol(WidgetLibraryItem item) {
    // The kind's own symbol of the task entries is a bare application outline, which reads as an empty tile.
    using K = ProcessUsageWidget::Kind;
    switch (item) {
    case WidgetLibraryItem::processCPUUsage: return *ProcessUsageWidget::make(K::cpu).iconName();
    case WidgetLibraryItem::processRAMUsage: return *ProcessUsageWidget::make(K::ram).iconName();
    case WidgetLibraryItem::processEnergyUsage: return *ProcessUsageWidget::make(K::energy).iconName();
    default: return std::string(WidgetKindInfo::iconName(libraryItemKind(item)));
    }
}

// Each call builds a separate widget with its own id, so call it when a widget is really wanted
// and not to look something up. Presets that need more than statistics set their options on a
// local model first, since newWidget wraps a copy. A value outside the enum gives nullptr.
std::shared_ptr<BaseWidget> makeLibraryWidget(WidgetLibraryItem item) {
    using K = ProcessUsageWidget::Kind;
    switch (item) {
    case WidgetLibraryItem::cpuUsage:
        return newWidget(withStatistics<CPUUsageWidget>({S::cpuUsage, S::cpuUserUsage, S::cpuSystemUsage}));
    case WidgetLibraryItem::cpuCores: {
        auto model = withStatistics<CPUCoresWidget>({S::cpuCore});
        model.showValue = false;
        return newWidget(model);
    }
    case WidgetLibraryItem::processCPUUsage: return newWidget(ProcessUsageWidget::make(K::cpu));
    case WidgetLibraryItem::ramUsage: {
        auto model = withStatistics<RAMUsageWidget>(
            {S::memoryPressure, S::ramWired, S::ramActive, S::ramAvailable, S::ramCompressed, S::memorySwapFile});
        model.detailed = true;
        return newWidget(model);
    }
    case WidgetLibraryItem::storageUsage: {
        auto model = withStatistics<StorageUsageWidget>({S::storageUsage});
        model.compactStyle = false;
        model.showVolumes = true;
        model.showValue = true;
        return newWidget(model);
    }
    case WidgetLibraryItem::processRAMUsage: return newWidget(ProcessUsageWidget::make(K::ram));
    case WidgetLibraryItem::gpuUsage:
        return newWidget(withStatistics<GPUUsageWidget>({S::gpuUsage, S::gpuMemoryUsage}));
    case WidgetLibraryItem::batteryUsage:
        return newWidget(withStatistics<BatteryUsageWidget>({S::batteryCharge, S::batteryHealth, S::batteryCycles}));
    case WidgetLibraryItem::uptime:
        return newWidget(
            withStatistics<UptimeWidget>({S::sleepReason, S::wakeReason, S::uptime, S::wakeTime, S::sleepTime}));
    case WidgetLibraryItem::processEnergyUsage: return newWidget(ProcessUsageWidget::make(K::energy));
    case WidgetLibraryItem::temperatureSensor:
        // This preset and the task and shortcut ones come from the model's own make function
        // instead of withStatistics, so their statistics are whatever that function chooses.
        return newWidget(TemperatureSensorWidget::make(WidgetSensorGroup::cpu, false,
                                                       TemperatureSensorWidget::TrackingType::group));
    case WidgetLibraryItem::fanSensor: return newWidget(withStatistics<FanSensorWidget>({S::fanSpeed}));
    case WidgetLibraryItem::shortcut: {
        auto model = ShortcutWidget::make(ShortcutWidget::defaultURLs());
        model.center = false;
        // The second argument turns the title off, which the other presets leave at its default of
        // true.
        return newWidget(model, false);
    }
    case WidgetLibraryItem::networkService: {
        auto model = withStatistics<NetworkServiceWidget>({S::networkService});
        model.detailed = true;
        return newWidget(model);
    }
    case WidgetLibraryItem::networkInterface: {
        auto model = withStatistics<NetworkInterfaceWidget>({S::networkInterface});
        model.detailed = true;
        return newWidget(model);
    }
    }
    return nullptr;
}

std::string libraryGroupTitle(WidgetLibraryGroup group) {
    switch (group) {
    case WidgetLibraryGroup::cpu: return "CPU";
    case WidgetLibraryGroup::memory: return "Memory";
    case WidgetLibraryGroup::gpu: return "GPU";
    case WidgetLibraryGroup::storage: return "Storage";
    case WidgetLibraryGroup::network: return "Network";
    case WidgetLibraryGroup::sensors: return "Sensors";
    case WidgetLibraryGroup::power: return "Power";
    case WidgetLibraryGroup::utility: return "Utility";
    }
    return {};
}

std::string libraryGroupSymbol(WidgetLibraryGroup group) {
    switch (group) {
    case WidgetLibraryGroup::cpu: return "squareshape.dashed.squareshape";
    case WidgetLibraryGroup::memory: return "memorychip";
    case WidgetLibraryGroup::gpu: return "esim";
    case WidgetLibraryGroup::storage: return "internaldrive";
    case WidgetLibraryGroup::network: return "antenna.radiowaves.left.and.right";
    case WidgetLibraryGroup::sensors: return "thermometer";
    case WidgetLibraryGroup::power: return "bolt.fill.batteryblock";
    case WidgetLibraryGroup::utility: return "gearshape.fill";
    }
    return {};
}

// The order here is the order on screen: the library view fills rows of two from left to right.
std::vector<WidgetLibraryItem> libraryGroupItems(WidgetLibraryGroup group,
                                                 const MonitorDeviceCapabilities& capabilities) {
    using I = WidgetLibraryItem;
    switch (group) {
    case WidgetLibraryGroup::cpu: return {I::cpuUsage, I::cpuCores, I::processCPUUsage};
    case WidgetLibraryGroup::memory: return {I::ramUsage, I::processRAMUsage};
    case WidgetLibraryGroup::gpu: return {I::gpuUsage};
    case WidgetLibraryGroup::storage: return {I::storageUsage};
    case WidgetLibraryGroup::network: return {I::networkService, I::networkInterface};
    case WidgetLibraryGroup::sensors: return {I::temperatureSensor, I::fanSensor};
    case WidgetLibraryGroup::power:
        // With a battery the group has three entries and takes two rows; without one it has two
        // and takes a single row. The remaining entries keep their order in both cases.
        if (capabilities.hasBattery) return {I::batteryUsage, I::processEnergyUsage, I::uptime};
        return {I::processEnergyUsage, I::uptime};
    case WidgetLibraryGroup::utility: return {I::shortcut};
    }
    return {};
}

// Searches the frames in enum order, as the map is keyed by entry, and returns the first hit. The
// frame is copied out, so the result stays valid if a layout clears the map afterwards. A point in
// the gap between tiles gives nullopt.
std::optional<std::pair<WidgetLibraryItem, QRectF>> WidgetLibraryCoordinator::itemAt(const QPointF& point) const {
    for (const auto& [item, frame] : itemFrames)
        if (builderRectContains(frame, point)) return std::make_pair(item, frame);
    return std::nullopt;
}

std::shared_ptr<BaseWidget> WidgetLibraryCoordinator::widget(const QPointF& point) {
    const auto found = itemAt(point);
    if (!found) return nullptr;
    // Clears the hover before the widget is handed over, so the tile doesn't stay highlighted
    // while its widget is being dragged. A point that misses returns earlier and leaves the hover
    // alone.
    interactionState_->resetHover();
    return makeLibraryWidget(found->first);
}

void WidgetLibraryCoordinator::updateHover(const QPointF& point) {
    const auto found = itemAt(point);
    if (!found) {
        if (interactionState_->hoveredItem()) interactionState_->resetHover();
        return;
    }
    const QRectF& f = found->second;
    // The position as a fraction of the tile; a frame without width or height counts as its
    // middle, which avoids a division by zero.
    const double rx = f.width() > 0 ? (point.x() - f.left()) / f.width() : 0.5;
    const double ry = f.height() > 0 ? (point.y() - f.top()) / f.height() : 0.5;
    // Moves the origin to the tile's centre and turns y upwards. On a tile 100 wide and 80 high, a
    // point 75 from the left and 20 from the top gives fractions 0.75 and 0.25, and so a hover
    // point of (0.25, 0.25).
    const QPointF hover(rx - 0.5, 0.5 - ry);
    interactionState_->setHoveredItem(found->first);
    if (std::abs(hover.x()) <= 1 && std::abs(hover.y()) <= 1) interactionState_->setHoverPoint(hover);
}

}  // namespace korvel
