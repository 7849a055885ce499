/*
 * Follows the pointer over a panel's widgets and decides when a linked detail panel opens, moves
 * or closes. A pointer move runs from handlePanelHover() through hoverMoved() to showDetail() on
 * the serial queue, which posts the visible effects back to the main executor. Leaving the panel
 * starts a delayed dismissal that entering the detail can cancel. Most posted work holds a weak
 * pointer and does nothing once the object is gone.
 */
#include "MonitorController/HoverDetail.hpp"

#include <algorithm>
#include <cmath>

#include <QPoint>
#include <QRect>
#include <QSize>

namespace korvel {

std::vector<WidgetPosition> sortedWidgetOrigins(const std::map<UUID, QRectF>& frames) {
    std::vector<WidgetPosition> positions;
    positions.reserve(frames.size());
    for (const auto& [id, frame] : frames) positions.push_back({id, frame.y()});
    std::stable_sort(positions.begin(), positions.end(),
                     [](const WidgetPosition& a, const WidgetPosition& b) { return a.yOrigin < b.yOrigin; });
    // The reversal also turns equal tops round: three widgets with tops 0, 40 and 40 in map order
    // come out as third, second, first.
    std::reverse(positions.begin(), positions.end());
    return positions;
}

std::shared_ptr<HoverDetail> HoverDetail::make(std::shared_ptr<SerialExecutor> queue,
                                               std::shared_ptr<SerialExecutor> main, Effects effects) {
    // The constructor is private, which rules out make_shared. Shared ownership is required
    // because the methods use weak_from_this().
    return std::shared_ptr<HoverDetail>(new HoverDetail(std::move(queue), std::move(main), std::move(effects)));
}

HoverDetail::HoverDetail(std::shared_ptr<SerialExecutor> queue, std::shared_ptr<SerialExecutor> main,
                         Effects effects)
    : queue_(std::move(queue)), main_(std::move(main)), effects_(std::move(effects)) {}

void HoverDetail::updateFrames(const std::map<UUID, QRectF>& frames) {
    auto sorted = sortedWidgetOrigins(frames);
    // Compared with the main thread's own copy, so the queue's origins_ is never touched from
    // here.
    if (sorted == mainOrigins_) return;
    mainOrigins_ = sorted;
    queue_->post([weak = weak_from_this(), sorted = std::move(sorted)]() mutable {
        if (auto self = weak.lock()) self->origins_ = std::move(sorted);
    });
}

void HoverDetail::setLinks(Links links) {
    queue_->post([weak = weak_from_this(), links = std::move(links)]() mutable {
        if (auto self = weak.lock()) self->links_ = std::move(links);
    });
}

void HoverDetail::handlePanelHover(bool inside, std::optional<QPointF> point) {
    // A point counts as a move whatever `inside` says; entering without a point does nothing.
    if (point) {
        queue_->post([weak = weak_from_this(), p = *point] {
            if (auto self = weak.lock()) self->hoverMoved(p);
        });
    } else if (!inside) {
        queue_->post([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->hoverEnded();
        });
    }
}

void HoverDetail::handleDetailHover(bool inside) {
    if (!inside) return;
    // Whether a dismissal is pending is the queue's to say: decided there, in order with the check.
    queue_->post([weak = weak_from_this()] {
        auto self = weak.lock();
        // The delayed check in hoverEnded() then finds another phase and leaves the detail open.
        if (self && self->state_.phase == Phase::dismissing) self->state_.phase = Phase::showing;
    });
}

void HoverDetail::reset() {
    queue_->post([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            // This also disarms a pending dismissal, whose check no longer finds the dismissing
            // phase. Clearing lastHover_ lets the same widget open its detail when the panel is
            // shown again.
            self->state_ = {};
            self->lastHover_.reset();
            self->marked_.reset();
        }
    });
}

void HoverDetail::onMain(std::function<void(HoverDetail&)> work) {
    main_->post([weak = weak_from_this(), work = std::move(work)] {
        if (auto self = weak.lock()) work(*self);
    });
}

void HoverDetail::markHovered(const UUID& widget) {
    if (marked_ == widget) return;
    marked_ = widget;
    // Holds the controller until it has run, so the mark always reaches the view.
    main_->post([self = shared_from_this(), widget] {
        if (self->effects_.setHovered) self->effects_.setHovered(widget);
    });
}

void HoverDetail::hoverMoved(QPointF point) {
    // The origins run from bottom to top, so the first top above the pointer belongs to its
    // widget. With tops 80, 40 and 0, y = 50 picks 40, while y = 40 picks 0 because the comparison
    // is strict. Heights are not considered, so a gap below a widget counts as that widget.
    const auto found = std::find_if(origins_.begin(), origins_.end(),
                                    [&](const WidgetPosition& position) { return position.yOrigin < point.y(); });
    if (found == origins_.end()) return;
    if (lastHover_ == found->id) return;
    lastHover_ = found->id;
    // Reached when the pointer comes back from a detail that was kept open: lastHover_ was cleared
    // on leaving, but the panel need not be presented again.
    if (state_.phase == Phase::showing && state_.widget == found->id) {
        markHovered(found->id);
        return;
    }
    showDetail(found->id);
}

void HoverDetail::showDetail(const UUID& widget) {
    // A null link is treated like a missing one: the detail is hidden.
    if (auto link = links_.find(widget); link != links_.end() && link->second) {
        markHovered(widget);
        state_ = {Phase::showing, widget};
        // The capture keeps the linked panel alive until the main thread presents it, even if
        // setLinks() replaces the links meanwhile.
        onMain([panel = link->second, widget](HoverDetail& self) {
            if (self.effects_.presentDetail) self.effects_.presentDetail(panel, widget);
        });
        return;
    }
    state_ = {Phase::notShowing, std::nullopt};
    marked_.reset();
    onMain([](HoverDetail& self) {
        if (self.effects_.hideDetail) self.effects_.hideDetail();
    });
}

void HoverDetail::hoverEnded() {
    // Further reports of leaving, or leaving with nothing shown, start no timer.
    if (state_.phase != Phase::showing) return;
    state_.phase = Phase::dismissing;
    // Without this, returning to the same widget would stop at the lastHover_ test in hoverMoved()
    // and the dismissal would go through.
    lastHover_.reset();
    queue_->postAfter(dismissDelay, [weak = weak_from_this()] {
        auto self = weak.lock();
        // Checked again after the delay, since entering the detail, hovering a widget or a reset
        // may have changed the phase.
        if (!self || self->state_.phase != Phase::dismissing) return;
        self->marked_.reset();
        self->onMain([](HoverDetail& detail) {
            if (detail.effects_.hideDetail) detail.effects_.hideDetail();
        });
    });
}

QPoint detailOrigin(const QRect& panel, const QRectF& widget, double topInset, const QSize& detail,
                    const std::optional<QRect>& screen) {
    // For a panel at (100, 50) 300 wide, a widget at y 200 and an inset of 10, the top is 240. On
    // a 1000 by 600 screen at the origin, a detail 400 high is raised to 200; 701 is less than
    // 1000, so it goes right, at x 401. Without a screen it goes right and is not clamped.
    double top = panel.y() + widget.y() - topInset;
    bool right = true;
    if (screen) {
        // QRect's right() is the last pixel column; the edge is one further.
        const int screenRightEdge = screen->x() + screen->width();
        right = panel.x() + 2 * panel.width() + 1 < screenRightEdge;
        top = std::min(top, static_cast<double>(screen->y() + screen->height() - detail.height()));
        // Applied last, so the panel's top wins over the screen's bottom when the detail is too
        // tall for both.
        top = std::max(top, static_cast<double>(panel.y()));
    }
    const int x = right ? panel.x() + (panel.width() + 1) : panel.x() - (panel.width() + 1);
    return QPoint(x, static_cast<int>(std::lround(top)));
}

}  // namespace korvel
