#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "KorvelFoundation/Collections/ObservableArray.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/UUID.hpp"
#include "KorvelUI/Panel/WidgetStore.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/Published.hpp"

namespace korvel {

struct MonitorDeviceCapabilities;

enum class PanelItemKind { cpuGpu, memory, storage, network, sensors, power, combined, custom };
inline constexpr RawValueTable<PanelItemKind, std::string_view, 8> kPanelItemKindRawValues{{{
    {PanelItemKind::cpuGpu, "cpuGpu"},
    {PanelItemKind::memory, "memory"},
    {PanelItemKind::storage, "storage"},
    {PanelItemKind::network, "network"},
    {PanelItemKind::sensors, "sensors"},
    {PanelItemKind::power, "power"},
    {PanelItemKind::combined, "combined"},
    {PanelItemKind::custom, "custom"},
}}};
KORVEL_RAW_VALUE_CODING(PanelItemKind, kPanelItemKindRawValues)

std::string panelKindTitle(PanelItemKind kind);
std::string_view panelKindSymbolName(PanelItemKind kind);

// One panel: its kind, the user's name (custom panels) and its widgets. Equal by id (identity); isEqual compares
// the content the editor changes. A change of its widgets is a change of the item. Made with make().
class PanelItem : public platform::ObservableObject, public std::enable_shared_from_this<PanelItem> {
public:
    static std::shared_ptr<PanelItem> make(UUID id, PanelItemKind kind, std::string customName,
                                           std::shared_ptr<WidgetStore> widgetStore);
    // {"id", "kind", "customName", "widgetStore"}, all required; throws DecodingError.
    static std::shared_ptr<PanelItem> decode(const JSON& json);
    JSON encode() const;

    const UUID& id() const { return id_; }
    PanelItemKind kind() const { return kind_; }
    const std::string& customName() const { return customName_; }
    void setCustomName(std::string name);
    const std::shared_ptr<WidgetStore>& widgetStore() const { return widgetStore_; }

    // The custom name for a custom panel (even empty), else the kind's title.
    std::string title() const;
    std::optional<std::string> symbolName() const { return std::string(panelKindSymbolName(kind_)); }
    // A deep copy with the same ids, for editing.
    std::shared_ptr<PanelItem> duplicate() const;
    // Same name, kind and widgets position by position (widget ids not compared).
    bool isEqual(const PanelItem& other) const;
    static bool isCombined(const std::shared_ptr<PanelItem>& item) {
        return item && item->kind() == PanelItemKind::combined;
    }

    // -- Defaults (fresh ids on every call).
    static std::shared_ptr<PanelItem> defaultItem(PanelItemKind kind, const MonitorDeviceCapabilities& capabilities);
    // cpuGpu, memory, storage, sensors, network, power, then the combined panel linking to them.
    static std::vector<std::shared_ptr<PanelItem>> defaultPanels(bool hasBattery);
    static std::shared_ptr<PanelItem> defaultCombinedItem(const std::vector<std::shared_ptr<PanelItem>>& panels,
                                                          bool hasBattery);

    friend bool operator==(const PanelItem& a, const PanelItem& b) { return a.id_ == b.id_; }

private:
    PanelItem(UUID id, PanelItemKind kind, std::string customName, std::shared_ptr<WidgetStore> widgetStore);
    void observeWidgetStore();

    std::shared_ptr<WidgetStore> widgetStore_;
    std::string customName_;
    UUID id_;
    PanelItemKind kind_;
    std::vector<platform::AnyCancellable> cancellables_;
};

// What a tolerant decode left out or put right, one line each (also logged).
struct MonitorSettingsDecodeReport {
    // What was replaced, dropped or put right: the document saved now differs from the one stored.
    std::vector<std::string> problems;
    // What could not be read but is kept as written and saved back in its place (nothing is lost).
    std::vector<std::string> kept;
    bool clean() const { return problems.empty() && kept.empty(); }
};

// The panels the monitor can show, in order, with the ids the user enabled. The list always holds at least one
// panel and exactly one combined panel once decoded; replacing the list is a change of the store (changes
// inside a panel are not: observers watch the panel). Made with make().
class PanelStore : public platform::ObservableObject, public std::enable_shared_from_this<PanelStore> {
public:
    using Panels = ObservableArray<PanelItem>;
    using Unreadable = std::vector<std::pair<std::size_t, JSON>>;

    // Every panel enabled.
    static std::shared_ptr<PanelStore> make(std::vector<std::shared_ptr<PanelItem>> panels);
    // {"panels": [...], "enabledIds": [...]}. A panel that cannot be read is left out, logged into the report and
    // kept as written (saved back in its place); a list left empty becomes the default panels, a list without a
    // combined panel gains a disabled default one, and a second combined panel becomes a custom panel.
    // Throws DecodingError only when the value is not an object or either member is missing or not an array.
    static std::shared_ptr<PanelStore> decode(const JSON& json, MonitorSettingsDecodeReport& report,
                                              bool hasBattery = true);
    JSON encode() const;

    const std::shared_ptr<Panels>& panels() const { return panels_; }
    const std::vector<std::shared_ptr<PanelItem>>& panelItems() const { return panels_->items(); }
    void setPanels(std::vector<std::shared_ptr<PanelItem>> panels) { panels_->setItems(std::move(panels)); }
    const std::set<UUID>& enabledIds() const { return enabledIds_.get(); }
    void setEnabledIds(std::set<UUID> ids) { enabledIds_.set(std::move(ids)); }
    platform::Publisher<std::set<UUID>> enabledIdsPublisher() const { return enabledIds_.publisher(); }
    const Unreadable& unreadablePanels() const { return unreadable_; }

    // The combined panel of the current list, looked up on every read (none only for a list without one).
    std::shared_ptr<PanelItem> combinedPanel() const;
    bool isCombinedEnabled() const;
    // While the combined panel is enabled: it, then the enabled panels its widgets open; else the enabled panels.
    std::vector<std::shared_ptr<PanelItem>> activePanels() const;
    // What the shown panels and status items need.
    std::set<WidgetStatistic> activeStatistics() const;
    // What the menu-bar program subscribes to: every panel's status widgets, with the combined panel's panel
    // widgets while it is enabled, else every panel's panel widgets.
    std::set<WidgetStatistic> monitoredStatistics() const;
    // What every widget of every panel needs.
    std::set<WidgetStatistic> trackedStatistics() const;
    std::shared_ptr<PanelItem> panel(const UUID& id) const;
    std::shared_ptr<PanelItem> linkedPanel(const UUID& widgetID) const;
    // Removes a panel; refuses (false) the combined panel and the last panel, and an id no panel has.
    bool removePanel(const UUID& id);

private:
    explicit PanelStore(std::vector<std::shared_ptr<PanelItem>> panels);
    void observePanels();

    platform::Published<std::set<UUID>> enabledIds_;
    std::shared_ptr<Panels> panels_;
    Unreadable unreadable_;
    platform::AnyCancellable panelObserver_;
};

}  // namespace korvel
