#pragma once

#include <functional>
#include <limits>
#include <optional>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QTransform>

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
    /// A contents image handed to a host that places it itself, with the device pixel its top-left corner falls on.
    using PlaceImage = std::function<void(const QImage& image, const QPoint& devicePixel)>;
    struct Options {
        /// Contents images that the painter maps onto exactly their pixels (not scaled, turned or flipped) are
        /// copied at the nearest whole device pixel instead of being blended over the pixels of a fractional
        /// place: moving pictures (the uninstaller's icon stacks) step by whole pixels and stay sharp.
        bool wholePixelImages = false;
        /// With `wholePixelImages`, such an image is handed to this instead of drawn, with the device pixel its
        /// top-left corner falls on: for a host that lays the pictures into the window's pixels itself.
        PlaceImage placeImage;
    };
    static void render(QPainter& painter, Layer& root, double hostHeight, bool flippedHost, double time,
                       Options options);
    static void render(QPainter& painter, Layer& root, double hostHeight, bool flippedHost, Options options);
    /// The same at the animation clock's current time.
    static void render(QPainter& painter, Layer& root, double hostHeight, bool flippedHost);

    /// Hands every contents image of the tree to `place` as render() with `wholePixelImages` and `placeImage` would,
    /// in the same order and at the same device pixels, without a painter: `hostToDevice` maps the host's Qt
    /// coordinates to the device's pixels (the painter's deviceTransform()). Only for trees that draw nothing but
    /// such images (no colour, border, shadow, mask, clip, fade, shape, text, gradient or draw handler, every image
    /// on whole pixels; a kind of layer of the caller's own draws nothing in its drawContent()): false where a
    /// layer would draw anything else, and what was handed over is then void.
    struct PlaceOptions {
        /// How many levels of sublayers below the root are looked at: a host that knows the layers below hidden (the
        /// record of what a picture shows) spares their walk.
        int depth = std::numeric_limits<int>::max();
    };
    static bool placeImages(Layer& root, double hostHeight, bool flippedHost, double time, const QTransform& hostToDevice,
                            const PlaceImage& place, PlaceOptions options);
    static bool placeImages(Layer& root, double hostHeight, bool flippedHost, double time, const QTransform& hostToDevice,
                            const PlaceImage& place);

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
