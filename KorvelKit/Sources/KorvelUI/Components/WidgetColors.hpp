#pragma once

#include <optional>
#include <vector>

#include <QColor>

#include "Platform/UI/Appearance/Appearance.hpp"

// The colours of the widget components, resolved for an appearance when they are drawn. The panel colours are
// the named colours of KorvelUI/NamedColors under the names the components use; "dark" means a plain dark
// appearance throughout (NamedColors::isPlainDark).
namespace korvel::WidgetColors {

// Unfilled bar tracks and the bar chart grid.
QColor panelTrack(const platform::Appearance& appearance);
// The hairline border of bars.
QColor panelTrackBorder(const platform::Appearance& appearance);
// The two ends of the default bar gradient, from the accent colour.
QColor accentGradientStart(const platform::Appearance& appearance);
QColor accentGradientEnd(const platform::Appearance& appearance);
// What the status item's content is painted in: the label colour mixed half with white on a dark vibrant bar,
// with black otherwise.
QColor statusForeground(const platform::Appearance& appearance);

std::vector<QColor> defaultBarGradient(const platform::Appearance& appearance);

// Level colours of the battery rows: red, orange, yellow, yellow-green, green by fraction.
QColor batteryChargeColor(float fraction, const platform::Appearance& appearance);
QColor batteryHealthColor(float fraction, const platform::Appearance& appearance);
using LevelColor = QColor (*)(float, const platform::Appearance&);
// From a lighter shade of the level's colour to the colour itself; none without a fraction.
std::optional<std::vector<QColor>> batteryLevelGradient(LevelColor color, std::optional<float> fraction,
                                                        const platform::Appearance& appearance);

}  // namespace korvel::WidgetColors
