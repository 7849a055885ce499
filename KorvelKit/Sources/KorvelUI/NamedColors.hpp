#pragma once

#include <QColor>

#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"

// The named colours that the widget views, the editor and Korvel's pages share. Each is resolved for the
// appearance it is drawn in: views keep the DynamicColor and resolve it while they paint.
namespace korvel::NamedColors {

// The one rule for "dark" in these colours: a plain dark appearance. A dark vibrant surface (the menu-bar strip)
// takes the light values, except the status label, which is the one colour made for it.
bool isPlainDark(const platform::Appearance& appearance);
bool isVibrantDark(const platform::Appearance& appearance);

// The status item's content: the label colour mixed half with white on a dark bar, with black otherwise.
QColor statusLabel(const platform::Appearance& appearance);
// The accent and the system red brightened for the top of chart gradients (see highlight).
QColor accentHighlight(const platform::Appearance& appearance);
QColor redHighlight(const platform::Appearance& appearance);
// A system colour brightened by 0.6 in a plain dark appearance and by 0.1 in any other, dark vibrant ones
// included.
QColor highlight(platform::SystemColor color, const platform::Appearance& appearance);
// The accent a little more saturated and darker, for the bottom of chart gradients.
QColor accentShade(const platform::Appearance& appearance);
// Half way between the label and the secondary label colour.
QColor secondaryLabelBlend(const platform::Appearance& appearance);
// Faint and stronger fills behind chart tracks and bars: white in a plain dark appearance, dark grey otherwise.
QColor subtleFill(const platform::Appearance& appearance);
QColor strongFill(const platform::Appearance& appearance);
// The background of a selected row: the unemphasized selection tinted 5 % towards the accent, at 0.8 alpha.
QColor selectionHighlight(const platform::Appearance& appearance);
// The background of a row under the mouse: the alternating row colour, untouched in a plain dark appearance and
// 30 % towards the selection highlight in any other.
QColor hoverBackground(const platform::Appearance& appearance);

// The same colours as dynamic colours, for views that resolve them at paint time.
platform::DynamicColor dynamicStatusLabel();
platform::DynamicColor dynamicAccentHighlight();
platform::DynamicColor dynamicRedHighlight();
platform::DynamicColor dynamicAccentShade();
platform::DynamicColor dynamicSecondaryLabelBlend();
platform::DynamicColor dynamicSubtleFill();
platform::DynamicColor dynamicStrongFill();
platform::DynamicColor dynamicSelectionHighlight();
platform::DynamicColor dynamicHoverBackground();

}  // namespace korvel::NamedColors
