#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QRectF>

#include "KorvelUI/Components/WidgetPaintContext.hpp"
#include "KorvelUI/Core/WidgetModels.hpp"
#include "KorvelUI/Data/WidgetData.hpp"
#include "KorvelUI/Views/PaintStack.hpp"

namespace korvel {

// The icon of an application shortcut, from its desktop entry (theme name or file), cached per path.
std::optional<WidgetIcon> shortcutIcon(const std::string& path);

// A row of application icons, 20 points square, at equal gaps from edge to edge (or centred with gaps at both
// ends); "No shortcuts." when the list is empty. The host turns a click into `urlAt` and `launchShortcut`.
struct PanelShortcutView {
    const ShortcutWidget& model;

    PaintStack panel(const WidgetPaintContext& context) const;
    // Where each icon sits in a row frame, in the order of the list.
    std::vector<QRectF> iconFrames(const QRectF& frame) const;
    // The shortcut under a point (each icon's hit area is its rectangle grown by 4 points); none in previews.
    std::optional<ShortcutWidget::URLOption> urlAt(const QRectF& frame, const QPointF& point, bool previewMode) const;
    // The tooltip of a shortcut: its file name.
    static std::string helpText(const ShortcutWidget::URLOption& option);
};

}  // namespace korvel
