#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include "KorvelUI/Panel/PanelStyle.hpp"

namespace korvel {

// Where a panel is drawn: the desktop's accessibility facts and whether it is one of the editor's previews.
struct PanelDrawingEnvironment {
    PanelEnvironmentAppearance appearance;
    bool previewMode = false;
};

// The rounded outline of panels and tiles (a smooth, continuous-looking corner).
QPainterPath panelShape(const QRectF& rect, double radius);

// Paints one material's description into a shape: the fill, the tint composited with its filter against the fill
// (darken or lighten), then the rim (inner ring inside the edge, outer ring just outside). Nothing for a
// foreground style of the minimal theme, which has no description. Returns whether anything was painted.
bool paintPanelMaterial(QPainter& painter, const QRectF& rect, PanelMaterial material, PanelMaterialStyle style,
                        double cornerRadius);

// A whole panel's background: the material; in previews also a hairline outside the edge when dark and the two
// soft shadows around it.
void paintPanelBackground(QPainter& painter, const QRectF& rect, const PanelStyle& style,
                          const PanelDrawingEnvironment& environment, double cornerRadius);

// The tile behind one panel widget: the foreground material and its resting shadow in the macOS theme (no fill in
// the minimal theme), the hover wash when highlighted, all at `opacity`.
void paintPanelWidgetBackground(QPainter& painter, const QRectF& rect, const PanelStyle& style,
                                const PanelDrawingEnvironment& environment, double opacity, bool highlighted,
                                double cornerRadius);

// The margin a background's shadows need around its rectangle.
double panelShadowMargin(const PanelStyle& style, const PanelDrawingEnvironment& environment);

}  // namespace korvel
