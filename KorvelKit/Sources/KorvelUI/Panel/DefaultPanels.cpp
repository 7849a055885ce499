/*
 * Builds the panels a monitor starts with. Small factories make one widget each, and panelOf
 * gathers them into a panel with two lists, one for the panel and one for the status item. At that
 * stage widgets and panels carry random ids; defaultPanels passes each panel through
 * withIdsFromData, which swaps them for hashes of names and content, so the same content gives the
 * same ids. The combined panel has to come last there, because its widgets link to the final ids
 * of the others.
 */
#include <map>
#include <string>

#include <QByteArray>
#include <QCryptographicHash>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelUI/Core/MonitorWidget.hpp"
#include "KorvelUI/Panel/MonitorSettings.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"

namespace korvel {
namespace {

using Items = WidgetStore::Items;
using S = WidgetStatistic;

// The ids of the default layout come from what it holds, so that the layout made again for the same device (once
// the daemon has described the machine, on every change while there is no settings file) is the same layout and
// the monitor keeps its items instead of replacing each one. A name-based id (version 5: SHA-1 over a namespace
// of our own and the name), as stable as the name.
UUID idFromName(const std::string& name) {
    // Changing a byte here gives new ids to the default panels, widgets and shortcuts, so a layout
    // made afterwards no longer matches one made before.
    static constexpr UUID::Bytes space{0x6b, 0x0e, 0x2f, 0x51, 0x94, 0x3c, 0x4d, 0x7a,
                                       0x8e, 0x21, 0x5c, 0x0d, 0x73, 0xa4, 0x19, 0xe6};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The namespace goes in before the name; the other order would give a different digest.
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(space.data()), static_cast<qsizetype>(space.size())));
    hash.addData(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    const QByteArray digest = hash.result();
    UUID::Bytes bytes{};
    // SHA-1 yields 20 bytes and the id takes only the leading ones that fit; the rest of the
    // digest is dropped.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(digest[static_cast<qsizetype>(i)]);
    // The high half of byte 6 holds the UUID version: 0xa7 becomes 0x07 and then 0x57.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x50);
    // The top two bits of byte 8 hold the variant and must read 10: 0xe4 becomes 0x24 and then
    // 0xa4.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
    return UUID(bytes);
}

// The common last step of the panel widgets. It overwrites the model's context with panel, so a
// model meant for a status item must not pass through here. The random id lasts only until
// withIdsFromData names the widget.
template <class Model>
std::shared_ptr<BaseWidget> widget(Model model, std::optional<UUID> link = {}, bool showTitle = true) {
    model.context = WidgetContext::panel;
    WidgetTitleSettings title;
    title.showTitle = showTitle;
    return Widgets::make(UUID::random(), std::move(model), title, link);
}

// Starts from a default-constructed model, so fields other than the statistics keep their type's
// defaults until the caller sets them. The order in the caller's braces has no effect, since
// std::set sorts its values.
template <class Model>
Model withStatistics(std::set<WidgetStatistic> statistics) {
    Model model;
    model.statistics = WidgetStatisticsSet(statistics);
    return model;
}

std::shared_ptr<BaseWidget> cpuUsage(std::optional<UUID> link = {}) {
    return widget(withStatistics<CPUUsageWidget>({S::cpuUsage, S::cpuUserUsage, S::cpuSystemUsage}), link);
}
std::shared_ptr<BaseWidget> cpuCores() {
    auto model = withStatistics<CPUCoresWidget>({S::cpuCore});
    model.showValue = false;
    return widget(model);
}
std::shared_ptr<BaseWidget> gpuUsage(std::optional<UUID> link = {}) {
    return widget(withStatistics<GPUUsageWidget>({S::gpuUsage, S::gpuMemoryUsage}), link);
}
std::shared_ptr<BaseWidget> ramDetailed(std::optional<UUID> link = {}) {
    auto model = withStatistics<RAMUsageWidget>(
        {S::memoryPressure, S::ramWired, S::ramActive, S::ramAvailable, S::ramCompressed, S::memorySwapFile});
    model.detailed = true;
    return widget(model, link);
}
// In a status item the RAM widget reads what its model says for that context (the pressure alone).
std::shared_ptr<BaseWidget> ramStatus(std::optional<UUID> link = {}) {
    auto model = withStatistics<RAMUsageWidget>({});
    model.detailed = true;
    // Set before normalize(), so that the call sees the status context. widget() is not used here
    // because it would put the context back to panel.
    model.context = WidgetContext::status;
    model.normalize();
    WidgetTitleSettings title;
    return Widgets::make(UUID::random(), std::move(model), title, link);
}
std::shared_ptr<BaseWidget> ramPressure(std::optional<UUID> link = {}) {
    auto model = withStatistics<RAMUsageWidget>({S::memoryPressure});
    model.detailed = false;
    return widget(model, link);
}
std::shared_ptr<BaseWidget> processes(ProcessUsageWidget::Kind kind) { return widget(ProcessUsageWidget::make(kind)); }
std::shared_ptr<BaseWidget> storage(bool showVolumes, std::optional<UUID> link = {}) {
    auto model = withStatistics<StorageUsageWidget>({S::storageUsage});
    model.compactStyle = false;
    model.showVolumes = showVolumes;
    model.showValue = true;
    return widget(model, link);
}
std::shared_ptr<BaseWidget> networkService(bool detailed, std::optional<UUID> link = {}) {
    auto model = withStatistics<NetworkServiceWidget>({S::networkService});
    model.detailed = detailed;
    return widget(model, link);
}
std::shared_ptr<BaseWidget> networkInterface() {
    auto model = withStatistics<NetworkInterfaceWidget>({S::networkInterface});
    model.detailed = true;
    return widget(model);
}
std::shared_ptr<BaseWidget> fans(std::optional<UUID> link = {}) {
    return widget(withStatistics<FanSensorWidget>({S::fanSpeed}), link);
}
// Differs from temperatureCPU in the second argument to make() and in taking no link.
std::shared_ptr<BaseWidget> temperatureAll() {
    return widget(TemperatureSensorWidget::make(WidgetSensorGroup::cpu, false,
                                                TemperatureSensorWidget::TrackingType::group));
}
std::shared_ptr<BaseWidget> temperatureCPU(std::optional<UUID> link = {}) {
    return widget(
        TemperatureSensorWidget::make(WidgetSensorGroup::cpu, true, TemperatureSensorWidget::TrackingType::group),
        link);
}
std::shared_ptr<BaseWidget> battery(std::optional<UUID> link = {}) {
    return widget(withStatistics<BatteryUsageWidget>({S::batteryCharge, S::batteryHealth, S::batteryCycles}), link);
}
std::shared_ptr<BaseWidget> uptime() {
    return widget(withStatistics<UptimeWidget>({S::sleepReason, S::wakeReason, S::uptime, S::wakeTime, S::sleepTime}));
}
// Shown without a title. The entries are part of the widget's content, which withIdsFromData
// hashes, so entry ids that varied between calls would make the widget's own id vary too.
std::shared_ptr<BaseWidget> shortcuts() {
    auto model = ShortcutWidget::make(ShortcutWidget::defaultURLs());
    model.center = false;
    // Named by their entries, which are unique in the widget, so that the same shortcuts are the same data.
    for (auto& option : model.urls) option.id = idFromName("default-layout/shortcut/" + option.path);
    return widget(model, std::nullopt, false);
}

std::shared_ptr<PanelItem> panelOf(PanelItemKind kind, Items panel, Items status) {
    return PanelItem::make(UUID::random(), kind, "", WidgetStore::make(std::move(panel), std::move(status)));
}

// Each widget is named by its panel, its list and place in it, and all it holds (its kind, model, title and
// link): a widget whose content differs between two devices' layouts differs in id too.
Items withIdsFromData(const std::string& scope, const Items& items) {
    Items named;
    // The place in the list is part of the name, so two equal widgets in one list still get
    // different ids. The scope does the same across lists: the storage panel holds storage(true)
    // both as "/panel" item 0 and as "/status" item 0.
    for (std::size_t i = 0; i < items.size(); ++i) {
        JSON json;
        items[i]->encode(json);
        // The id is still the random one here; left in the JSON, it would make the name new on
        // each call.
        json.erase("id");
        // The link is hashed with the rest, so a linked panel must already have its lasting id
        // when this runs.
        named.push_back(items[i]->copy(idFromName(scope + "/" + std::to_string(i) + "/" + json.dump())));
    }
    return named;
}

// The panel under the id its kind names (one panel of each kind in the default layout), its widgets named too.
std::shared_ptr<PanelItem> withIdsFromData(const PanelItem& panel) {
    // Only the kind enters the panel's id. The power panel therefore keeps its id when hasBattery
    // changes, while its process widget moves from place 1 to place 0 and gets a new one.
    const std::string name = "default-layout/" + std::string(kPanelItemKindRawValues.rawValue(panel.kind()));
    const auto& store = *panel.widgetStore();
    return PanelItem::make(idFromName(name), panel.kind(), panel.customName(),
                           WidgetStore::make(withIdsFromData(name + "/panel", store.panelWidgets()->items()),
                                             withIdsFromData(name + "/status", store.statusWidgets()->items())));
}

// Without a battery the status item shows the energy processes instead, so its list is never
// empty.
std::shared_ptr<PanelItem> powerPanel(bool hasBattery) {
    using K = ProcessUsageWidget::Kind;
    if (hasBattery)
        return panelOf(PanelItemKind::power, {battery(), processes(K::energy), uptime()}, {battery()});
    return panelOf(PanelItemKind::power, {processes(K::energy), uptime()}, {processes(K::energy)});
}

}  // namespace

// The panel returned here has random ids; defaultPanels names it afterwards. Of the capabilities,
// only the power and combined cases make use.
std::shared_ptr<PanelItem> PanelItem::defaultItem(PanelItemKind kind, const MonitorDeviceCapabilities& capabilities) {
    using K = ProcessUsageWidget::Kind;
    switch (kind) {
    case PanelItemKind::cpuGpu:
        return panelOf(kind, {cpuUsage(), cpuCores(), processes(K::cpu), gpuUsage()},
                       {processes(K::cpu), cpuUsage(), gpuUsage()});
    case PanelItemKind::memory:
        return panelOf(kind, {ramDetailed(), processes(K::ram), shortcuts()}, {ramStatus()});
    case PanelItemKind::storage:
        return panelOf(kind, {storage(true)}, {storage(true)});
    case PanelItemKind::network:
        return panelOf(kind, {networkService(true), networkInterface()}, {networkService(true)});
    case PanelItemKind::sensors:
        return panelOf(kind, {fans(), temperatureAll()}, {temperatureCPU()});
    case PanelItemKind::power:
        return powerPanel(capabilities.hasBattery);
    case PanelItemKind::combined:
        brenlow::AppLogger::warning("Warning: Should not attempt to get Combined default item! Use separate method.");
        // No panels are passed, so the widgets of this combined panel link to nothing.
        return defaultCombinedItem({}, capabilities.hasBattery);
    case PanelItemKind::custom:
        return panelOf(kind, {}, {});
    }
    // Reached only by a value outside the cases above, which gets an empty custom panel.
    return panelOf(PanelItemKind::custom, {}, {});
}

std::shared_ptr<PanelItem> PanelItem::defaultCombinedItem(const std::vector<std::shared_ptr<PanelItem>>& panels,
                                                          bool hasBattery) {
    std::map<PanelItemKind, UUID> ids;
    // Null entries are skipped, and if two panels share a kind the later one's id is kept.
    for (const auto& panel : panels)
        if (panel) ids[panel->kind()] = panel->id();
    const auto link = [&ids](PanelItemKind kind) -> std::optional<UUID> {
        // Looked up with find() because operator[] would insert an entry for a missing kind and
        // produce a link to no panel.
        const auto found = ids.find(kind);
        if (found == ids.end()) return std::nullopt;
        return found->second;
    };
    // Several widgets may lead to one panel: CPU and GPU usage both link to cpuGpu, fans and
    // temperature both to sensors.
    Items panel{cpuUsage(link(PanelItemKind::cpuGpu)),  ramPressure(link(PanelItemKind::memory)),
                gpuUsage(link(PanelItemKind::cpuGpu)),  storage(false, link(PanelItemKind::storage)),
                networkService(false, link(PanelItemKind::network)), fans(link(PanelItemKind::sensors)),
                temperatureCPU(link(PanelItemKind::sensors))};
    // The battery goes in before the shortcuts so that these stay last. Their place, and with it
    // their id, thus depends on the battery: 8 with one, 7 without.
    if (hasBattery) panel.push_back(battery(link(PanelItemKind::power)));
    panel.push_back(shortcuts());
    Items status{cpuUsage(link(PanelItemKind::cpuGpu)), ramStatus(link(PanelItemKind::memory)),
                 storage(false, link(PanelItemKind::storage)), temperatureCPU(link(PanelItemKind::sensors))};
    return panelOf(PanelItemKind::combined, std::move(panel), std::move(status));
}

std::vector<std::shared_ptr<PanelItem>> PanelItem::defaultPanels(bool hasBattery) {
    const MonitorDeviceCapabilities capabilities{hasBattery};
    std::vector<std::shared_ptr<PanelItem>> panels;
    // This is also the order of the returned vector, which the combined panel then closes.
    for (const auto kind : {PanelItemKind::cpuGpu, PanelItemKind::memory, PanelItemKind::storage,
                            PanelItemKind::sensors, PanelItemKind::network, PanelItemKind::power})
        panels.push_back(withIdsFromData(*defaultItem(kind, capabilities)));
    // Made after the others are named: its widgets link to the panels' ids.
    panels.push_back(withIdsFromData(*defaultCombinedItem(panels, hasBattery)));
    return panels;
}

}  // namespace korvel
