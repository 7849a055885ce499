/*
 * Draws a layer tree with QPainter, or hands its images to a callback when the tree holds nothing
 * but whole-pixel pictures. Renderer walks the tree recursively, painting each layer straight onto
 * the target or first into an image of its own when a shadow, mask, group fade or blend mode needs
 * the finished picture. Placer makes the same walk with transforms alone and gives up at the first
 * layer that needs a painter. Both lay a layer out before reading it, take its properties from the
 * presented copy while it is animated, and take its sublayers and mask from the model. The yUp
 * flag goes down with the transforms and tells which way is up on screen.
 */
#include "Platform/UI/Layers/LayerRenderer.hpp"

#include <cmath>
#include <mutex>
#include <optional>
#include <set>

#include <QLoggingCategory>
#include <QPaintDevice>

#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Geometry/Coordinates.hpp"
#include "Platform/UI/Layers/ImageBlur.hpp"
#include "Platform/UI/Layers/GradientLayer.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Layers/ShapeLayer.hpp"
#include "Platform/UI/Layers/TextLayer.hpp"

Q_LOGGING_CATEGORY(layerRendererLog, "korvel.ui.layers")

namespace platform {

namespace {

// Set again on each painter opened on an offscreen image, since a new QPainter does not take over
// the hints of the one it stands in for.
constexpr QPainter::RenderHints renderHints =
    QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing;

// An empty image covering the whole device of `painter`, at its pixel resolution.
QImage deviceImage(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const double ratio = device->devicePixelRatioF();
    QSize pixels;
    // A QImage already gives its size in pixels, while other devices give it in device independent
    // units: a widget 101 wide at ratio 1.5 needs 151.5, rounded up to 152 pixels.
    if (device->devType() == QInternal::Image) {
        pixels = static_cast<const QImage*>(device)->size();
    } else {
        pixels = QSize(static_cast<int>(std::ceil(device->width() * ratio)),
                       static_cast<int>(std::ceil(device->height() * ratio)));
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // With the same ratio as the target, a painter on this image can use the target's world
    // transform unchanged.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// Returns the rectangle the image fills, in the layer's coordinates. Except for the resize modes
// the image keeps its own size and may stick out of the bounds.
QRectF gravityRect(const QRectF& b, QSizeF image, ContentsGravity gravity, bool yUp) {
    const double w = image.width(), h = image.height();
    // "Top" means the top on screen: the largest y when y grows upwards.
    const double top = yUp ? b.bottom() - h : b.top();
    const double bottom = yUp ? b.top() : b.bottom() - h;
    const double midX = b.center().x() - w / 2, midY = b.center().y() - h / 2;
    switch (gravity) {
    case ContentsGravity::resize: return b;
    case ContentsGravity::resizeAspect:
    case ContentsGravity::resizeAspectFill: {
        // An empty image has no aspect ratio, and the divisions below would be by zero.
        if (w <= 0 || h <= 0) return b;
        const double sx = b.width() / w, sy = b.height() / h;
        // For bounds of 200 × 100 and a 100 × 100 image, sx is 2 and sy is 1: resizeAspect takes 1
        // and leaves 50 free on either side, resizeAspectFill takes 2 and overflows by 50 above
        // and below.
        const double s = gravity == ContentsGravity::resizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        return QRectF(b.center().x() - w * s / 2, b.center().y() - h * s / 2, w * s, h * s);
    }
    case ContentsGravity::center: return QRectF(midX, midY, w, h);
    case ContentsGravity::top: return QRectF(midX, top, w, h);
    case ContentsGravity::bottom: return QRectF(midX, bottom, w, h);
    case ContentsGravity::left: return QRectF(b.left(), midY, w, h);
    case ContentsGravity::right: return QRectF(b.right() - w, midY, w, h);
    case ContentsGravity::topLeft: return QRectF(b.left(), top, w, h);
    case ContentsGravity::topRight: return QRectF(b.right() - w, top, w, h);
    case ContentsGravity::bottomLeft: return QRectF(b.left(), bottom, w, h);
    case ContentsGravity::bottomRight: return QRectF(b.right() - w, bottom, w, h);
    }
    return b;
}

void drawImageUpright(QPainter& painter, const QRectF& rect, const QImage& image, bool yUp) {
    if (yUp) {
        painter.save();
        // Qt draws image rows downwards, so under an upward y axis the origin moves to the largest
        // y, the top on screen, and the axis is turned over. For a rect from y 10 to 30, the
        // image's first row lands at 30 and its last at 10.
        painter.translate(rect.left(), rect.bottom());
        painter.scale(1, -1);
        painter.drawImage(QRectF(0, 0, rect.width(), rect.height()), image);
        painter.restore();
    } else {
        painter.drawImage(rect, image);
    }
}

// The device pixel the top-left corner of `image` drawn upright into `rect` lands on, where `toDevice` (the
// painter's world to device) maps the rect onto exactly the image's pixels without turning or flipping it; none
// otherwise.
std::optional<QPoint> wholePixelPlace(const QTransform& toDevice, const QRectF& rect, const QImage& image, bool yUp) {
    // The same placement as drawImageUpright, written as a matrix from the image's own downward
    // space. QTransform products apply the left factor first, so this runs before toDevice.
    const QTransform place = yUp ? QTransform(1, 0, 0, -1, rect.left(), rect.bottom()) : QTransform::fromTranslate(rect.left(), rect.top());
    const QTransform device = place * toDevice;
    // The flip in place and the one in an upward toDevice cancel out, so an upright picture has
    // two positive scales here; a negative one means it would appear mirrored.
    if (device.m12() != 0 || device.m21() != 0 || device.m11() <= 0 || device.m22() <= 0 || device.isRotating()) return std::nullopt;
    // A rect 50 wide at scale 2 takes an image of 100 pixels but not one of 99. The small
    // tolerance absorbs floating point error.
    if (std::abs(device.m11() * rect.width() - image.width()) > 0.01 ||
        std::abs(device.m22() * rect.height() - image.height()) > 0.01)
        return std::nullopt;
    return QPoint(qRound(device.dx()), qRound(device.dy()));
}

// Where a layer's contents image lies in its coordinates (none without one).
std::optional<QRectF> contentsRect(const Layer& layer, bool yUp) {
    const QImage& contents = layer.contents();
    if (contents.isNull()) return std::nullopt;
    // Pixels become layer units through both scales: 200 pixels at a contents scale of 2 and a
    // ratio of 1 are 100 wide.
    const double scale = layer.contentsScale() * contents.devicePixelRatio();
    const QSizeF size(contents.width() / scale, contents.height() / scale);
    return gravityRect(layer.bounds(), size, layer.contentsGravity(), yUp);
}

// Draws `image` into `rect` as drawImageUpright does, copied to whole device pixels, when the painter maps the
// rect onto exactly the image's pixels without turning or flipping it: a fractional offset would blend each
// pixel with its neighbours, on Qt's thread pool; handed to `placeImage` instead, when given. False when it does
// not apply.
bool blitUpright(QPainter& painter, const QRectF& rect, const QImage& image, bool yUp,
                 const LayerRenderer::PlaceImage& placeImage) {
    // deviceTransform() includes the device pixel ratio, which worldTransform() leaves out, and
    // the comparison is with image pixels.
    const std::optional<QPoint> at = wholePixelPlace(painter.deviceTransform(), rect, image, yUp);
    if (!at) return false;
    // The callback takes the place of painting: true tells drawBody that the picture is dealt
    // with, though nothing was drawn here.
    if (placeImage) {
        placeImage(image, *at);
        return true;
    }
    // In device pixels: the painter's own scale (a device pixel ratio) undone.
    const double ratio = painter.device()->devicePixelRatioF();
    // A copy, so that changing the ratio leaves the layer's own image as it was. At ratio 1 one
    // image pixel covers one unit of the transform set below.
    QImage pixels = image;
    pixels.setDevicePixelRatio(1);
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    // A copy of whole pixels has nothing to smooth, and the hint would send it row by row through the raster
    // engine's general path, on its thread pool, instead of its straight blend.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPointF(*at), pixels);
    painter.restore();
    return true;
}

// The tree's whole-pixel images handed over with their places, without a painter: the transforms the renderer's
// painter would hold, worked out alone. False where a layer would draw anything else.
class Placer {
public:
    Placer(double time, const LayerRenderer::PlaceImage& place) : time_(time), place_(place) {}

    bool placeLayer(Layer& model, const QTransform& parentToDevice, bool yUp, int depth) {
        // Comes before anything is read, since laying out may change the sublayers and their
        // geometry.
        model.layoutIfNeeded();
        const Layer& layer = model.hasAnimations() ? model.presented(time_) : model;
        // Nothing to show counts as success, and the sublayers are skipped with their parent.
        if (layer.isHidden() || layer.opacity() <= 0) return true;
        const QTransform layerToDevice = layer.ownTransform() * parentToDevice;
        if (!layerToDevice.isInvertible()) return true;  // scaled to nothing
        // Only layers that lay their pictures as they are: a drawing of their own (a shape, text, a gradient, a draw
        // handler), a clip, a fade or a composition is the painter's.
        if (dynamic_cast<const ShapeLayer*>(&model) || dynamic_cast<const TextLayer*>(&model) ||
            dynamic_cast<const GradientLayer*>(&model) || model.hasDrawHandler() || model.mask() || layer.opacity() < 1 ||
            layer.masksToBounds() || !layer.compositingFilter().isEmpty() ||
            (layer.backgroundColor().isValid() && layer.backgroundColor().alpha() > 0) ||
            (layer.borderWidth() > 0 && layer.borderColor().isValid() && layer.borderColor().alpha() > 0) ||
            (layer.shadowOpacity() > 0 && layer.shadowColor().isValid() && layer.shadowColor().alpha() > 0))
            return false;
        if (const std::optional<QRectF> rect = contentsRect(layer, yUp)) {
            const std::optional<QPoint> at = wholePixelPlace(layerToDevice, *rect, layer.contents(), yUp);
            // Images handed over earlier in the walk are not taken back, so on false the callback
            // may already have received part of the tree.
            if (!at) return false;
            place_(layer.contents(), *at);
        }
        const QTransform sublayersToDevice = layer.sublayerSpaceTransform() * layerToDevice;
        // Each flipped layer reverses the direction for its sublayers: up becomes down, and a
        // second flip below it makes it up again.
        const bool sublayersUp = yUp != layer.isGeometryFlipped();
        // At depth 0 only this layer's own image is placed. The sublayers are then left out
        // without being checked, and the result is still true.
        if (depth <= 0) return true;
        // By index, one that needs laying out held while it is placed: laying it out may change the list.
        for (std::size_t i = 0; i < model.sublayers().size(); ++i) {
            Layer* sublayer = model.sublayers()[i].get();
            // A plain pointer spares the reference count for sublayers whose layout is up to date;
            // only one about to run its layout could be dropped from the list meanwhile.
            std::shared_ptr<Layer> held;
            if (sublayer->needsLayout()) held = model.sublayers()[i];
            if (!placeLayer(*sublayer, sublayersToDevice, sublayersUp, depth - 1)) return false;
        }
        return true;
    }

private:
    double time_;
    // Held by reference, so the callback must outlive the walk, as it does in placeImages().
    const LayerRenderer::PlaceImage& place_;
};

// Paints one layer and, through drawBody(), everything below it. drawLayer() decides between
// direct and offscreen drawing, and drawBody() calls it again for each sublayer.
class Renderer {
public:
    Renderer(double time, const LayerRenderer::Options& options) : time_(time), options_(options) {}

    // `painter` maps the space the superlayer gives its sublayers to the device.
    void drawLayer(QPainter& painter, Layer& model, bool yUp) {
        model.layoutIfNeeded();
        // The presented copy has no sublayers, so both objects go on from here: layer for the
        // values shown now, model for the tree. Without animations they are the same object and
        // nothing is copied.
        const Layer& layer = model.hasAnimations() ? model.presented(time_) : model;
        if (layer.isHidden() || layer.opacity() <= 0) return;

        // The world transform without the device pixel ratio, which the painters on the offscreen
        // images add themselves.
        const QTransform parentToDevice = painter.worldTransform();
        const QTransform layerToDevice = layer.ownTransform() * parentToDevice;
        if (!layerToDevice.isInvertible()) return;  // scaled to nothing

        const auto mode = LayerRenderer::compositionMode(layer.compositingFilter());
        // A layer that masks to its bounds casts no shadow.
        const bool shadow = layer.shadowOpacity() > 0 && layer.shadowColor().isValid() &&
                            layer.shadowColor().alpha() > 0 && !layer.masksToBounds();
        const bool masked = model.mask() != nullptr;
        // Fading overlapping sublayers one by one would let the lower ones show through the upper:
        // two opaque ones at 0.5 would cover 0.75 where they overlap. The tree below is therefore
        // drawn opaque and faded once as a picture.
        const bool group = layer.opacity() < 1 && !model.sublayers().empty();
        // A blend mode too has to meet the backdrop once, with the finished picture, and not with
        // each fill in turn.
        const bool offscreen = shadow || masked || group || mode != QPainter::CompositionMode_SourceOver;

        if (!offscreen) {
            painter.save();
            painter.setWorldTransform(layerToDevice);
            // Multiplied with what the painter already carries, so 0.5 within 0.5 gives 0.25.
            painter.setOpacity(painter.opacity() * layer.opacity());
            drawBody(painter, model, layer, yUp);
            painter.restore();
            return;
        }

        QImage image = deviceImage(painter);
        {
            // The inner painter starts at full opacity and ends with this block, before the image
            // is read for the shadow and the final drawing.
            QPainter inner(&image);
            inner.setRenderHints(renderHints);
            inner.setWorldTransform(layerToDevice);
            drawBody(inner, model, layer, yUp);
            if (masked) {
                QImage maskImage = deviceImage(painter);
                {
                    QPainter maskPainter(&maskImage);
                    maskPainter.setRenderHints(renderHints);
                    maskPainter.setWorldTransform(layerToDevice);
                    // The mask is drawn as a layer in its own right, with this layer's transform
                    // as its parent space, since it lies in this layer's coordinates.
                    drawLayer(maskPainter, *model.mask(), yUp);
                }
                inner.resetTransform();
                inner.setOpacity(1);
                // DestinationIn multiplies what is drawn by the mask's alpha: 0.5 halves a pixel
                // and 0 erases it. The mask image spans the whole device, so parts the mask does
                // not reach disappear too.
                inner.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                inner.drawImage(QPointF(0, 0), maskImage);
            }
        }

        painter.save();
        // The images are laid out like the device itself, so they go back at its origin without a
        // transform. A clip set by an ancestor stays in force.
        painter.resetTransform();
        // Goes down first, so that the layer covers it, and before the blend mode is set, which is
        // meant for the picture alone.
        if (shadow) drawShadow(painter, image, layer, layerToDevice, parentToDevice);
        painter.setOpacity(painter.opacity() * layer.opacity());
        painter.setCompositionMode(mode);
        painter.drawImage(QPointF(0, 0), image);
        painter.restore();
    }

private:
    // Background, contents, own drawing, sublayers and border, with `painter` in the layer's coordinates.
    void drawBody(QPainter& painter, Layer& model, const Layer& layer, bool yUp) {
        const QRectF bounds = layer.bounds();
        const QPainterPath shape =
            roundedRectPath(bounds, layer.cornerRadius(), layer.maskedCorners(), layer.cornerCurve());
        const QColor background = layer.backgroundColor();
        // An unset QColor is invalid yet reports full alpha, so both tests are needed.
        if (background.isValid() && background.alpha() > 0) painter.fillPath(shape, background);

        // Encloses the clip and the sublayers' transform, so that the border below is drawn
        // unclipped, in the layer's own coordinates and above the sublayers.
        painter.save();
        // Intersected, since replacing the clip would let this layer draw outside an ancestor that
        // masks to its bounds.
        if (layer.masksToBounds()) painter.setClipPath(shape, Qt::IntersectClip);
        if (const std::optional<QRectF> rect = contentsRect(layer, yUp)) {
            // An image that does not fall on whole pixels, or a render without that option, takes
            // the smoothed path.
            if (!options_.wholePixelImages || !blitUpright(painter, *rect, layer.contents(), yUp, options_.placeImage))
                drawImageUpright(painter, *rect, layer.contents(), yUp);
        }
        layer.drawContent(painter, yUp);
        if (!model.sublayers().empty()) {
            painter.setWorldTransform(layer.sublayerSpaceTransform() * painter.worldTransform());
            const bool sublayersUp = yUp != layer.isGeometryFlipped();
            // A copy: drawing lays sublayers out, which may change the list.
            const auto sublayers = model.sublayers();
            for (const auto& sublayer : sublayers) drawLayer(painter, *sublayer, sublayersUp);
        }
        painter.restore();

        const double width = layer.borderWidth();
        const QColor border = layer.borderColor();
        if (width > 0 && border.isValid() && border.alpha() > 0) {
            // The border lies inside the bounds: with the odd-even rule the inner path cuts a hole
            // in the outer one. Bounds of 100 × 50 with width 2 and radius 8 get a hole of 96 × 46
            // with radius 6, and a radius smaller than the width gives square inner corners.
            QPainterPath ring = shape;
            ring.addPath(roundedRectPath(bounds.adjusted(width, width, -width, -width),
                                         std::max(0.0, layer.cornerRadius() - width), layer.maskedCorners(),
                                         layer.cornerCurve()));
            ring.setFillRule(Qt::OddEvenFill);
            painter.fillPath(ring, border);
        }
    }

    // Builds the shadow as a separate device-sized image: a silhouette in the shadow colour,
    // blurred, then drawn at the offset. Since rendered is already masked, a shadow cast from its
    // alpha follows the mask.
    void drawShadow(QPainter& painter, const QImage& rendered, const Layer& layer, const QTransform& layerToDevice,
                    const QTransform& parentToDevice) {
        QImage shadow(rendered.size(), QImage::Format_ARGB32_Premultiplied);
        shadow.setDevicePixelRatio(rendered.devicePixelRatio());
        shadow.fill(Qt::transparent);
        QColor color = layer.shadowColor();
        // The colour's own alpha counts as well: 0.5 at a shadow opacity of 0.5 gives 0.25. The
        // clamp keeps an opacity above 1 within what QColor accepts.
        color.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * layer.shadowOpacity(), 0.0, 1.0)));
        {
            QPainter shadowPainter(&shadow);
            shadowPainter.setRenderHints(renderHints);
            if (layer.shadowPath()) {
                shadowPainter.setWorldTransform(layerToDevice);
                shadowPainter.fillPath(*layer.shadowPath(), color);
            } else {
                shadowPainter.drawImage(QPointF(0, 0), rendered);
                // SourceIn replaces the colours of the picture and keeps its alpha, so a half
                // transparent pixel casts half the shadow.
                shadowPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
                shadowPainter.fillRect(QRectF(QPointF(0, 0), shadow.deviceIndependentSize()), color);
            }
        }
        // The square root of the determinant is the mean scale, whatever the rotation: a parent
        // scaled by 2 has determinant 4, so at ratio 2 a radius of 3 becomes 12 pixels. The
        // layer's own transform is left out and does not widen the blur.
        const double scale = std::sqrt(std::abs(parentToDevice.determinant())) * rendered.devicePixelRatio();
        blurImage(shadow, layer.shadowRadius() * scale);
        // Subtracting the mapped origin removes the translation and leaves a pure direction. Under
        // an upward axis at scale 1, (0, -3) becomes (0, 3), which is downwards on the device.
        const QPointF offset = parentToDevice.map(QPointF(layer.shadowOffset().width(), layer.shadowOffset().height())) -
                               parentToDevice.map(QPointF(0, 0));
        painter.drawImage(offset, shadow);
    }

    double time_;
    const LayerRenderer::Options& options_;
};

}  // namespace

void LayerRenderer::render(QPainter& painter, Layer& root, double hostHeight, bool flippedHost, double time,
                           Options options) {
    painter.save();
    painter.setRenderHints(renderHints);
    // The flip applies first and the painter's existing transform after it, so a caller may have
    // moved or scaled the painter beforehand.
    if (!flippedHost) painter.setWorldTransform(coordinates::upwardToQt(hostHeight) * painter.worldTransform());
    Renderer(time, options).drawLayer(painter, root, !flippedHost);
    painter.restore();
}

void LayerRenderer::render(QPainter& painter, Layer& root, double hostHeight, bool flippedHost, double time) {
    render(painter, root, hostHeight, flippedHost, time, Options{});
}

void LayerRenderer::render(QPainter& painter, Layer& root, double hostHeight, bool flippedHost, Options options) {
    // The clock is read once, so that all layers of a frame show the same moment.
    render(painter, root, hostHeight, flippedHost, AnimationClock::shared().now(), options);
}

void LayerRenderer::render(QPainter& painter, Layer& root, double hostHeight, bool flippedHost) {
    render(painter, root, hostHeight, flippedHost, AnimationClock::shared().now());
}

// hostToDevice has to lead all the way to pixels, including any device pixel ratio, because its
// result is compared with image sizes in pixels.
bool LayerRenderer::placeImages(Layer& root, double hostHeight, bool flippedHost, double time,
                                const QTransform& hostToDevice, const PlaceImage& place, PlaceOptions options) {
    const QTransform rootToDevice = flippedHost ? hostToDevice : coordinates::upwardToQt(hostHeight) * hostToDevice;
    return Placer(time, place).placeLayer(root, rootToDevice, !flippedHost, options.depth);
}

bool LayerRenderer::placeImages(Layer& root, double hostHeight, bool flippedHost, double time,
                                const QTransform& hostToDevice, const PlaceImage& place) {
    return placeImages(root, hostHeight, flippedHost, time, hostToDevice, place, PlaceOptions{});
}

QImage LayerRenderer::renderToImage(Layer& root, const QSize& size, double scale, bool flippedHost,
                                    const QColor& background) {
    // A scale of zero or less counts as 1. Fractional sizes are rounded up, so 101 at scale 1.5
    // gives 152 pixels.
    const double s = scale > 0 ? scale : 1;
    QImage image(QSize(static_cast<int>(std::ceil(size.width() * s)), static_cast<int>(std::ceil(size.height() * s))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(s);
    image.fill(background);
    QPainter painter(&image);
    // The image carries the scale as its pixel ratio, so the host height stays in unscaled units.
    render(painter, root, size.height(), flippedHost);
    return image;
}

QPainter::CompositionMode LayerRenderer::compositionMode(const QString& filter) {
    using M = QPainter::CompositionMode;
    static const std::pair<const char*, M> table[] = {
        {"darkenBlendMode", M::CompositionMode_Darken},
        {"lightenBlendMode", M::CompositionMode_Lighten},
        {"multiplyBlendMode", M::CompositionMode_Multiply},
        {"screenBlendMode", M::CompositionMode_Screen},
        {"overlayBlendMode", M::CompositionMode_Overlay},
        {"colorDodgeBlendMode", M::CompositionMode_ColorDodge},
        {"colorBurnBlendMode", M::CompositionMode_ColorBurn},
        {"softLightBlendMode", M::CompositionMode_SoftLight},
        {"hardLightBlendMode", M::CompositionMode_HardLight},
        {"differenceBlendMode", M::CompositionMode_Difference},
        {"exclusionBlendMode", M::CompositionMode_Exclusion},
        {"plusL", M::CompositionMode_Plus},
        {"sourceAtop", M::CompositionMode_SourceAtop},
        {"sourceIn", M::CompositionMode_SourceIn},
        {"sourceOut", M::CompositionMode_SourceOut},
        {"destOver", M::CompositionMode_DestinationOver},
        {"destIn", M::CompositionMode_DestinationIn},
        {"destOut", M::CompositionMode_DestinationOut},
        {"destAtop", M::CompositionMode_DestinationAtop},
        {"xor", M::CompositionMode_Xor},
        {"copy", M::CompositionMode_Source},
        {"clear", M::CompositionMode_Clear},
    };
    // Settles the usual case before the table is searched. Names are compared exactly, including
    // case.
    if (filter.isEmpty()) return M::CompositionMode_SourceOver;
    for (const auto& [name, mode] : table)
        if (filter == QLatin1String(name)) return mode;
    // Remembers the unknown names for the life of the process, so that a layer redrawn at every
    // frame logs its filter once. The set is shared between calls, hence the lock.
    static std::mutex mutex;
    static std::set<QString> reported;
    std::lock_guard lock(mutex);
    if (reported.insert(filter).second)
        qCWarning(layerRendererLog) << "Unknown compositing filter" << filter << "drawn as source over";
    return M::CompositionMode_SourceOver;
}

}  // namespace platform
