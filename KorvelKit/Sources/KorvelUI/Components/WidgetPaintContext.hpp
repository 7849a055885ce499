#pragma once

#include <memory>

#include <QColor>

#include "Platform/UI/Appearance/Appearance.hpp"

namespace korvel {

class WidgetAnimations;

// The panel look the widget components read: the theme of the panel's appearance.
enum class PanelTheme { macOS, minimal };
// Where a panel places the title above each widget.
enum class PanelTitleAlignment { leading, center, trailing };

// What a paint routine needs besides its inputs: the environment of the design's views, made explicit.
struct WidgetPaintContext {
    platform::Appearance appearance = platform::Appearance::light();
    PanelTheme theme = PanelTheme::macOS;
    PanelTitleAlignment titleAlignment = PanelTitleAlignment::leading;
    bool previewMode = false;  // the monitor editor's previews
    // The colour status components paint in (the status item's foreground); panels leave it to the label colour.
    QColor foreground{0, 0, 0};
    // The panel host's animation state while its style animates; none: new readings are drawn at once.
    std::shared_ptr<WidgetAnimations> animations;
};

}  // namespace korvel
