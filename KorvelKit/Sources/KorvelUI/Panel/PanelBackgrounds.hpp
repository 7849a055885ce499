#pragma once

#include <functional>

#include <QImage>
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

// The soft shadow of `panelShape` at `size` (shadows are drawn only outside the shape), `blur` points wide, as an
// image of `ratio` device pixels per point whose top left lies `3 * blur` above and left of the shape's.
// `panelShadowImage` grows it from a small piece that is made once and kept; `blurredPanelShadow` blurs the
// whole shape, as the piece is made.
QImage panelShadowImage(QSizeF size, double radius, QColor colour, double blur, qreal ratio);
QImage blurredPanelShadow(QSizeF size, double radius, QColor colour, double blur, qreal ratio);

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

// What a panel view shows that changes seldom (its materials, the tiles and their shadows), drawn once into an
// image and copied at every paint: a batch of readings then draws only the widgets' contents over it. `Key`
// holds everything the image is drawn from; a different key, size or pixel ratio draws it again.
template <class Key>
class PanelBackdrop {
public:
    // The image of `pixels` device pixels at `scale`, drawn by `draw` on a clear image when it is not the one
    // drawn for `key` at that size and scale.
    const QImage& image(Key key, QSize pixels, qreal scale, const std::function<void(QPainter&)>& draw) {
        if (image_.isNull() || pixels != size_ || scale != scale_ || !(key == key_)) {
            image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            image_.setDevicePixelRatio(scale);
            image_.fill(Qt::transparent);
            {
                QPainter painter(&image_);
                draw(painter);
            }
            key_ = std::move(key);
            size_ = pixels;
            scale_ = scale;
            ++draws_;
        }
        return image_;
    }
    // Forgets the image (a hidden view keeps none).
    void clear() { image_ = QImage(); }
    // How many times the image was drawn.
    int draws() const { return draws_; }

private:
    QImage image_;
    Key key_{};
    QSize size_;
    qreal scale_ = 0;
    int draws_ = 0;
};

}  // namespace korvel
