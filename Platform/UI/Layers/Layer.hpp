#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include "Platform/UI/Layers/LayerValue.hpp"

class QPainter;

namespace platform {

class LayerAnimation;

/// Whoever displays a layer tree: told when anything in it needs to be drawn again.
class LayerHostDelegate {
public:
    virtual ~LayerHostDelegate() = default;
    virtual void layerTreeNeedsDisplay() = 0;
};

/// How a layer's image contents sit in its bounds.
enum class ContentsGravity {
    center, top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight,
    resize, resizeAspect, resizeAspectFill,
};

/// The corners a corner radius rounds, named by the minimum and maximum x and y of the layer's own coordinates
/// (y grows upwards, so the "min y" corners are the bottom ones unless the geometry is flipped).
enum class LayerCorner : unsigned { minXMinY = 1, maxXMinY = 2, minXMaxY = 4, maxXMaxY = 8 };
using CornerMask = unsigned;
inline constexpr CornerMask allCorners = 15;

/// Circular corners are quarter circles; continuous corners ease into the straight edges over a longer run.
enum class CornerCurve { circular, continuous };

/// One node of a retained layer tree, drawn with QPainter by LayerRenderer inside a host widget.
///
/// Geometry follows the usual layer model: `bounds` is the layer's own coordinate space, `position` is where the
/// `anchorPoint` (unit coordinates of the bounds) lies in the superlayer, and `transform` applies about the
/// anchor point. Coordinates grow upwards (origin bottom-left) unless an ancestor flips its geometry; the
/// renderer converts to Qt's downward coordinates in one place.
///
/// A layer keeps model values; animations added to it change what is shown (its presentation, see
/// presentation()) without changing the model. Every property is also reachable by key path (value(),
/// setValue()), which is how animations address it; unknown keys are stored as plain keyed values.
///
/// Layers are shared objects (make them with make() or std::make_shared) used on the main thread only. A layer
/// owns its sublayers and its mask; its superlayer is not owned.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    static std::shared_ptr<Layer> make();

    // MARK: identity and geometry
    const QString& name() const { return name_; }
    void setName(QString name) { name_ = std::move(name); }
    const QRectF& bounds() const { return bounds_; }
    void setBounds(const QRectF& bounds) { setValue("bounds", bounds); }
    const QPointF& position() const { return position_; }
    void setPosition(const QPointF& position) { setValue("position", position); }
    const QPointF& anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(const QPointF& anchor) { setValue("anchorPoint", anchor); }
    const QTransform& transform() const { return transform_; }
    void setTransform(const QTransform& transform) { setValue("transform", transform); }
    /// Applied to the sublayers (about the centre of the bounds), not to the layer itself.
    const QTransform& sublayerTransform() const { return sublayerTransform_; }
    void setSublayerTransform(const QTransform& transform) { setValue("sublayerTransform", transform); }
    /// The rectangle the layer covers in its superlayer (the bounding box when transformed).
    QRectF frame() const;
    /// Sets the bounds size and the position so that the untransformed layer covers `frame`.
    void setFrame(const QRectF& frame);
    /// Measures the sublayers' geometry from the top of the bounds instead of the bottom.
    bool isGeometryFlipped() const { return geometryFlipped_; }
    void setGeometryFlipped(bool flipped) { setValue("geometryFlipped", flipped); }

    // MARK: appearance
    double opacity() const { return opacity_; }
    void setOpacity(double opacity) { setValue("opacity", opacity); }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { setValue("hidden", hidden); }
    const QColor& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color) { setValue("backgroundColor", color); }
    const QColor& borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color) { setValue("borderColor", color); }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { setValue("borderWidth", width); }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { setValue("cornerRadius", radius); }
    CornerMask maskedCorners() const { return maskedCorners_; }
    void setMaskedCorners(CornerMask corners) { setValue("maskedCorners", static_cast<double>(corners & allCorners)); }
    CornerCurve cornerCurve() const { return cornerCurve_; }
    void setCornerCurve(CornerCurve curve);
    /// Clips contents and sublayers to the (rounded) bounds.
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { setValue("masksToBounds", masks); }
    /// A layer whose alpha (its own drawing and its sublayers) masks this layer's whole rendering. It lies in
    /// this layer's coordinate space.
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask);

    const QColor& shadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor& color) { setValue("shadowColor", color); }
    /// 0 draws no shadow.
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity) { setValue("shadowOpacity", opacity); }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius) { setValue("shadowRadius", radius); }
    /// In the superlayer's coordinates: (0, −3), the default, is 3 points below.
    const QSizeF& shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(const QSizeF& offset) { setValue("shadowOffset", offset); }
    /// A shape to cast the shadow from instead of the rendered alpha.
    const std::optional<QPainterPath>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<QPainterPath> path);

    /// An image drawn over the background, upright, placed by the gravity.
    const QImage& contents() const { return contents_; }
    void setContents(const QImage& image) { setValue("contents", image); }
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentsGravity gravity);
    /// Points to pixels of bitmaps the layer makes for itself; vector drawing is always at device resolution.
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale) { contentsScale_ = scale > 0 ? scale : 1; }
    /// The blend mode onto what lies below: "darkenBlendMode", "lightenBlendMode", "destOver",
    /// "multiplyBlendMode", "screenBlendMode", "overlayBlendMode", "plusL" and the other names LayerRenderer
    /// lists; empty is normal (source over).
    const QString& compositingFilter() const { return compositingFilter_; }
    void setCompositingFilter(QString filter);

    // MARK: tree
    Layer* superlayer() const { return superlayer_; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
    void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
    void replaceSublayer(const Layer* old, std::shared_ptr<Layer> replacement);
    void setSublayers(std::vector<std::shared_ptr<Layer>> layers);
    void removeFromSuperlayer();
    /// The root of this layer's tree.
    Layer& root();
    /// Attaches the tree rooted here to whoever displays it (the root only).
    void setHost(LayerHostDelegate* host) { host_ = host; }
    LayerHostDelegate* host() const { return host_; }

    // MARK: drawing and layout
    /// Asks the host to draw the tree again.
    void setNeedsDisplay();
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    /// Runs layoutSublayers() when the layer needs layout (the renderer does this before drawing).
    void layoutIfNeeded();
    /// Lays out the sublayers: calls the layout handler. Subclasses override.
    virtual void layoutSublayers();
    void setLayoutHandler(std::function<void(Layer&)> handler) { layoutHandler_ = std::move(handler); }
    /// Draws custom content in the layer's coordinates (above the contents image, below the sublayers).
    void setDrawHandler(std::function<void(QPainter&, const Layer&)> handler);
    bool hasDrawHandler() const { return static_cast<bool>(drawHandler_); }
    /// Draws what this kind of layer draws of its own (shapes, gradients, text). `yUp` says whether the
    /// painter's y axis points up on screen, so that text and images can be drawn upright.
    virtual void drawContent(QPainter& painter, bool yUp) const;

    // MARK: key paths
    /// The value at a key path ("opacity", "position.x", "transform.rotation.z", "bounds.size.width"...), or a
    /// keyed value stored earlier; none for a key that has neither.
    virtual std::optional<LayerValue> value(std::string_view keyPath) const;
    /// Sets the value at a key path, with its implicit action (see Transaction); a value of the wrong type for a
    /// known key is ignored.
    void setValue(std::string_view keyPath, const LayerValue& value);
    /// Sets the value without actions or redisplay: how animations write into a presentation copy.
    void setPresentationValue(std::string_view keyPath, const LayerValue& value);

    // MARK: actions and animations
    /// The animation to run when `key` changes implicitly; nullptr switches implicit animation off for it.
    void setAction(const std::string& key, std::shared_ptr<LayerAnimation> action);
    void removeAction(const std::string& key);
    /// Switches implicit animation off for "position", "onOrderIn", "onOrderOut", "sublayers", "contents" and
    /// "bounds".
    void disableImplicitActions();

    /// Adds a copy of `animation` under `key` (replacing and stopping one with the same key; an empty key
    /// makes a fresh one). It starts at its begin time and joins the open transactions.
    void addAnimation(const std::shared_ptr<LayerAnimation>& animation, const std::string& key = {});
    /// The running copy under `key`, or nullptr.
    std::shared_ptr<LayerAnimation> animation(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    bool hasAnimations() const { return !animations_.empty(); }

    /// A copy of this layer's properties with its animations applied at the clock's current time: what is
    /// on screen now. It has no superlayer, sublayers or animations of its own.
    std::shared_ptr<Layer> presentation() const;
    /// The same at a given time.
    std::shared_ptr<Layer> presentation(double time) const;
    /// The same, in a copy the layer keeps and fills again at each call (no copy is made each time): valid until the
    /// next call on this layer. For the renderer's walks, at every frame.
    const Layer& presented(double time) const;

    // MARK: coordinates
    /// Maps this layer's coordinates into the space its superlayer gives its sublayers (before the
    /// superlayer's own sublayer transform and flip).
    QTransform ownTransform() const;
    /// Maps the sublayers' coordinate space into this layer's: the geometry flip and the sublayer transform.
    QTransform sublayerSpaceTransform() const;
    /// Maps this layer's coordinates into its superlayer's.
    QTransform transformToSuperlayer() const;
    /// Maps this layer's coordinates into `ancestor`'s (nullptr: the root's superlayer space).
    QTransform transformToAncestor(const Layer* ancestor) const;
    /// The deepest visible layer at `point` (in the superlayer's coordinates), or nullptr.
    std::shared_ptr<Layer> hitTest(const QPointF& point);

protected:
    /// A new layer of the same kind with the same properties (no tree, no animations): subclasses copy their
    /// own properties in copyProperties().
    virtual std::shared_ptr<Layer> makeEmptyCopy() const;
    virtual void copyProperties(const Layer& from);
    /// Subclass key paths: return true when the key was theirs.
    virtual bool assignValue(std::string_view keyPath, const LayerValue& value);
    /// Whether changing `key` (the first component of a key path) can animate implicitly.
    virtual bool isAnimatableKey(std::string_view key) const;

private:
    void implicitAction(std::string_view keyPath, const LayerValue& newValue);
    void runAnimations(double now);
    void ensureTicking();
    void stopAnimation(std::size_t index, bool finished);
    bool assignBaseValue(std::string_view keyPath, const LayerValue& value);
    void adopt(const std::shared_ptr<Layer>& layer);

    QString name_;
    QRectF bounds_;
    QPointF position_;
    QPointF anchorPoint_{0.5, 0.5};
    QTransform transform_;
    QTransform sublayerTransform_;
    bool geometryFlipped_ = false;
    double opacity_ = 1;
    bool hidden_ = false;
    QColor backgroundColor_;
    QColor borderColor_{Qt::black};
    double borderWidth_ = 0;
    double cornerRadius_ = 0;
    CornerMask maskedCorners_ = allCorners;
    CornerCurve cornerCurve_ = CornerCurve::circular;
    bool masksToBounds_ = false;
    std::shared_ptr<Layer> mask_;
    QColor shadowColor_{Qt::black};
    double shadowOpacity_ = 0;
    double shadowRadius_ = 3;
    QSizeF shadowOffset_{0, -3};
    std::optional<QPainterPath> shadowPath_;
    QImage contents_;
    ContentsGravity contentsGravity_ = ContentsGravity::resize;
    double contentsScale_ = 1;
    QString compositingFilter_;
    std::map<std::string, LayerValue, std::less<>> keyedValues_;

    Layer* superlayer_ = nullptr;
    Layer* maskOwner_ = nullptr;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    LayerHostDelegate* host_ = nullptr;
    bool needsLayout_ = true;
    std::function<void(Layer&)> layoutHandler_;
    std::function<void(QPainter&, const Layer&)> drawHandler_;

    std::map<std::string, std::shared_ptr<LayerAnimation>, std::less<>> actions_;
    std::vector<std::pair<std::string, std::shared_ptr<LayerAnimation>>> animations_;
    std::uint64_t tickerId_ = 0;
    mutable std::shared_ptr<Layer> presented_;
    std::uint64_t nextAnonymousKey_ = 0;
};

/// The rounded rectangle of `rect` with `radius` at the corners in `corners` (in the coordinates the rect is
/// in, y up: the min-y corners are those with the smallest y), circular or continuous.
QPainterPath roundedRectPath(const QRectF& rect, double radius, CornerMask corners = allCorners,
                             CornerCurve curve = CornerCurve::circular);

}  // namespace platform
