/*
 * Edits a panel's two widget lists, one for the status band and one for the panel, in response to
 * drags and direct commands. During a drag, beginDragging sets up the state, draggingUpdated turns
 * each new location into a target list and index, and sendEvent delays the resulting add or move
 * so that a newer one can replace it. endDragging drops whatever is still waiting, removes a
 * widget that was let go outside, and resets the drag. Changes to the lists go through
 * handleEvent, which looks the widget up again rather than relying on the place recorded in the
 * event.
 */
#include "KorvelUI/Editor/WidgetBuilder.hpp"

#include <algorithm>
#include <cmath>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelUI/Core/AnyWidget.hpp"
#include "KorvelUI/Core/WidgetDragItem.hpp"
#include "KorvelUI/Panel/PanelStyle.hpp"

namespace korvel {

// Left and top edges count as inside, right and bottom edges do not, so a point on the border of
// two touching frames hits just one of them: with x ranges 0 to 10 and 10 to 20, x = 10 belongs to
// the second. Normalizing first lets a rect with negative width or height work too.
bool builderRectContains(const QRectF& rect, const QPointF& point) {
    const QRectF r = rect.normalized();
    return point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom();
}

std::string_view dragStateName(DragState state) {
    switch (state) {
    case DragState::none: return "none";
    case DragState::adding: return "adding";
    case DragState::moving: return "moving";
    case DragState::removing: return "removing";
    case DragState::forbidden: return "forbidden";
    }
    // Reached only for a value outside the enumerators; the switch has no default, so compilers
    // can warn when a new state is not handled.
    return "none";
}

BuilderEvent BuilderEvent::add(std::shared_ptr<BaseWidget> widget, WidgetContext context, int index) {
    BuilderEvent event;
    event.kind = Kind::add;
    // The id must be read before the next line moves the widget away. A null widget gets a default
    // UUID here, and handleEvent later refuses such an event.
    event.widgetID = widget ? widget->id() : UUID();
    event.widget = std::move(widget);
    event.toContext = context;
    event.toIndex = index;
    return event;
}

BuilderEvent BuilderEvent::move(const UUID& id, WidgetContext from, int fromIndex, WidgetContext to, int toIndex) {
    BuilderEvent event;
    event.kind = Kind::move;
    event.widgetID = id;
    event.fromContext = from;
    event.fromIndex = fromIndex;
    event.toContext = to;
    event.toIndex = toIndex;
    return event;
}

BuilderEvent BuilderEvent::remove(const UUID& id, WidgetContext context, int index) {
    BuilderEvent event;
    event.kind = Kind::remove;
    event.widgetID = id;
    event.fromContext = context;
    event.fromIndex = index;
    return event;
}

// Compares only the fields that the kind uses, so leftover values in the others cannot make two
// events differ. sendEvent relies on this to drop repeats while the pointer moves within the same
// insertion place.
bool operator==(const BuilderEvent& a, const BuilderEvent& b) {
    if (a.kind != b.kind || !(a.widgetID == b.widgetID)) return false;
    switch (a.kind) {
    case BuilderEvent::Kind::add:
        return a.toContext == b.toContext && a.toIndex == b.toIndex &&
               (a.widget == b.widget || (a.widget && b.widget && a.widget->isEqual(*b.widget, true)));
    case BuilderEvent::Kind::move:
        return a.fromContext == b.fromContext && a.fromIndex == b.fromIndex && a.toContext == b.toContext &&
               a.toIndex == b.toIndex;
    case BuilderEvent::Kind::remove:
        return a.fromContext == b.fromContext && a.fromIndex == b.fromIndex;
    }
    return false;
}

// Observing needs weak_from_this, which is still empty inside the constructor, so it starts only
// once the shared pointer owns the builder. A null scheduler is replaced by the Qt one.
std::shared_ptr<WidgetBuilder> WidgetBuilder::make(std::shared_ptr<PanelItem> panel,
                                                   std::shared_ptr<EditorScheduler> scheduler) {
    std::shared_ptr<WidgetBuilder> builder(
        new WidgetBuilder(std::move(panel), scheduler ? std::move(scheduler) : EditorScheduler::qt()));
    builder->observePanelWidgets();
    return builder;
}

WidgetBuilder::WidgetBuilder(std::shared_ptr<PanelItem> panel, std::shared_ptr<EditorScheduler> scheduler)
    : scheduler_(std::move(scheduler)), panel_(std::move(panel)) {}

WidgetBuilder::~WidgetBuilder() { cancelPendingEvents(); }

void WidgetBuilder::setPanel(std::shared_ptr<PanelItem> panel) {
    // An event computed against the old lists means nothing for the new panel.
    cancelPendingEvents();
    objectWillChange().send();
    panel_ = std::move(panel);
}

void WidgetBuilder::observePanelWidgets() {
    // Clearing first drops the earlier subscriptions, so calling this again does not forward a
    // change twice.
    cancellables_.clear();
    if (!panel_) return;
    // The builder owns these subscriptions, so a strong pointer in the closure would form a cycle
    // and keep the builder alive for good.
    std::weak_ptr<WidgetBuilder> weak = weak_from_this();
    const auto& store = panel_->widgetStore();
    for (const auto& list : {store->panelWidgets(), store->statusWidgets()}) {
        cancellables_.push_back(list->objectWillChange().publisher().sink([weak](platform::Void) {
            if (auto self = weak.lock()) self->objectWillChange().send();
        }));
    }
}

// Dereferences panel_ without a check, so callers must have made sure that there is a panel.
WidgetStore::Widgets& WidgetBuilder::list(WidgetContext context) const {
    const auto& store = panel_->widgetStore();
    return context == WidgetContext::status ? *store->statusWidgets() : *store->panelWidgets();
}

// Searches the status list before the panel list and returns the position in the raw list. Empty
// slots are skipped but still counted, so the index can be used directly for inserting and
// erasing.
std::optional<std::pair<WidgetContext, int>> WidgetBuilder::locate(const UUID& id) const {
    if (!panel_) return std::nullopt;
    for (WidgetContext context : {WidgetContext::status, WidgetContext::panel}) {
        const auto& items = list(context).items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] && items[i]->id() == id) return std::make_pair(context, static_cast<int>(i));
    }
    return std::nullopt;
}

// The status band counts across its full width and also above its top, as only y is tested; below
// it the point must lie in panelBuilderFrame.
bool WidgetBuilder::isInsideBuilder(const QPointF& point) const {
    return point.y() < PanelMetrics::statusBandHeight || builderRectContains(panelBuilderFrame, point);
}

// The y coordinate alone decides which frame table is searched, so a point in the status band
// never hits a panel widget, even if that widget's frame reaches into the band. The first frame
// containing the point wins.
std::optional<WidgetBuilder::Hit> WidgetBuilder::widgetHit(const QPointF& point) const {
    WidgetContext context = WidgetContext::status;
    if (point.y() >= PanelMetrics::statusBandHeight) {
        if (!builderRectContains(panelBuilderFrame, point)) return std::nullopt;
        context = WidgetContext::panel;
    }
    for (const auto& [id, frame] : frames(context))
        if (builderRectContains(frame, point)) return Hit{id, frame, context};
    return std::nullopt;
}

// Finds the frame nearest to the point and returns the place before or after its widget. The
// result counts places with a dragged widget still in its list, which is what handleEvent expects
// of a move's target.
int WidgetBuilder::insertionIndex(WidgetContext context, const QPointF& point) const {
    const auto& table = frames(context);
    if (table.empty()) return 0;
    // Distance from the point to the closest edge or corner of the frame, and 0 anywhere inside
    // it. On a tie the earlier frame in the table is kept, because only a strictly smaller
    // distance replaces it.
    auto distance = [&](const QRectF& f) {
        const double dx = std::max({0.0, f.left() - point.x(), point.x() - f.right()});
        const double dy = std::max({0.0, f.top() - point.y(), point.y() - f.bottom()});
        return std::hypot(dx, dy);
    };
    const auto* nearest = &table.front();
    double best = distance(nearest->second);
    for (const auto& entry : table) {
        const double d = distance(entry.second);
        if (d < best) {
            best = d;
            nearest = &entry;
        }
    }
    const QRectF& frame = nearest->second;
    // Status widgets are split at their horizontal middle, panel widgets at their vertical middle.
    // For a status frame with left 100 and width 40, x = 130 gives 30 / 40 - 0.5 = 0.25, so the
    // place is after the widget; x = 110 gives -0.25, so before. The exact middle and a frame
    // without size also mean before.
    const double fraction = context == WidgetContext::status
                                ? (frame.width() > 0 ? (point.x() - frame.left()) / frame.width() - 0.5 : 0)
                                : (frame.height() > 0 ? (point.y() - frame.top()) / frame.height() - 0.5 : 0);
    // Stays 0 if the nearest frame belongs to a widget that is not in the list, for instance when
    // the table is older than the list.
    int base = 0;
    if (panel_) {
        const auto& items = list(context).items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] && items[i]->id() == nearest->first) {
                base = static_cast<int>(i);
                break;
            }
    }
    return base + (fraction > 0 ? 1 : 0);
}

// A point that hits no widget clears the selection, and so does a frame whose id the store does
// not hold. Hitting the widget already selected leaves the selection state untouched.
void WidgetBuilder::selectWidget(const QPointF& point) {
    std::shared_ptr<BaseWidget> found;
    if (auto hit = widgetHit(point); hit && panel_) {
        const auto& all = panel_->widgetStore()->allWidgets();
        if (auto it = all.find(hit->id); it != all.end()) found = it->second;
    }
    const auto& selected = selectionState_->widget();
    if (found) {
        if (selected && selected->id() == found->id()) return;
        selectionState_->setWidget(found);
    } else if (selected) {
        selectionState_->setWidget(nullptr);
    }
}

void WidgetBuilder::updateHover(const QPointF& point) {
    auto hit = widgetHit(point);
    if (!hit) {
        if (interactionState_->hoveredWidget()) {
            interactionState_->setHoveredWidget(std::nullopt);
            interactionState_->setHoverPoint({});
        }
        return;
    }
    const QRectF& f = hit->frame;
    const double rx = f.width() > 0 ? (point.x() - f.left()) / f.width() : 0.5;
    const double ry = f.height() > 0 ? (point.y() - f.top()) / f.height() : 0.5;
    // The hover point is measured from the frame's centre as a share of its size, with y growing
    // upwards. In a 200 by 100 frame at the origin, the point (150, 25) gives (0.25, 0.25), right
    // of and above the centre.
    const QPointF hover(rx - 0.5, 0.5 - ry);
    interactionState_->setHoveredWidget(hit->id);
    if (std::abs(hover.x()) <= 1 && std::abs(hover.y()) <= 1) interactionState_->setHoverPoint(hover);
}

// Walks through both lists as one sequence, status widgets first. Returns false if nothing
// changes, as when the selection is already at the end being stepped towards.
bool WidgetBuilder::selectAdjacent(int step) {
    if (!panel_ || step == 0) return false;
    std::vector<std::shared_ptr<BaseWidget>> order;
    for (WidgetContext context : {WidgetContext::status, WidgetContext::panel})
        for (const auto& widget : list(context).items())
            if (widget) order.push_back(widget);
    if (order.empty()) return false;
    const auto& selected = selectionState_->widget();
    const auto last = static_cast<long>(order.size()) - 1;
    // Without a selection, or with one found in neither list, a forward step starts at the first
    // widget and a backward step at the last.
    long at = step > 0 ? 0 : last;
    if (selected) {
        const auto found = std::find_if(order.begin(), order.end(),
                                        [&](const auto& widget) { return widget->id() == selected->id(); });
        // Clamped rather than wrapped: with three widgets and the second selected, a step of 5
        // gives 6 and ends at index 2.
        if (found != order.end()) at = std::clamp(static_cast<long>(found - order.begin()) + step, 0L, last);
    }
    if (selected && selected->id() == order[static_cast<std::size_t>(at)]->id()) return false;
    selectionState_->setWidget(order[static_cast<std::size_t>(at)]);
    return true;
}

// Only the sign of step matters; the widget moves one place per call. At the edge between the
// lists it crosses over if it supports the other context: the last status widget becomes the first
// panel widget, and the first panel widget becomes the last status widget.
bool WidgetBuilder::moveSelected(int step) {
    const auto& selected = selectionState_->widget();
    if (!selected || step == 0) return false;
    const auto found = locate(selected->id());
    if (!found) return false;
    // A drag event still waiting would otherwise run after this move and shift the widget again.
    cancelPendingEvents();
    const auto [context, from] = *found;
    const int count = static_cast<int>(list(context).count());
    const auto supports = [&](WidgetContext target) {
        const auto& supported = selected->supportedContexts();
        return std::find(supported.begin(), supported.end(), target) != supported.end();
    };
    // Within its list the target counts places before the widget is taken out (one later is two on).
    if (step > 0 && from + 1 < count) return handleEvent(BuilderEvent::move(selected->id(), context, from, context, from + 2));
    if (step < 0 && from > 0) return handleEvent(BuilderEvent::move(selected->id(), context, from, context, from - 1));
    if (step > 0 && context == WidgetContext::status && supports(WidgetContext::panel))
        return handleEvent(BuilderEvent::move(selected->id(), context, from, WidgetContext::panel, 0));
    if (step < 0 && context == WidgetContext::panel && supports(WidgetContext::status))
        return handleEvent(BuilderEvent::move(selected->id(), context, from, WidgetContext::status,
                                              static_cast<int>(list(WidgetContext::status).count())));
    return false;
}

bool WidgetBuilder::deleteSelected() {
    const auto selected = selectionState_->widget();
    if (!selected) return false;
    const auto found = locate(selected->id());
    if (!found) return false;
    cancelPendingEvents();
    return handleEvent(BuilderEvent::remove(selected->id(), found->first, found->second));
}

bool WidgetBuilder::addWidget(const std::shared_ptr<BaseWidget>& widget) {
    if (!widget || !panel_ || locate(widget->id())) return false;
    const auto& supported = widget->supportedContexts();
    // The panel is preferred, and a widget that names no contexts goes there too; the status list
    // is used only if the widget names contexts without the panel.
    const WidgetContext target =
        std::find(supported.begin(), supported.end(), WidgetContext::panel) != supported.end() || supported.empty()
            ? WidgetContext::panel
            : WidgetContext::status;
    cancelPendingEvents();
    if (!handleEvent(BuilderEvent::add(widget, target, static_cast<int>(list(target).count())))) return false;
    selectionState_->setWidget(widget);
    return true;
}

// Sets up a drag and tells the caller whether it started, where the widget's image begins and what
// payload to carry. If it cannot start, dragEndCallback runs before this returns, so callers must
// expect it that early.
WidgetBuilder::DragStart WidgetBuilder::beginDragging(std::shared_ptr<BaseWidget> widget,
                                                      const QPointF& startLocation,
                                                      std::function<void()> dragEndCallback,
                                                      const PayloadProvider& payloadProvider) {
    DragStart start;
    if (!widget || !panel_) {
        if (dragEndCallback) dragEndCallback();
        return start;
    }
    dragEndCallback_ = std::move(dragEndCallback);
    // Each drag filters its own events: an event equal to the last one of an earlier drag is new here.
    lastEmitted_.reset();
    cancelPendingEvents();
    lastLocation_.reset();
    dragIsInside_ = false;

    // Whether the store already holds the widget decides between moving and adding. A held widget
    // starts from the top left of its own frame, or from (0, 0) if it has none; a new one starts
    // from startLocation.
    const bool holds = panel_->widgetStore()->allWidgets().count(widget->id()) > 0;
    isAdding_ = !holds;
    dragState_ = holds ? DragState::moving : DragState::adding;
    start.origin = startLocation;
    if (holds) {
        start.origin = QPointF(0, 0);
        for (const auto& [id, frame] : frames(widget->context()))
            if (id == widget->id()) {
                start.origin = frame.topLeft();
                break;
            }
    }
    interactionState_->setDraggedWidget(widget);
    lastPreviewContext_ = widget->context();

    std::optional<std::string> payload;
    if (payloadProvider) {
        payload = payloadProvider(*widget);
    } else {
        WidgetDragItem item(AnyWidget{widget});
        // The closure writes to a local variable that is read right after this call, so loadData
        // has to call back before it returns.
        item.loadData(WidgetDragItem::typeIdentifier,
                      [&payload](std::optional<std::string> data, std::optional<std::string>) { payload = std::move(data); });
    }
    if (!payload) {
        // No payload, no drag: nothing may stay half-started (the widget drawn faded, a drag state set).
        auto callback = std::move(dragEndCallback_);
        dragEndCallback_ = nullptr;
        resetDrag();
        if (callback) callback();
        return start;
    }
    start.started = true;
    start.payload = std::move(*payload);
    return start;
}

DragOperation WidgetBuilder::draggingEntered() {
    dragIsInside_ = true;
    // Coming back inside withdraws the removal that leaving had announced.
    if (dragState_ == DragState::removing) dragState_ = DragState::moving;
    return DragOperation::generic;
}

void WidgetBuilder::draggingExited() { dragIsInside_ = false; }

// Maps a location to a drag state, a cursor and an operation, and queues the matching list edit. A
// location equal to the last one is ignored. Outside the builder nothing is queued: an add stays
// an add, while other drags of a widget turn into a removal that endDragging carries out.
DragOperation WidgetBuilder::draggingUpdated(const QPointF& location) {
    if (lastLocation_ && *lastLocation_ == location) return DragOperation::none;
    lastLocation_ = location;

    const auto& widget = interactionState_->draggedWidget();
    if (!isInsideBuilder(location)) {
        if (dragState_ == DragState::adding) return DragOperation::copy;
        if (widget && dragState_ != DragState::removing) {
            dragState_ = DragState::removing;
            cursor_ = DragCursor::disappearingItem;
        }
        return dragState_ == DragState::removing ? DragOperation::remove : DragOperation::none;
    }
    const WidgetContext target =
        location.y() < PanelMetrics::statusBandHeight ? WidgetContext::status : WidgetContext::panel;
    const int index = insertionIndex(target, location);
    if (!widget) {
        brenlow::AppLogger::warning("Dragging updated without dragged widget. This shouldn't happen.");
        return DragOperation::none;
    }
    const auto& supported = widget->supportedContexts();
    if (std::find(supported.begin(), supported.end(), target) == supported.end()) {
        dragState_ = DragState::forbidden;
    } else if (isAdding_) {
        // isAdding_ stays true until handleEvent has inserted the widget, so further movement
        // before that replaces the waiting add with one for the new index. Afterwards the same
        // drag continues as a move.
        dragState_ = DragState::adding;
        sendEvent(BuilderEvent::add(widget, target, index));
    } else {
        const auto found = locate(widget->id());
        if (!found) {
            brenlow::AppLogger::warning("Neither adding or moving widget " + widget->description() +
                                        ", this shouldn't happen. Context " +
                                        std::string(widget->context() == WidgetContext::status ? "status" : "panel"));
            dragState_ = DragState::none;
        } else {
            dragState_ = DragState::moving;
            if (!(found->second == index && found->first == target))
                sendEvent(BuilderEvent::move(widget->id(), found->first, found->second, target, index));
        }
        // The widget's context changes only when a delayed event is applied, so the preview is
        // told at the first later update inside the builder, not at the moment the pointer crosses
        // the border.
        if (lastPreviewContext_ != widget->context()) {
            lastPreviewContext_ = widget->context();
            if (previewContextChanged) previewContextChanged(lastPreviewContext_);
        }
    }
    switch (dragState_) {
    case DragState::none: cursor_ = DragCursor::arrow; return DragOperation::none;
    case DragState::adding: cursor_ = DragCursor::dragCopy; return DragOperation::copy;
    case DragState::moving: cursor_ = DragCursor::arrow; return DragOperation::move;
    case DragState::removing: return DragOperation::none;
    case DragState::forbidden: cursor_ = DragCursor::operationNotAllowed; return DragOperation::none;
    }
    return DragOperation::none;
}

void WidgetBuilder::sourceMoved() {
    if (!dragIsInside_ && dragState_ != DragState::adding && dragState_ != DragState::none) {
        dragState_ = DragState::removing;
        cursor_ = DragCursor::disappearingItem;
    }
}

void WidgetBuilder::endDragging(bool cancelledWithEscape) {
    // What was not applied while the pointer moved is not applied after the drop either.
    cancelPendingEvents();
    // This reads the drag state and the dragged widget, so it has to come before resetDrag. Escape
    // only prevents the removal; moves already applied during the drag stay.
    if (!dragIsInside_ && dragState_ == DragState::removing && !cancelledWithEscape) removeDraggedWidget();
    // The callback is taken out and the state reset before it runs, so a callback that starts
    // another drag does not have its new state wiped. The member is set to null because a
    // moved-from function has no specified content.
    auto callback = std::move(dragEndCallback_);
    dragEndCallback_ = nullptr;
    resetDrag();
    if (callback) callback();
}

bool WidgetBuilder::removeDraggedWidget() {
    cancelPendingEvents();
    const auto widget = interactionState_->draggedWidget();
    if (!widget) return false;
    // Looked up now because events applied during the drag may have moved the widget since it was
    // picked up.
    const auto found = locate(widget->id());
    if (!found) return false;
    return handleEvent(BuilderEvent::remove(widget->id(), found->first, found->second));
}

void WidgetBuilder::resetDrag() {
    interactionState_->reset();
    dragState_ = DragState::none;
    lastLocation_.reset();
    isAdding_ = false;
    dragIsInside_ = false;
    cursor_ = DragCursor::arrow;
}

// Token 0 means that nothing is scheduled. Both the timer and the stored event are cleared.
void WidgetBuilder::cancelPendingEvents() {
    if (pendingToken_) scheduler_->cancel(pendingToken_);
    pendingToken_ = 0;
    pending_.reset();
    // A dropped event may be sent again.
    lastEmitted_.reset();
}

// Holds an event back for debounceSeconds and keeps only the newest. If targets 1, 2 and 3 arrive
// within that time of each other, only the move to 3 is applied. A repeat of the last event
// returns early and does not restart the wait, so small movements over one place cannot delay it
// endlessly.
void WidgetBuilder::sendEvent(BuilderEvent event) {
    if (lastEmitted_ && *lastEmitted_ == event) return;
    lastEmitted_ = event;
    pending_ = std::move(event);
    if (pendingToken_) scheduler_->cancel(pendingToken_);
    std::weak_ptr<WidgetBuilder> weak = weak_from_this();
    pendingToken_ = scheduler_->schedule(debounceSeconds, [weak] {
        if (auto self = weak.lock()) self->applyPending();
    });
}

void WidgetBuilder::applyPending() {
    // Token and event are cleared before handling, so that an event sent while the lists change is
    // kept. A moved-from optional still counts as filled, hence the explicit reset.
    pendingToken_ = 0;
    auto event = std::move(pending_);
    pending_.reset();
    if (event) handleEvent(*event);
}

// Applies one event at once. Returns false if it cannot be carried out, such as an add of a widget
// already present or a move of one that is gone; a move that changes nothing still returns true.
// Indexes beyond the list are clamped to its ends.
bool WidgetBuilder::handleEvent(const BuilderEvent& event) {
    if (!panel_) return false;
    auto clampIndex = [](int index, std::size_t size) {
        return std::clamp(index, 0, static_cast<int>(size));
    };
    switch (event.kind) {
    case BuilderEvent::Kind::add: {
        if (!event.widget || locate(event.widget->id())) return false;
        auto& target = list(event.toContext);
        const int at = clampIndex(event.toIndex, target.count());
        isAdding_ = false;
        target.modifyItems([&](auto& items) { items.insert(items.begin() + at, event.widget); });
        event.widget->setContext(event.toContext);
        return true;
    }
    case BuilderEvent::Kind::move: {
        const auto found = locate(event.widgetID);
        if (!found) return false;
        const auto [context, from] = *found;
        auto& source = list(context);
        // A copy of the shared pointer, since erasing drops the list's own reference before the
        // widget is inserted again.
        const auto widget = source.items()[static_cast<std::size_t>(from)];
        if (context == event.toContext) {
            const int to = clampIndex(event.toIndex, source.count());
            // Places count with the widget still in the list, so the gap before it and the gap
            // after it both leave it where it is; returning here avoids a needless change notice.
            if (to == from || to == from + 1) return true;
            source.modifyItems([&](auto& items) {
                items.erase(items.begin() + from);
                // Erasing shifts later items down by one. In A, B, C, D, moving A to place 3
                // erases it, leaving B, C, D, and inserts at 2, giving B, C, A, D.
                items.insert(items.begin() + (to > from ? to - 1 : to), widget);
            });
            return true;
        }
        auto& target = list(event.toContext);
        source.modifyItems([&](auto& items) { items.erase(items.begin() + from); });
        // Another list loses nothing to the erase, so the index needs no shift here, only the
        // clamp.
        const int to = clampIndex(event.toIndex, target.count());
        target.modifyItems([&](auto& items) { items.insert(items.begin() + to, widget); });
        widget->setContext(event.toContext);
        return true;
    }
    case BuilderEvent::Kind::remove: {
        const auto found = locate(event.widgetID);
        if (!found) return false;
        list(found->first).modifyItems([&](auto& items) { items.erase(items.begin() + found->second); });
        // A removed widget must not stay selected, so the selection is cleared whether the removal
        // came from a drag or from deleteSelected.
        if (const auto& selected = selectionState_->widget(); selected && selected->id() == event.widgetID)
            selectionState_->setWidget(nullptr);
        return true;
    }
    }
    return false;
}

}  // namespace korvel
