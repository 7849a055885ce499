#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>

#include "KorvelUI/Components/WidgetPaintContext.hpp"
#include "KorvelUI/Data/WidgetData.hpp"

// The paint routines of the panel components: each is made from its inputs, says how tall it is and paints
// itself into the frame it is given (docs/widget-painting.md).
namespace korvel {

namespace PanelText {
// The panel's title and value styles: 12 points, regular (title) and medium (value), one weight heavier in the
// editor's previews.
QFont titleFont(const WidgetPaintContext& context);
QFont valueFont(const WidgetPaintContext& context);
QFont detailFont(const WidgetPaintContext& context);
QColor primary(const WidgetPaintContext& context);
QColor secondary(const WidgetPaintContext& context);
// The text's width in the font, in points (as QFontMetricsF measures it; each text and font measured once).
double width(const std::string& text, const QFont& font);
double width(const QString& text, const QFont& font);
}  // namespace PanelText

// The bar itself: track, gradient fill and hairline border; 4 points high, 6 when large.
struct GradientBar {
    double fraction = 0;
    std::vector<QColor> gradient;
    bool isLarge = false;

    double height() const { return isLarge ? 6 : 4; }
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

// A plain one-colour bar (the editor's style previews).
struct BarIndicator {
    double fraction = 0;
    double thickness = 4;
    QColor color;
    double cornerRadius = 2;

    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

using BarGradientFunction = std::function<std::optional<std::vector<QColor>>(std::optional<float>)>;

// The one-line panel row: icon, title, value text and a fixed-width bar; 16 points high.
struct PanelBarIndicator {
    std::optional<std::string> title;
    std::optional<WidgetIcon> icon;
    std::optional<float> value;
    std::optional<std::string> formattedValue;
    bool showValue = true;
    BarGradientFunction gradient;

    double height() const { return 16; }
    // Where the bar goes in a row frame.
    QRectF barFrame(const QRectF& frame, const WidgetPaintContext& context) const;
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

// A row whose bar shows a window of a colour scale that slides with a 0 to 100 value (temperatures).
struct PanelContinuousGradientBarIndicator {
    std::optional<std::string> title;
    std::optional<double> value;
    std::optional<std::string> formattedValue;
    bool showValue = true;
    std::vector<QColor> colors;

    double height() const { return 16; }
    QRectF windowFrame(const QRectF& frame, const WidgetPaintContext& context) const;
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

// A title row over a bar, with an optional label under it.
struct PanelLargeBarIndicator {
    std::optional<WidgetIcon> icon;
    std::optional<std::string> symbol;
    std::optional<std::string> topRightSymbol;
    std::optional<std::vector<QColor>> topRightSymbolColors;
    std::optional<std::string> topLeftTitle;
    std::optional<std::string> topRightTitle;
    std::optional<std::string> bottomLeftTitle;
    std::optional<std::string> bottomRightTitle;
    std::optional<float> fraction;
    bool thickBar = false;

    double height() const;
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

// A one-line row of icon, title and trailing value; nothing at all without a value.
struct ValueLabel {
    std::string title;
    std::optional<std::string> value;
    std::optional<WidgetIcon> image;
    std::optional<std::string> symbol;
    // Keeps the image's place even without an image, so the titles of a list whose rows may or may not have
    // one start at the same edge.
    bool keepsImageSlot = false;

    double height() const { return value ? 16 : 0; }
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
    // Over the title (all the row but the value and the icon), outside previews: the title, as hover help.
    std::optional<std::string> helpAt(const QRectF& frame, const QPointF& point, const WidgetPaintContext& context) const;
    // Where the title is written.
    QRectF titleFrame(const QRectF& frame, const WidgetPaintContext& context) const;
};

// The history strip above the CPU usage rows: one thin bar per reading, newest at the trailing edge, over a
// dashed grid; 32 points high with its padding. Reads the readings in place.
struct PanelBarChart {
    const std::vector<WidgetValueData::Reading>& readings;
    // The heights to draw instead of the readings' fractions (oldest first), while an animation moves them.
    const std::vector<double>* heights = nullptr;

    double height() const { return 32; }
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

// The title line above a panel widget: an optional symbol and the title in upper case, light 11 points in the
// secondary colour, placed by the panel's alignment; 15 points high with 6 below.
struct PanelTitleHeaderView {
    std::string title;
    std::optional<std::string> symbol;
    PanelTitleAlignment alignment = PanelTitleAlignment::leading;

    double height() const { return 21; }
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

// Two lines by a 27-point icon (a value over a subtitle) and two trailing texts (network services).
struct PanelLargeValueLabel {
    std::optional<std::string> shortTitle;
    std::optional<std::string> symbol;
    std::optional<WidgetIcon> image;
    std::string title;
    std::optional<std::string> subtitle;
    std::optional<std::string> valueSymbol;
    std::optional<std::string> topRightTitle;
    std::optional<std::string> bottomRightTitle;

    double height() const { return 31; }
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

// What a widget without data says in its place: in a panel, why (WidgetView::missingDataWords), with 12 points
// above and below, centred across the whole width, on a second line where one is too narrow for the words; in a
// status item as wide as its words. "Missing data" unless words are given.
struct MissingDataLabel {
    bool panel = true;
    std::string words = text();
    double lineWidth = 234;  // the width the panel gives it: the standard panel's content less the padding

    static const std::string& text();
    int lines() const;
    double height() const { return panel ? 24 + 16 * lines() : 16; }
    double width() const;
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

// A square icon: the image, or an accent circle with a symbol, a short title or a question mark.
void paintWidgetIcon(QPainter& painter, const QRectF& frame, const std::optional<WidgetIcon>& image,
                     const std::optional<std::string>& symbol, const std::optional<std::string>& shortTitle,
                     const WidgetPaintContext& context);

// The symbol of a widget or statistic, filled with a vertical gradient (16 × 14, aligned trailing).
void paintPanelSymbol(QPainter& painter, const QRectF& frame, const std::string& symbol,
                      const std::vector<QColor>& colors);

}  // namespace korvel
