#pragma once

#include <memory>
#include <optional>

#include <QPointF>

#include "KorvelFoundation/Coding/UUID.hpp"
#include "KorvelUI/Core/BaseWidget.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"

namespace korvel {

// The pointer over one builder: where it is on the hovered widget (each coordinate -0.5 ... 0.5, x to the right,
// y upwards, (0, 0) at the centre and when nothing is hovered), which widget it hovers and which one is dragged.
// The hover setters announce only real changes; every write of the dragged widget announces one.
class WidgetInteractionState : public platform::ObservableObject {
public:
    const QPointF& hoverPoint() const { return hoverPoint_; }
    void setHoverPoint(QPointF point) {
        if (point == hoverPoint_) return;
        objectWillChange().send();
        hoverPoint_ = point;
    }
    const std::optional<UUID>& hoveredWidget() const { return hoveredWidget_; }
    void setHoveredWidget(std::optional<UUID> id) {
        if (id == hoveredWidget_) return;
        objectWillChange().send();
        hoveredWidget_ = id;
    }
    const std::shared_ptr<BaseWidget>& draggedWidget() const { return draggedWidget_; }
    void setDraggedWidget(std::shared_ptr<BaseWidget> widget) {
        objectWillChange().send();
        draggedWidget_ = std::move(widget);
    }
    // No hover, nothing dragged.
    void reset() {
        setHoverPoint({});
        setHoveredWidget(std::nullopt);
        setDraggedWidget(nullptr);
    }

private:
    QPointF hoverPoint_;
    std::optional<UUID> hoveredWidget_;
    std::shared_ptr<BaseWidget> draggedWidget_;
};

// The widget whose settings the side column shows. Writing a widget equal to the selected one, id included,
// announces nothing.
class WidgetSelectionState : public platform::ObservableObject {
public:
    const std::shared_ptr<BaseWidget>& widget() const { return widget_; }
    void setWidget(std::shared_ptr<BaseWidget> widget) {
        const bool same = widget == widget_ || (widget && widget_ && widget->isEqual(*widget_, true));
        if (same) {
            widget_ = std::move(widget);
            return;
        }
        objectWillChange().send();
        widget_ = std::move(widget);
    }

private:
    std::shared_ptr<BaseWidget> widget_;
};

}  // namespace korvel
