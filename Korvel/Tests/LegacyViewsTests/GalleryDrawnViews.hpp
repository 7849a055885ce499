#pragma once

class QWidget;

namespace korvel::gallery {

/// The page of the gallery with the drawn views: surfaces, state views, the info table, confirmations,
/// gauges, charts, the device card and the animations (each shown at a moment of its animation).
QWidget* makeDrawnViewsPage(bool dark);

}  // namespace korvel::gallery
