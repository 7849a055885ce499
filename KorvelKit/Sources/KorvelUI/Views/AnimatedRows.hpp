#pragma once

#include <memory>
#include <utility>

#include "KorvelUI/Components/WidgetAnimations.hpp"
#include "KorvelUI/Components/WidgetPaintContext.hpp"
#include "KorvelUI/Data/WidgetData.hpp"
#include "KorvelUI/Views/PaintStack.hpp"

// Rows of the kind views' panel stacks: a component painted as it was made, or one whose bar eases under the
// panel's animation (docs/widget-painting.md, "Animation").
namespace korvel::rows {

template <class Component>
void add(PaintStack& stack, Component component, const WidgetPaintContext& context) {
    const double height = component.height();
    auto help = helpOf(component, context);
    stack.add(
        height,
        [component = std::move(component), context](QPainter& painter, const QRectF& frame) {
            component.paint(painter, frame, context);
        },
        std::move(help));
}

// `field` is the component's optional reading that the bar draws (a fraction, or a temperature). While the
// panel animates, each paint draws the value the host's animation state gives for it; without a reading, or
// without animation, the component is painted as it was made. `timestamp` is the change timestamp of the live
// data the kind view is keyed to.
template <class Component, class T>
void addAnimated(PaintStack& stack, Component component, const WidgetPaintContext& context,
                 std::shared_ptr<const WidgetData> object, WidgetAnimations::Quantity quantity, double timestamp,
                 std::optional<T> Component::*field) {
    if (!context.animations || !object || !(component.*field)) {
        add(stack, std::move(component), context);
        return;
    }
    const double reading = static_cast<double>(*(component.*field));
    const double height = component.height();
    stack.add(height, [component = std::move(component), context, object = std::move(object), quantity, timestamp,
                       field, reading](QPainter& painter, const QRectF& frame) mutable {
        component.*field = static_cast<T>(context.animations->shown(*object, quantity, reading, timestamp));
        component.paint(painter, frame, context);
    });
}

}  // namespace korvel::rows
