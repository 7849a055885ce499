/*
 * Holds the two widget lists of a panel and reads, writes, copies and merges them. Stores are
 * built through make(), which subscribes only after a shared_ptr owns the object, because the
 * handlers need a weak pointer to it. From then on the lists' publishers drive the store: their
 * changes are sent on as its own, and a new array rebuilds the index by id. update() sets both
 * lists through mergeWidgets(), so a widget known to both sides stays the same object.
 */
#include "KorvelUI/Panel/WidgetStore.hpp"

#include <algorithm>
#include <set>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelUI/Core/AnyWidget.hpp"
#include "Platform/Core/Publishers/CombineLatest.hpp"

namespace korvel {
namespace {

// A stored list may name one widget twice (a hand edit, an older writer): the first keeps its place, the others
// are dropped and logged, as a panel whose id is taken is. Unreadable boxes keep their places among the rest.
void dropRepeatedIds(WidgetBoxList& list, const char* name) {
    // Null entries are not checked for an id and keep their places.
    std::set<UUID> seen;
    WidgetStore::Items kept;
    for (std::size_t i = 0; i < list.widgets.size(); ++i) {
        auto& widget = list.widgets[i];
        if (widget && !seen.insert(widget->id()).second) {
            brenlow::AppLogger::warning("Dropping widget " + std::to_string(i) + " of the " + name + ": its id " +
                                        widgetIDText(widget->id()) + " is already taken");
            // A position counts the readable widgets before a box, so boxes behind the dropped
            // widget move up by one. With A, A, B and a box at 2, the second A goes while kept
            // holds one widget; 2 is greater than 1 and becomes 1, still between A and B. A box at
            // 1 stays.
            for (auto& [position, json] : list.unreadable)
                if (position > kept.size()) --position;
            continue;
        }
        kept.push_back(std::move(widget));
    }
    list.widgets = std::move(kept);
}

JSON encodeList(const WidgetStore::Items& widgets, const WidgetStore::Unreadable& unreadable) {
    WidgetBoxList list;
    list.widgets = widgets;
    list.unreadable = unreadable;
    return list.encode();
}

}  // namespace

std::set<WidgetStatistic> statisticList(const BaseWidget& widget) {
    std::set<WidgetStatistic> statistics;
    for (const auto& [statistic, indices] : widget.statistics().entries) statistics.insert(statistic);
    return statistics;
}

WidgetStore::WidgetStore(Items panelWidgets, Items statusWidgets)
    : panelWidgets_(Widgets::make(std::move(panelWidgets))), statusWidgets_(Widgets::make(std::move(statusWidgets))) {}

std::shared_ptr<WidgetStore> WidgetStore::make(Items panelWidgets, Items statusWidgets) {
    // The constructor is private, which rules out std::make_shared here.
    std::shared_ptr<WidgetStore> store(new WidgetStore(std::move(panelWidgets), std::move(statusWidgets)));
    store->applyContexts();
    store->observeWidgets();
    return store;
}

std::shared_ptr<WidgetStore> WidgetStore::decode(const JSON& json) {
    KeyedDecoder decoder(json);
    auto panel = WidgetBoxList::decode(decoder.required<JSON>("panelWidgets"));
    auto status = WidgetBoxList::decode(decoder.required<JSON>("statusWidgets"));
    // Each list is checked by itself, so one id may still stand in both lists. This must come
    // before make(), and before the unreadable positions are stored, as it changes both.
    dropRepeatedIds(panel, "panel widgets");
    dropRepeatedIds(status, "status widgets");
    auto store = make(panel.widgets, status.widgets);
    store->unreadablePanel_ = panel.unreadable;
    store->unreadableStatus_ = status.unreadable;
    return store;
}

JSON WidgetStore::encode() const {
    JSON json = JSON::object();
    json["panelWidgets"] = encodeList(panelWidgets_->items(), unreadablePanel_);
    json["statusWidgets"] = encodeList(statusWidgets_->items(), unreadableStatus_);
    return json;
}

void WidgetStore::observeWidgets() {
    // The store owns these subscriptions, so a handler holding a strong pointer would keep the
    // store alive for good. The weak pointer also turns a late notice into no action.
    cancellables_.clear();
    std::weak_ptr<WidgetStore> weak = weak_from_this();
    const auto forward = [weak](platform::Void) {
        if (auto self = weak.lock()) self->objectWillChange().send();
    };
    cancellables_.push_back(panelWidgets_->objectWillChange().publisher().sink(forward));
    cancellables_.push_back(statusWidgets_->objectWillChange().publisher().sink(forward));
    const auto rebuild = [weak](const Items&) {
        auto self = weak.lock();
        // Rebuilt from both lists whichever of them changed. This handler is the only code that
        // fills the index, and the panel widgets go first so that a status widget of the same id
        // overwrites them.
        if (!self) return;
        // The lists' publishers emit the new array after it is stored, so both are current here.
        self->allWidgets_.clear();
        for (const auto& widget : self->panelWidgets_->items())
            if (widget) self->allWidgets_[widget->id()] = widget;
        for (const auto& widget : self->statusWidgets_->items())
            if (widget) self->allWidgets_[widget->id()] = widget;
    };
    cancellables_.push_back(panelWidgets_->itemsPublisher().sink(rebuild));
    cancellables_.push_back(statusWidgets_->itemsPublisher().sink(rebuild));
}

std::set<WidgetStatistic> WidgetStore::statistics(WidgetContext context) const {
    std::set<WidgetStatistic> result;
    for (const auto& widget : widgets(context).items()) {
        if (!widget) continue;
        const auto statistics = statisticList(*widget);
        result.insert(statistics.begin(), statistics.end());
    }
    return result;
}

std::set<UUID> WidgetStore::linkedPanelIds() const {
    std::set<UUID> ids;
    for (const auto& widget : panelWidgets_->items())
        if (widget && widget->linkedPanel()) ids.insert(*widget->linkedPanel());
    return ids;
}

void WidgetStore::applyContexts() {
    for (const auto& widget : panelWidgets_->items())
        if (widget) widget->setContext(WidgetContext::panel);
    for (const auto& widget : statusWidgets_->items())
        if (widget) widget->setContext(WidgetContext::status);
}

// The unreadable boxes of the other store are not taken over; this store keeps its own.
void WidgetStore::update(const WidgetStore& other) {
    panelWidgets_->setItems(mergeWidgets(panelWidgets_->items(), other.panelWidgets_->items()));
    statusWidgets_->setItems(mergeWidgets(statusWidgets_->items(), other.statusWidgets_->items()));
    // Comes after both lists are set, so that copies just added get the context of the list they
    // landed in.
    applyContexts();
}

// Null entries are left out of the copy.
std::shared_ptr<WidgetStore> WidgetStore::duplicate() const {
    Items panel;
    Items status;
    for (const auto& widget : panelWidgets_->items())
        if (widget) panel.push_back(widget->copy(false));
    for (const auto& widget : statusWidgets_->items())
        if (widget) status.push_back(widget->copy(false));
    auto store = make(std::move(panel), std::move(status));
    store->unreadablePanel_ = unreadablePanel_;
    store->unreadableStatus_ = unreadableStatus_;
    return store;
}

// With current A, B, C and incoming C, D, A, the survivors A and C are reset to their
// counterparts, B falls away, and D is copied in. Sorting by incoming position then gives C, D, A.
WidgetStore::Items WidgetStore::mergeWidgets(const Items& current, const Items& incoming) {
    std::set<UUID> currentIds;
    std::set<UUID> incomingIds;
    for (const auto& widget : current)
        if (widget) currentIds.insert(widget->id());
    std::map<UUID, std::size_t> position;  // the first position of each id in incoming
    for (std::size_t i = 0; i < incoming.size(); ++i) {
        if (!incoming[i]) continue;
        incomingIds.insert(incoming[i]->id());
        position.emplace(incoming[i]->id(), i);
    }

    Items result;
    for (const auto& widget : current)
        if (widget && incomingIds.count(widget->id())) result.push_back(widget);
    for (const auto& widget : result) {
        // The lookup cannot fail: survivors were chosen by incomingIds, which is filled together
        // with position, and null entries of incoming are in neither.
        const auto& counterpart = incoming[position.at(widget->id())];
        widget->reset(*counterpart);
    }
    for (const auto& widget : incoming)
        if (widget && !currentIds.count(widget->id())) {
            result.push_back(widget->copy(false));
            currentIds.insert(widget->id());  // a second widget of the same id in incoming is not added twice
        }
    // Every id in the result comes from incoming, so both lookups succeed. Two widgets share a
    // position only if current holds an id twice, and the stable sort then keeps their order.
    std::stable_sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
        const auto pa = position.find(a->id());
        const auto pb = position.find(b->id());
        return (pa == position.end() ? 0 : pa->second) < (pb == position.end() ? 0 : pb->second);
    });
    return result;
}

}  // namespace korvel
