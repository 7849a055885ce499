#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRectF>
#include <QString>

#include "KorvelUI/Data/WidgetData.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"

namespace korvel {

// A status widget as one square tray icon: a chart, a row of bars or a short figure, with the widget's caption
// above it where the square has room, and the same figures in words for the item's title and tooltip.
struct StatusIconFace {
    enum class Form { chart, bars, figure, symbol };
    Form form = Form::figure;
    std::string caption;                           // up to three characters of the shown title; empty: none
    std::shared_ptr<const WidgetValueData> chart;  // chart: the readings drawn
    std::vector<float> bars;                       // bars: one fraction per bar
    std::string figure;                            // figure: "38%"; a dash while the data is missing
    std::optional<float> fraction;                 // figure: a gauge under it
    std::string symbol;                            // symbol: one of our symbols ("rectangle.connected.to.line.below")
    std::string words;                             // "RAM 38%"; "GPU –" while the data is missing

    static std::string missingFigure() { return "\u2013"; }
};

// Where the parts of a face go in a square of `side` points. A caption needs a square of 22 points; a figure
// is as large as the room allows, narrowed before it is made smaller, never smaller than 8 points, and loses its
// unit ("38%" to "38") before it would go smaller.
struct StatusIconLayout {
    static constexpr double captionFrom = 22;
    static constexpr double smallestText = 8;

    QRectF caption;  // empty: none
    double captionSize = 0;
    QRectF content;  // the chart, the bars or the figure
    QString figure;  // the figure as drawn
    double figureSize = 0;
    int figureStretch = 100;  // QFont's stretch: 100 normal, 75 condensed
    QRectF gauge;  // empty: none

    static StatusIconLayout make(const StatusIconFace& face, double side);
    static QFont captionFont(double pixelSize);
    static QFont figureFont(double pixelSize, int stretch = 100);
};

struct StatusIconImage {
    // The face drawn into a square image of side × scale pixels (device pixel ratio `scale`) in the status colour
    // of `look`: dark marks for a light panel, light marks for a dark one.
    static QImage render(const StatusIconFace& face, double side, double scale, const platform::Appearance& look);
};

}  // namespace korvel
