#pragma once

#include <optional>
#include <string>

#include <QImage>

#include "KorvelUI/Components/WidgetPaintContext.hpp"
#include "KorvelUI/Views/PaintStack.hpp"

namespace korvel {

// A status widget drawn into an image for a menu-bar item: the title label (when shown) and the kind's status
// row, side by side, `height` points high at the screen's scale. The shapes are painted in white and then
// tinted with the context's foreground (the status item's colour), so the labels take the item's colour whatever
// their own. A widget that draws nothing gives a null image.
struct StatusWidgetImage {
    static QImage render(const PaintRow& row, const std::optional<std::string>& title, const WidgetPaintContext& context,
                         double height, double scale);
};

}  // namespace korvel
