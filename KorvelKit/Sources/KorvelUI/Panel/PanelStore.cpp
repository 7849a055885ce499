/*
 * Holds the monitor's panels and their saved form. A panel item forwards changes of its widget
 * store as its own, and the store announces a replaced panel list or enabled set. Loading
 * tolerates damage: it reads panels one at a time, repairs the list, and remembers raw JSON it
 * could not read by position so that encoding can put it back. The remaining queries walk the
 * panel list, mostly against the enabled ids, to find which panels to show and which statistics
 * they need. Objects come from the static factories because the subscriptions need an owning
 * shared pointer.
 */
#include "KorvelUI/Panel/PanelStore.hpp"

#include <algorithm>
#include <map>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelUI/LocalizedUIString.hpp"
#include "KorvelUI/Panel/MonitorSettings.hpp"

namespace korvel {

std::string panelKindTitle(PanelItemKind kind) {
    switch (kind) {
    case PanelItemKind::cpuGpu: return "CPU & GPU";
    case PanelItemKind::memory: return LocalizedUIString::panelStatisticMemory();
    case PanelItemKind::storage: return LocalizedUIString::panelTitleOptionStorage();
    case PanelItemKind::network: return LocalizedUIString::panelTitleOptionNetwork();
    case PanelItemKind::sensors: return LocalizedUIString::panelTitleOptionSensors();
    case PanelItemKind::power: return "Power";
    case PanelItemKind::combined: return "Combined";
    case PanelItemKind::custom: return LocalizedUIString::panelTitleOptionCustom();
    }
    // Reached only for a value outside the enumerators. With no default case above, compilers can
    // warn when a new kind is added without a title.
    return {};
}

// The views point at string literals, so they stay valid for the whole run and callers may keep
// them.
std::string_view panelKindSymbolName(PanelItemKind kind) {
    switch (kind) {
    case PanelItemKind::cpuGpu: return "squareshape.dashed.squareshape";
    case PanelItemKind::memory: return "memorychip";
    case PanelItemKind::storage: return "externaldrive";
    case PanelItemKind::network: return "antenna.radiowaves.left.and.right";
    case PanelItemKind::sensors: return "thermometer";
    case PanelItemKind::power: return "bolt.circle";
    case PanelItemKind::combined: return "rectangle.split.2x1";
    case PanelItemKind::custom: return "rectangle.portrait";
    }
    return {};
}

// -- PanelItem

PanelItem::PanelItem(UUID id, PanelItemKind kind, std::string customName, std::shared_ptr<WidgetStore> widgetStore)
    : widgetStore_(widgetStore ? std::move(widgetStore) : WidgetStore::make()),
      customName_(std::move(customName)),
      id_(id),
      kind_(kind) {}

// Subscribing happens here and not in the constructor, since weak_from_this yields an empty
// pointer until a shared_ptr owns the item. A null widgetStore is replaced by a new one, so
// widgetStore_ is set from the start.
std::shared_ptr<PanelItem> PanelItem::make(UUID id, PanelItemKind kind, std::string customName,
                                           std::shared_ptr<WidgetStore> widgetStore) {
    std::shared_ptr<PanelItem> item(new PanelItem(id, kind, std::move(customName), std::move(widgetStore)));
    item->observeWidgetStore();
    return item;
}

void PanelItem::observeWidgetStore() {
    // Emptied first so that a repeated call does not leave two subscriptions, which would announce
    // each widget change twice.
    cancellables_.clear();
    // The item owns this subscription. A strong pointer in the closure would make the item keep
    // itself alive.
    std::weak_ptr<PanelItem> weak = weak_from_this();
    cancellables_.push_back(widgetStore_->objectWillChange().publisher().sink([weak](platform::Void) {
        if (auto self = weak.lock()) self->objectWillChange().send();
    }));
}

// A missing or malformed member throws out of here, and PanelStore::decode catches it for this
// panel alone. Widgets that the widget store could not read do not fail the panel; they are
// counted there afterwards.
std::shared_ptr<PanelItem> PanelItem::decode(const JSON& json) {
    KeyedDecoder decoder(json);
    const auto id = decoder.required<UUID>("id");
    const auto kind = decoder.required<PanelItemKind>("kind");
    auto name = decoder.required<std::string>("customName");
    auto store = WidgetStore::decode(decoder.required<JSON>("widgetStore"));
    return make(id, kind, std::move(name), std::move(store));
}

// Writes the four keys decode requires. Leaving one out would make the panel unreadable at the
// next load.
JSON PanelItem::encode() const {
    JSON json;
    KeyedEncoder encoder(json);
    json["id"] = widgetIDText(id_);
    encoder.required("kind", kind_);
    encoder.required("customName", customName_);
    json["widgetStore"] = widgetStore_->encode();
    return json;
}

void PanelItem::setCustomName(std::string name) {
    // Sent before the assignment, so an observer that reads the name during the notification still
    // sees the old one.
    objectWillChange().send();
    customName_ = std::move(name);
}

std::string PanelItem::title() const { return kind_ == PanelItemKind::custom ? customName_ : panelKindTitle(kind_); }

// The copy has its own widget store, so edits to it do not reach this item. It shares the id, so
// operator== calls the two equal even after they differ; use isEqual to detect edits.
std::shared_ptr<PanelItem> PanelItem::duplicate() const {
    return make(id_, kind_, customName_, widgetStore_->duplicate());
}

bool PanelItem::isEqual(const PanelItem& other) const {
    if (customName_ != other.customName_ || kind_ != other.kind_) return false;
    for (const auto context : {WidgetContext::panel, WidgetContext::status}) {
        const auto& mine = widgetStore_->widgets(context).items();
        const auto& theirs = other.widgetStore_->widgets(context).items();
        if (mine.size() != theirs.size()) return false;
        for (std::size_t i = 0; i < mine.size(); ++i) {
            if (!mine[i] || !theirs[i]) {
                // At least one of the two is null here, so the pointers match only when both are.
                // An empty slot equals another empty slot but never a widget.
                if (mine[i] != theirs[i]) return false;
                continue;
            }
            if (!mine[i]->isEqual(*theirs[i], false)) return false;
        }
    }
    return true;
}

// -- PanelStore

PanelStore::PanelStore(std::vector<std::shared_ptr<PanelItem>> panels)
    : enabledIds_({}, &objectWillChange()), panels_(Panels::make(std::move(panels))) {}

std::shared_ptr<PanelStore> PanelStore::make(std::vector<std::shared_ptr<PanelItem>> panels) {
    // The ids are gathered before the vector is moved into the store. Null entries have no id to
    // enable.
    std::set<UUID> ids;
    for (const auto& panel : panels)
        if (panel) ids.insert(panel->id());
    std::shared_ptr<PanelStore> store(new PanelStore(std::move(panels)));
    store->enabledIds_.set(std::move(ids));
    store->observePanels();
    return store;
}

void PanelStore::observePanels() {
    std::weak_ptr<PanelStore> weak = weak_from_this();
    // Watches the list, not the panels' contents. The pointer is weak because the store owns the
    // subscription.
    panelObserver_ = panels_->itemsPublisher().sink([weak](const Panels::Items&) {
        if (auto self = weak.lock()) self->objectWillChange().send();
    });
}

std::shared_ptr<PanelStore> PanelStore::decode(const JSON& json, MonitorSettingsDecodeReport& report,
                                               bool hasBattery) {
    KeyedDecoder decoder(json);
    const auto panelsJSON = decoder.required<JSON>("panels");
    const auto idsJSON = decoder.required<JSON>("enabledIds");
    if (!panelsJSON.is_array()) coding::throwTypeMismatch("a list of panels", panelsJSON);
    if (!idsJSON.is_array()) coding::throwTypeMismatch("a list of panel identifiers", idsJSON);

    // For changes that make the saved document differ from the stored one. Entries kept as written
    // go to report.kept instead.
    const auto note = [&report](std::string problem) {
        brenlow::AppLogger::warning(problem);
        report.problems.push_back(std::move(problem));
    };

    // Repeated ids collapse in the set. An id that matches no readable panel stays in it: the
    // queries go from panels to ids and so pass it over, while encode writes it back, which
    // preserves the enabled state of an unreadable panel.
    std::set<UUID> enabled;
    for (std::size_t i = 0; i < idsJSON.size(); ++i) {
        try {
            enabled.insert(coding::decodeValue<UUID>(idsJSON[i]));
        } catch (const std::exception& error) {
            note("Dropping enabled panel identifier " + std::to_string(i) + ": " + error.what());
        }
    }

    std::vector<std::shared_ptr<PanelItem>> panels;
    Unreadable unreadable;
    std::set<UUID> seen;
    for (std::size_t i = 0; i < panelsJSON.size(); ++i) {
        try {
            auto panel = PanelItem::decode(panelsJSON[i]);
            // The first panel with an id wins. A later one is dropped for good, and is not counted
            // in the positions recorded below.
            if (!seen.insert(panel->id()).second) {
                note("Dropping panel " + std::to_string(i) + ": its id " + widgetIDText(panel->id()) +
                     " is already taken");
                continue;
            }
            const auto& store = *panel->widgetStore();
            const auto lost = store.unreadablePanelWidgets().size() + store.unreadableStatusWidgets().size();
            if (lost > 0)
                report.kept.push_back("Panel " + std::to_string(i) + " keeps " + std::to_string(lost) +
                                          " unreadable widgets as they were written");
            panels.push_back(std::move(panel));
        } catch (const std::exception& error) {
            const std::string line =
                "Keeping unreadable panel " + std::to_string(i) + " as it was written: " + error.what();
            brenlow::AppLogger::warning(line);
            report.kept.push_back(line);
            // The position is the number of readable panels before this one, not its index in the
            // JSON. For [A, bad, B] the entry is (1, bad), and encode writes it just before B.
            unreadable.emplace_back(panels.size(), panelsJSON[i]);
        }
    }

    if (panels.empty()) {
        // Nothing to show and nothing to edit: start from the defaults, but keep what could not be read.
        note("The panel list holds no readable panel; using the default panels");
        // make enables all the default panels, so the decoded enabled ids are discarded here. With
        // no readable panel every kept entry has position 0 and is saved ahead of the defaults.
        auto store = make(PanelItem::defaultPanels(hasBattery));
        store->unreadable_ = std::move(unreadable);
        return store;
    }

    bool haveCombined = false;
    for (auto& panel : panels) {
        if (panel->kind() != PanelItemKind::combined) continue;
        if (!haveCombined) {
            haveCombined = true;
            continue;
        }
        // A second overview would make the status items ambiguous; its widgets live on as a custom panel.
        note("Panel " + widgetIDText(panel->id()) + " is a second combined panel; keeping it as a custom panel");
        // Replaced in place under the same id, so it stays enabled if it was, links to it still
        // resolve, and the positions of unreadable entries still fit. The widget store is shared
        // with the old item, not copied.
        panel = PanelItem::make(panel->id(), PanelItemKind::custom, "Combined", panel->widgetStore());
    }
    if (!haveCombined) {
        // Added disabled, so the monitor keeps showing the panels the user enabled.
        note("The panel list has no combined panel; adding a default one, disabled");
        // Appended last so that the recorded positions stay right: [A, bad] is saved as A, bad,
        // combined.
        panels.push_back(PanelItem::defaultCombinedItem(panels, hasBattery));
    }

    // Built with the constructor because make would enable every panel and override the user's
    // choice.
    std::shared_ptr<PanelStore> store(new PanelStore(std::move(panels)));
    store->enabledIds_.set(std::move(enabled));
    store->unreadable_ = std::move(unreadable);
    store->observePanels();
    return store;
}

JSON PanelStore::encode() const {
    JSON panels = JSON::array();
    auto pending = unreadable_.begin();
    const auto& items = panels_->items();
    // Runs one step past the last panel so that entries recorded after it are written too. For [A,
    // bad] with bad at position 1, step 0 writes A, and step 1 writes bad and then stops.
    for (std::size_t position = 0; position <= items.size(); ++position) {
        for (; pending != unreadable_.end() && pending->first <= position; ++pending) panels.push_back(pending->second);
        if (position == items.size()) break;
        if (items[position]) panels.push_back(items[position]->encode());
    }
    JSON ids = JSON::array();
    for (const auto& id : enabledIds()) ids.push_back(widgetIDText(id));
    JSON json = JSON::object();
    json["panels"] = std::move(panels);
    json["enabledIds"] = std::move(ids);
    return json;
}

// make and setPanels take a list as given, so it may hold none or several combined panels; the
// first one counts.
std::shared_ptr<PanelItem> PanelStore::combinedPanel() const {
    for (const auto& panel : panels_->items())
        if (PanelItem::isCombined(panel)) return panel;
    return nullptr;
}

bool PanelStore::isCombinedEnabled() const {
    const auto combined = combinedPanel();
    return combined && enabledIds().count(combined->id()) > 0;
}

// Example: with the combined panel, A and C enabled and the combined panel linking to A and B, the
// result is the combined panel and A. B is linked but disabled, C is enabled but not linked. After
// the combined panel the list order is kept.
std::vector<std::shared_ptr<PanelItem>> PanelStore::activePanels() const {
    std::vector<std::shared_ptr<PanelItem>> result;
    const auto& enabled = enabledIds();
    const auto combined = combinedPanel();
    if (combined && enabled.count(combined->id())) {
        const auto linked = combined->widgetStore()->linkedPanelIds();
        result.push_back(combined);
        for (const auto& panel : panels_->items())
            if (panel && panel != combined && enabled.count(panel->id()) && linked.count(panel->id()))
                result.push_back(panel);
        return result;
    }
    for (const auto& panel : panels_->items())
        if (panel && enabled.count(panel->id())) result.push_back(panel);
    return result;
}

std::set<WidgetStatistic> PanelStore::activeStatistics() const {
    std::set<WidgetStatistic> result;
    const auto active = activePanels();
    for (const auto& panel : active) {
        const auto statistics = panel->widgetStore()->statistics(WidgetContext::panel);
        result.insert(statistics.begin(), statistics.end());
    }
    // An enabled combined panel supplies the status widgets for all, so those of the linked panels
    // add nothing. Their panel widgets were already added above.
    if (isCombinedEnabled()) {
        const auto statistics = combinedPanel()->widgetStore()->statistics(WidgetContext::status);
        result.insert(statistics.begin(), statistics.end());
    } else {
        for (const auto& panel : active) {
            const auto statistics = panel->widgetStore()->statistics(WidgetContext::status);
            result.insert(statistics.begin(), statistics.end());
        }
    }
    return result;
}

// Unlike activeStatistics, this counts the status widgets of disabled panels too, and while the
// combined panel is enabled it leaves out the panel widgets of the others, linked or not.
std::set<WidgetStatistic> PanelStore::monitoredStatistics() const {
    std::set<WidgetStatistic> result;
    const auto add = [&result](const std::set<WidgetStatistic>& statistics) {
        result.insert(statistics.begin(), statistics.end());
    };
    const bool combined = isCombinedEnabled();
    for (const auto& panel : panels_->items()) {
        if (!panel) continue;
        add(panel->widgetStore()->statistics(WidgetContext::status));
        if (!combined) add(panel->widgetStore()->statistics(WidgetContext::panel));
    }
    if (combined) add(combinedPanel()->widgetStore()->statistics(WidgetContext::panel));
    return result;
}

// Does not look at the enabled ids, so turning a panel on or off leaves the result unchanged.
std::set<WidgetStatistic> PanelStore::trackedStatistics() const {
    std::set<WidgetStatistic> result;
    for (const auto& panel : panels_->items()) {
        if (!panel) continue;
        for (const auto context : {WidgetContext::panel, WidgetContext::status}) {
            const auto statistics = panel->widgetStore()->statistics(context);
            result.insert(statistics.begin(), statistics.end());
        }
    }
    return result;
}

std::shared_ptr<PanelItem> PanelStore::panel(const UUID& id) const {
    for (const auto& panel : panels_->items())
        if (panel && panel->id() == id) return panel;
    return nullptr;
}

// Finds the panel that a widget opens, not the one that holds it. The first panel containing the
// widget decides: null comes back if that widget has no link or its link names a panel no longer
// in the list.
std::shared_ptr<PanelItem> PanelStore::linkedPanel(const UUID& widgetID) const {
    for (const auto& candidate : panels_->items()) {
        if (!candidate) continue;
        const auto& all = candidate->widgetStore()->allWidgets();
        const auto found = all.find(widgetID);
        if (found == all.end()) continue;
        const auto& link = found->second->linkedPanel();
        return link ? panel(*link) : nullptr;
    }
    return nullptr;
}

bool PanelStore::removePanel(const UUID& id) {
    const auto& items = panels_->items();
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& p) { return p && p->id() == id; });
    // The size is tested before anything is erased, so a refusal changes nothing and notifies
    // nobody.
    if (found == items.end() || items.size() <= 1 || PanelItem::isCombined(*found)) return false;
    panels_->modifyItems([&](Panels::Items& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p && p->id() == id; }),
                   list.end());
    });
    // Modified only when the id is present, so removing a disabled panel does not touch the
    // enabled set.
    if (enabledIds().count(id)) enabledIds_.modify([&](std::set<UUID>& ids) { ids.erase(id); });
    return true;
}

}  // namespace korvel
