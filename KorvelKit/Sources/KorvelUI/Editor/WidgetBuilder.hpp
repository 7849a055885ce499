#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QPointF>
#include <QRectF>

#include "KorvelFoundation/Coding/UUID.hpp"
#include "KorvelUI/Editor/BuilderStates.hpp"
#include "KorvelUI/Editor/EditorScheduler.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"

namespace korvel {

// Frames of the builder's widgets in the builder's coordinates (origin top left), in layout order, so that ties
// between equally near or overlapping frames always go the same way.
using BuilderFrames = std::vector<std::pair<UUID, QRectF>>;

// Containment as the builder counts it: the minimum edges belong to a rectangle, the maximum edges do not.
bool builderRectContains(const QRectF& rect, const QPointF& point);

enum class DragState { none, adding, moving, removing, forbidden };
std::string_view dragStateName(DragState state);

// What a drag over the builder would do if released now, and the cursor it shows.
enum class DragOperation { none, copy, move, remove, generic };
enum class DragCursor { unchanged, arrow, dragCopy, disappearingItem, operationNotAllowed };

// One change of the edited widget lists. Each event names the widget it is about, so that two drags of different
// widgets along the same path never look alike, and applying it finds the widget where it is now.
struct BuilderEvent {
    enum class Kind { add, move, remove };
    Kind kind = Kind::add;
    std::shared_ptr<BaseWidget> widget;  // add only
    UUID widgetID;
    WidgetContext fromContext = WidgetContext::panel;
    int fromIndex = 0;
    WidgetContext toContext = WidgetContext::panel;  // add and move; remove uses fromContext/fromIndex
    int toIndex = 0;

    static BuilderEvent add(std::shared_ptr<BaseWidget> widget, WidgetContext context, int index);
    static BuilderEvent move(const UUID& id, WidgetContext from, int fromIndex, WidgetContext to, int toIndex);
    static BuilderEvent remove(const UUID& id, WidgetContext context, int index);
    friend bool operator==(const BuilderEvent& a, const BuilderEvent& b);
};

// The drag-and-drop engine of the monitor editor. It edits one panel (the editor state's working copy): while a
// widget is dragged over the status row (every point with y below 34) or the panel area (panelBuilderFrame) it
// works out where the widget would land and changes the lists, debounced by 0.05 s so they change only when the
// pointer rests; a placed widget released outside the builder is deleted. It also answers clicks (selection) and
// pointer moves (hover). Points and frames share the builder view's coordinates. GUI thread only; it paints
// nothing and knows no widget toolkit: the editor's views drive it.
class WidgetBuilder : public platform::ObservableObject, public std::enable_shared_from_this<WidgetBuilder> {
public:
    static constexpr double debounceSeconds = 0.05;

    struct Hit {
        UUID id;
        QRectF frame;
        WidgetContext context;
    };

    static std::shared_ptr<WidgetBuilder> make(std::shared_ptr<PanelItem> panel,
                                               std::shared_ptr<EditorScheduler> scheduler = nullptr);
    ~WidgetBuilder() override;

    const std::shared_ptr<WidgetInteractionState>& interactionState() const { return interactionState_; }
    const std::shared_ptr<WidgetSelectionState>& selectionState() const { return selectionState_; }

    const std::shared_ptr<PanelItem>& panel() const { return panel_; }
    // Replaces the edited panel; events still waiting for the old one are dropped. Observe its lists anew.
    void setPanel(std::shared_ptr<PanelItem> panel);
    // Announces a change of the builder for every change of either widget list of the panel.
    void observePanelWidgets();

    // Written by the builder's views after each layout; no announcement.
    QRectF panelBuilderFrame;
    BuilderFrames statusWidgetFrames;
    BuilderFrames panelWidgetFrames;

    std::optional<Hit> widgetHit(const QPointF& point) const;
    int insertionIndex(WidgetContext context, const QPointF& point) const;
    // Whether the point lies in the status row or the panel area.
    bool isInsideBuilder(const QPointF& point) const;

    void selectWidget(const QPointF& point);
    void updateHover(const QPointF& point);

    // -- The keys. What the pointer does by dragging, the keyboard does one step at a time, at once (no
    // debounce): the widgets are taken in reading order, the status row's from the leading edge, then the panel's
    // from the top.
    // Selects the widget `step` places after the selected one (before it for a negative step), stopping at the
    // first and the last; with none selected, the first (a forward step) or the last. False when nothing changed.
    bool selectAdjacent(int step);
    // Moves the selected widget one place later (step > 0) or earlier: the last of the status row goes to the top
    // of the panel and the first of the panel to the end of the status row, where its kind may be shown there.
    bool moveSelected(int step);
    // Deletes the selected widget (the selection goes with it).
    bool deleteSelected();
    // Adds a new widget (the library's) at the foot of the panel, or at the end of the status row for a kind
    // that cannot show in a panel, and selects it.
    bool addWidget(const std::shared_ptr<BaseWidget>& widget);

    // -- The drag. A drag starts with beginDragging, follows the pointer with draggingEntered / draggingUpdated /
    // draggingExited (over the builder) and sourceMoved (anywhere), and ends with endDragging.
    struct DragStart {
        bool started = false;
        QPointF origin;                // where the preview starts: the widget's frame origin when moving
        std::string payload;           // the widget's box as JSON, offered as "org.brenlow.korvel-widget"
    };
    // `payloadProvider` stands in for the payload's writer (tests make it fail); without one the widget's drag
    // item is asked. A drag whose payload cannot be made does not start and leaves nothing behind: the drag-end
    // callback runs and the builder is as it was.
    using PayloadProvider = std::function<std::optional<std::string>(const BaseWidget&)>;
    DragStart beginDragging(std::shared_ptr<BaseWidget> widget, const QPointF& startLocation,
                            std::function<void()> dragEndCallback, const PayloadProvider& payloadProvider = {});
    DragOperation draggingEntered();
    void draggingExited();
    DragOperation draggingUpdated(const QPointF& location);
    void sourceMoved();
    // Whether the preview should slide back to where it came from when the drag ends now.
    bool slidesBackOnCancel() const { return dragState_ == DragState::adding || dragState_ == DragState::forbidden; }
    // The drag ended (released, or cancelled with Escape); a placed widget left outside is deleted.
    void endDragging(bool cancelledWithEscape);
    // Deletes the dragged widget at once (no debounce); returns whether one was deleted.
    bool removeDraggedWidget();

    DragState dragState() const { return dragState_; }
    bool isAdding() const { return isAdding_; }
    bool dragIsInside() const { return dragIsInside_; }
    DragCursor cursor() const { return cursor_; }
    WidgetContext lastPreviewContext() const { return lastPreviewContext_; }
    // Called when the dragged widget changed context since the preview was last drawn.
    std::function<void(WidgetContext)> previewContextChanged;

    // Pending layout events are dropped (editing ended, the panel was saved or replaced).
    void cancelPendingEvents();
    bool hasPendingEvent() const { return pendingToken_ != 0; }
    // Puts the builder back at rest: no drag, no hover, no pending event.
    void resetDrag();
    // Applies one event now, finding its widget by id; events that no longer fit are ignored (false).
    bool handleEvent(const BuilderEvent& event);

private:
    WidgetBuilder(std::shared_ptr<PanelItem> panel, std::shared_ptr<EditorScheduler> scheduler);
    void sendEvent(BuilderEvent event);
    void applyPending();
    const BuilderFrames& frames(WidgetContext context) const {
        return context == WidgetContext::status ? statusWidgetFrames : panelWidgetFrames;
    }
    WidgetStore::Widgets& list(WidgetContext context) const;
    std::optional<std::pair<WidgetContext, int>> locate(const UUID& id) const;

    std::shared_ptr<WidgetInteractionState> interactionState_ = std::make_shared<WidgetInteractionState>();
    std::shared_ptr<WidgetSelectionState> selectionState_ = std::make_shared<WidgetSelectionState>();
    std::shared_ptr<EditorScheduler> scheduler_;
    std::shared_ptr<PanelItem> panel_;
    std::optional<QPointF> lastLocation_;
    DragState dragState_ = DragState::none;
    bool isAdding_ = false;
    bool dragIsInside_ = false;
    DragCursor cursor_ = DragCursor::arrow;
    WidgetContext lastPreviewContext_ = WidgetContext::panel;
    std::function<void()> dragEndCallback_;
    std::optional<BuilderEvent> lastEmitted_;
    std::optional<BuilderEvent> pending_;
    EditorScheduler::Token pendingToken_ = 0;
    std::vector<platform::AnyCancellable> cancellables_;
};

}  // namespace korvel
