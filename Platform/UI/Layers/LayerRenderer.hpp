#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>

namespace platform {

class Layer;

/// Draws layer trees with QPainter: each layer's presentation (its model with its animations applied at the
/// given time), back to front: shadow, background, contents image, the layer's own drawing, sublayers (clipped
/// when the layer masks to its bounds), border; then its mask, opacity and blend mode applied to the whole.
/// Layers that need a mask, a shadow, a blend mode or group opacity are drawn into an offscreen image at
/// device resolution first.
///
/// Blurs behind a layer (backdrop filters) do not exist here: a layer only ever draws itself.
class LayerRenderer {
public:
    /// Draws the tree rooted at `root` through `painter`, whose coordinates are the host's Qt coordinates. The
    /// root lies in a host space `hostHeight` tall that grows upwards, or downwards like Qt's when
    /// `flippedHost` (a flipped view).
    static void render(QPainter& painter, Layer& root, double hostHeight, bool flippedHost, double time);
    struct Options {
        /// Contents images that the painter maps onto exactly their pixels (not scaled, turned or flipped) are
        /// copied at the nearest whole device pixel instead of being blended over the pixels of a fractional
        /// place: moving pictures (the uninstaller's icon stacks) step by whole pixels and stay sharp.
        bool wholePixelImages = false;
        /// With `wholePixelImages`, such an image is handed to this instead of drawn, with the device pixel its
        /// top-left corner falls on: for a host that lays the pictures into the window's pixels itself.
        std::function<void(const QImage& image, const QPoint& devicePixel)> placeImage;
    };
    static void render(QPainter& painter, Layer& root, double hostHeight, bool flippedHost, double time,
                       Options options);
    static void render(QPainter& painter, Layer& root, double hostHeight, bool flippedHost, Options options);
    /// The same at the animation clock's current time.
    static void render(QPainter& painter, Layer& root, double hostHeight, bool flippedHost);

    /// Renders the tree into a new image of `size` points at `scale` pixels per point.
    static QImage renderToImage(Layer& root, const QSize& size, double scale = 1, bool flippedHost = false,
                                const QColor& background = Qt::transparent);

    /// The blend mode a compositing filter name stands for: "darkenBlendMode", "lightenBlendMode",
    /// "multiplyBlendMode", "screenBlendMode", "overlayBlendMode", "colorDodgeBlendMode", "colorBurnBlendMode",
    /// "softLightBlendMode", "hardLightBlendMode", "differenceBlendMode", "exclusionBlendMode", "plusL"
    /// (plus lighter), "sourceAtop", "sourceIn", "sourceOut", "destOver", "destIn", "destOut", "destAtop",
    /// "xor", "copy" and "clear". Empty and unknown names are source over (unknown ones logged once).
    static QPainter::CompositionMode compositionMode(const QString& filter);
};

}  // namespace platform
