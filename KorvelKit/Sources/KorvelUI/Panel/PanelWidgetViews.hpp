#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPainter>
#include <QPointF>
#include <QRectF>

#include "KorvelUI/Components/WidgetPaintContext.hpp"
#include "KorvelUI/Core/BaseWidget.hpp"
#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"

namespace korvel {

// One widget ready to paint in one context: its extent (the height at the panel's content width, or the width
// at the status item's height), its paint routine, and the live data objects it reads, which the host watches
// to repaint when a reading arrives.
struct WidgetPainting {
    double extent = 0;
    std::function<void(QPainter&, const QRectF&)> paint;
    std::vector<std::shared_ptr<const platform::ObservableObject>> sources;
    // For a widget of application shortcuts: the shortcut's path under a point of the frame it was painted in.
    std::function<std::optional<std::string>(const QRectF& frame, const QPointF& point)> shortcutAt;
    // The hover help under a point of the frame it was painted in (a value row's title).
    std::function<std::optional<std::string>(const QRectF& frame, const QPointF& point)> helpAt;
};

// How the panel and status views draw a widget: the widget view of its kind, or, while its data is not there
// yet, the generic view: a row per statistic, with its live value when it has one.
namespace PanelWidgetViews {
// width: the content width (panel) or the item's height (status).
using Maker = std::function<std::optional<WidgetPainting>(const BaseWidget& widget, WidgetDataProvider& provider,
                                                          const WidgetPaintContext& context, WidgetContext where,
                                                          double width)>;

WidgetPainting make(const BaseWidget& widget, WidgetDataProvider& provider, const WidgetPaintContext& context,
                    WidgetContext where, double width);
// The generic view alone.
WidgetPainting generic(const BaseWidget& widget, WidgetDataProvider& provider, const WidgetPaintContext& context,
                       WidgetContext where, double width);
}  // namespace PanelWidgetViews

}  // namespace korvel
