#pragma once

// What the builder's parts share: the status row's widget height, the paint context of a widget drawn outside a
// panel, and the editor's texts.

#include <QString>

#include "KorvelUI/Panel/PanelStyle.hpp"
#include "KorvelUI/Presentation/LocalizedText.hpp"
#include "KorvelUI/Components/WidgetPaintContext.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"

namespace korvel::builder {

constexpr double kStatusWidgetHeight = PanelMetrics::statusBandHeight - 8;

inline WidgetPaintContext paintContextFor(const PanelStyle& style, bool dark) {
    WidgetPaintContext context;
    context.appearance = dark ? platform::Appearance::darkAppearance() : platform::Appearance::light();
    context.theme = style.appearance().theme == PanelAppearance::Theme::macOS ? PanelTheme::macOS : PanelTheme::minimal;
    context.previewMode = true;
    context.foreground = platform::palettecolor::resolve(platform::PaletteColor::primaryText, dark);
    return context;
}

inline QString text(const char* key, const char* english) {
    return QString::fromStdString(LocalizedText::text(key, english));
}

}  // namespace korvel::builder
