#pragma once

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "KorvelFoundation/Collections/ObservableArray.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/UUID.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"
#include "KorvelUI/Core/BaseWidget.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"

namespace korvel {

// The widgets of one panel: the status widgets (its menu-bar item) and the panel widgets (its panel), an index
// of both by id, and a merge by id that keeps existing widget objects. Any change of a widget or of a list is a
// change of the store. Main thread only; made with make().
class WidgetStore : public platform::ObservableObject, public std::enable_shared_from_this<WidgetStore> {
public:
    using Widgets = ObservableArray<BaseWidget>;
    using Items = Widgets::Items;
    // Boxes that could not be read, each with the number of readable widgets before it; written back in place.
    using Unreadable = std::vector<std::pair<std::size_t, JSON>>;

    static std::shared_ptr<WidgetStore> make(Items panelWidgets = {}, Items statusWidgets = {});
    // {"panelWidgets": [...], "statusWidgets": [...]}, both required arrays. A box that cannot be read is left
    // out with a log line and kept as written.
    static std::shared_ptr<WidgetStore> decode(const JSON& json);
    JSON encode() const;

    const std::shared_ptr<Widgets>& panelWidgets() const { return panelWidgets_; }
    const std::shared_ptr<Widgets>& statusWidgets() const { return statusWidgets_; }
    const Widgets& widgets(WidgetContext context) const {
        return context == WidgetContext::panel ? *panelWidgets_ : *statusWidgets_;
    }
    // Both lists by id; a status widget wins over a panel widget of the same id.
    const std::map<UUID, std::shared_ptr<BaseWidget>>& allWidgets() const { return allWidgets_; }
    const Unreadable& unreadablePanelWidgets() const { return unreadablePanel_; }
    const Unreadable& unreadableStatusWidgets() const { return unreadableStatus_; }

    // The union of the statistics of the widgets of one list.
    std::set<WidgetStatistic> statistics(WidgetContext context) const;
    // The panels that the panel widgets open.
    std::set<UUID> linkedPanelIds() const;
    // Gives every widget the context of its list, where its kind supports it.
    void applyContexts();
    // Merges the other store's lists into this one by id; widgets this store gains are copies.
    void update(const WidgetStore& other);
    // A copy of every widget with the same ids, the unreadable boxes kept.
    std::shared_ptr<WidgetStore> duplicate() const;

    // Incoming's order; the current objects survive wherever incoming has their id (reset to incoming's),
    // incoming's other widgets are added as copies with their ids.
    static Items mergeWidgets(const Items& current, const Items& incoming);

private:
    WidgetStore(Items panelWidgets, Items statusWidgets);
    void observeWidgets();

    std::shared_ptr<Widgets> panelWidgets_;
    std::shared_ptr<Widgets> statusWidgets_;
    std::map<UUID, std::shared_ptr<BaseWidget>> allWidgets_;
    Unreadable unreadablePanel_;
    Unreadable unreadableStatus_;
    std::vector<platform::AnyCancellable> cancellables_;
};

// The statistics a widget needs, without indices.
std::set<WidgetStatistic> statisticList(const BaseWidget& widget);

}  // namespace korvel
