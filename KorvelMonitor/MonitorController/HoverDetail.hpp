#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QPointF>
#include <QRectF>

#include "KorvelFoundation/Coding/UUID.hpp"

namespace korvel {

class PanelItem;

// Runs work in order on one serial queue, now or after a delay.
class SerialExecutor {
public:
    virtual ~SerialExecutor() = default;
    virtual void post(std::function<void()> work) = 0;
    virtual void postAfter(std::chrono::milliseconds delay, std::function<void()> work) = 0;
};

// One widget of the open panel by its vertical position (y of its frame's top, growing downward).
struct WidgetPosition {
    UUID id;
    double yOrigin = 0;
    bool operator==(const WidgetPosition&) const = default;
};

// The widgets from the bottom of the panel to its top (stable among equal tops).
std::vector<WidgetPosition> sortedWidgetOrigins(const std::map<UUID, QRectF>& frames);

// The hover detail of the open panel: which widget the pointer rests on, and whether the panel that widget
// links to is shown beside it. The state lives on its own serial queue; pointer reports arrive on the main
// thread and go there at once, and every change of what is on screen comes back to the main thread through
// the effects. The main thread hands the queue copies (widget positions, the links of the layout) instead of
// sharing them.
class HoverDetail : public std::enable_shared_from_this<HoverDetail> {
public:
    enum class Phase { notShowing, showing, dismissing };
    struct State {
        Phase phase = Phase::notShowing;
        std::optional<UUID> widget;  // showing or dismissing
        bool operator==(const State&) const = default;
    };
    // What the main thread does; each runs there.
    struct Effects {
        std::function<void(std::optional<UUID> widget)> setHovered;                          // the hover mark
        std::function<void(std::shared_ptr<PanelItem> panel, UUID widget)> presentDetail;   // open or move
        std::function<void()> hideDetail;                                                   // mark off, close
    };
    // The enabled panel each widget of the layout opens (widgets without one are absent).
    using Links = std::map<UUID, std::shared_ptr<PanelItem>>;

    // The pointer must be out of the panel this long before the detail closes, so that it can reach it.
    static constexpr std::chrono::milliseconds dismissDelay{10};

    static std::shared_ptr<HoverDetail> make(std::shared_ptr<SerialExecutor> queue,
                                             std::shared_ptr<SerialExecutor> main, Effects effects);

    // -- Main thread.
    // New frames of the open panel's widgets; the queue gets the sorted positions only when they changed.
    void updateFrames(const std::map<UUID, QRectF>& frames);
    void setLinks(Links links);
    // The panel view's report: a point while the pointer moves inside, none when it enters or leaves.
    void handlePanelHover(bool inside, std::optional<QPointF> point);
    // The detail view's report: entering it keeps a detail that is about to close.
    void handleDetailHover(bool inside);
    // The panel closed: back to nothing shown (the windows are already out).
    void reset();
    const std::vector<WidgetPosition>& sortedOrigins() const { return mainOrigins_; }

    // -- On the queue (tests read them from there).
    State state() const { return state_; }
    std::optional<UUID> lastHover() const { return lastHover_; }

private:
    HoverDetail(std::shared_ptr<SerialExecutor> queue, std::shared_ptr<SerialExecutor> main, Effects effects);
    void hoverMoved(QPointF point);
    void showDetail(const UUID& widget);
    void hoverEnded();
    void markHovered(const UUID& widget);
    void onMain(std::function<void(HoverDetail&)> work);

    std::shared_ptr<SerialExecutor> queue_;
    std::shared_ptr<SerialExecutor> main_;
    Effects effects_;
    std::vector<WidgetPosition> mainOrigins_;  // main thread
    // Queue only.
    std::vector<WidgetPosition> origins_;
    Links links_;
    State state_;
    std::optional<UUID> lastHover_;
    std::optional<UUID> marked_;  // the hover mark as last handed to the main thread
};

// Where the detail panel goes beside the panel (Qt screen coordinates, y growing downward): to the right when
// the panel's left edge plus twice its width plus 1 is left of the screen's right edge, else to the left; its
// top `topInset` above the hovered widget's top, lowered to keep it above the screen's bottom but never above
// the panel's top. `widget` is in the panel's own coordinates.
QPoint detailOrigin(const QRect& panel, const QRectF& widget, double topInset, const QSize& detail,
                    const std::optional<QRect>& screen);

}  // namespace korvel
