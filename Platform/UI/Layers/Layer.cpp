/*
 * Keeps a tree of drawable layers whose properties can be read and written by key path, and
 * animates them without touching the stored values. setValue() starts an implicit animation where
 * one applies, then writes the new value at once. What is seen in between comes from
 * presentation() or presented(), which copy the properties and apply the running animations to the
 * copy in list order. A ticker in the shared AnimationEngine calls runAnimations() to tell
 * animations of their start and end. Changes are reported to the host held by the root layer, so a
 * tree without a host changes silently.
 */
#include "Platform/UI/Layers/Layer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Animation/AnimationEngine.hpp"
#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/Transaction.hpp"

namespace platform {

namespace {

std::optional<double> asDouble(const LayerValue& value) { return layervalue::number(value); }

// A nonzero number counts as true, so a fractional value such as 0.3 sent to "hidden" hides the
// layer.
std::optional<bool> asBool(const LayerValue& value) {
    if (const auto* b = std::get_if<bool>(&value)) return *b;
    if (const auto* d = std::get_if<double>(&value)) return *d != 0;
    return std::nullopt;
}

// Without a dot, find() gives npos and the whole path comes back: "bounds.size.width" yields
// "bounds", "opacity" yields "opacity".
std::string_view topKey(std::string_view keyPath) { return keyPath.substr(0, keyPath.find('.')); }

// Tells setValue() whether a write can be skipped. A different stored type counts as a change even
// if the meaning is equal: the number 1 is not the same as true here.
bool sameValue(const std::optional<LayerValue>& a, const LayerValue& b) {
    if (!a || a->index() != b.index()) return false;
    // Images and paths compare by content, which is costly for no gain: treat them as changed.
    if (std::holds_alternative<QImage>(b) || std::holds_alternative<QPainterPath>(b)) return false;
    return *a == b;
}

// The parts of a transform that "transform.*" and "sublayerTransform.*" key paths address.
std::optional<double> transformPart(const QTransform& m, std::string_view sub) {
    // Scale without an axis reads the x factor, so a transform scaled by 2 and 3 gives 2. The bare
    // "translation" is a pair and not a number, so value() handles it itself.
    const auto parts = TransformParts::decompose(m);
    if (sub == "scale" || sub == "scale.xy" || sub == "scale.x") return parts.scaleX;
    if (sub == "scale.y") return parts.scaleY;
    if (sub == "translation.x") return parts.translationX;
    if (sub == "translation.y") return parts.translationY;
    if (sub == "rotation" || sub == "rotation.z") return parts.rotation;
    return std::nullopt;
}

// Takes the transform apart, replaces one part and puts it together again. On an unknown part or
// an unsuitable value it returns false and leaves m as it was.
bool setTransformPart(QTransform& m, std::string_view sub, const LayerValue& value) {
    auto parts = TransformParts::decompose(m);
    if (sub == "translation") {
        if (const auto* size = std::get_if<QSizeF>(&value)) {
            parts.translationX = size->width();
            parts.translationY = size->height();
        } else if (const auto* point = std::get_if<QPointF>(&value)) {
            parts.translationX = point->x();
            parts.translationY = point->y();
        } else {
            return false;
        }
        m = parts.compose();
        return true;
    }
    const auto number = asDouble(value);
    if (!number) return false;
    // Writing the scale without an axis sets both factors, although reading it back looks at x
    // alone.
    if (sub == "scale" || sub == "scale.xy") parts.scaleX = parts.scaleY = *number;
    else if (sub == "scale.x") parts.scaleX = *number;
    else if (sub == "scale.y") parts.scaleY = *number;
    else if (sub == "translation.x") parts.translationX = *number;
    else if (sub == "translation.y") parts.translationY = *number;
    else if (sub == "rotation" || sub == "rotation.z") parts.rotation = *number;
    else return false;
    m = parts.compose();
    return true;
}

}  // namespace

Layer::Layer() = default;

// Sublayers and the mask may outlive this layer through other shared pointers, so their plain back
// pointers have to be cleared here or they would dangle.
Layer::~Layer() {
    if (tickerId_ != 0) AnimationEngine::shared().remove(tickerId_);
    for (auto& [key, animation] : animations_) animation->abandon();
    for (auto& sublayer : sublayers_) sublayer->superlayer_ = nullptr;
    if (mask_) mask_->maskOwner_ = nullptr;
}

// Layers need to be owned by a shared_ptr: ensureTicking() gives up without one, and hitTest()
// calls shared_from_this(). Create them this way and not on the stack.
std::shared_ptr<Layer> Layer::make() { return std::make_shared<Layer>(); }

// MARK: geometry

QTransform Layer::ownTransform() const {
    // QTransform products apply the left factor first: the anchor moves to the origin, the
    // transform acts around it, then the result moves to position_. With bounds 0,0 100x50, anchor
    // 0.5,0.5, position 200,100 and no transform, the point 0,0 goes to -50,-25 and then to
    // 150,75.
    const QPointF anchor(bounds_.x() + anchorPoint_.x() * bounds_.width(),
                         bounds_.y() + anchorPoint_.y() * bounds_.height());
    return QTransform::fromTranslate(-anchor.x(), -anchor.y()) * transform_ *
           QTransform::fromTranslate(position_.x(), position_.y());
}

QTransform Layer::sublayerSpaceTransform() const {
    QTransform space;
    // Mirrors y within the bounds: y becomes top + bottom - y. With a top of 20 and a height of
    // 100, y 20 maps to 120 and y 120 maps to 20.
    if (geometryFlipped_) space = QTransform(1, 0, 0, -1, 0, bounds_.top() + bounds_.bottom());
    if (!sublayerTransform_.isIdentity()) {
        // The sublayer transform acts around this layer's anchor point too, but the content is
        // moved back afterwards because it stays in this layer's own space.
        const QPointF anchor(bounds_.x() + anchorPoint_.x() * bounds_.width(),
                             bounds_.y() + anchorPoint_.y() * bounds_.height());
        space = space * QTransform::fromTranslate(-anchor.x(), -anchor.y()) * sublayerTransform_ *
                QTransform::fromTranslate(anchor.x(), anchor.y());
    }
    return space;
}

QTransform Layer::transformToSuperlayer() const {
    // The superlayer's flip and sublayer transform come after this layer's own placement. A mask
    // has no superlayer, so its owner's flip and sublayer transform do not affect it.
    return superlayer_ ? ownTransform() * superlayer_->sublayerSpaceTransform() : ownTransform();
}

// Each step is multiplied on the right, so the innermost layer is applied first. The ancestor's
// own transform is not included. If the ancestor is null or not on the chain, the walk goes on to
// the topmost superlayer.
QTransform Layer::transformToAncestor(const Layer* ancestor) const {
    QTransform result;
    for (const Layer* layer = this; layer && layer != ancestor; layer = layer->superlayer_)
        result = result * layer->transformToSuperlayer();
    return result;
}

// This is the bounding box of the transformed bounds, not a stored value. A 100x50 layer turned by
// 90 degrees reports a 50x100 frame.
QRectF Layer::frame() const { return ownTransform().mapRect(bounds_); }

// The bounds keep their origin and the transform is not taken into account, so frame() returns the
// same rectangle only while the transform is the identity. For frame 10,20 100x50 and anchor
// 0.5,0.5 the position becomes 60,45.
void Layer::setFrame(const QRectF& frame) {
    setBounds(QRectF(bounds_.topLeft(), frame.size()));
    setPosition(QPointF(frame.x() + anchorPoint_.x() * frame.width(), frame.y() + anchorPoint_.y() * frame.height()));
}

// The corner curve, contents gravity, compositing filter and shadow path have no key path in
// value(). Their setters write the field directly and start no implicit action.
void Layer::setCornerCurve(CornerCurve curve) {
    cornerCurve_ = curve;
    setNeedsDisplay();
}

void Layer::setContentsGravity(ContentsGravity gravity) {
    contentsGravity_ = gravity;
    setNeedsDisplay();
}

void Layer::setCompositingFilter(QString filter) {
    compositingFilter_ = std::move(filter);
    setNeedsDisplay();
}

void Layer::setShadowPath(std::optional<QPainterPath> path) {
    shadowPath_ = std::move(path);
    setNeedsDisplay();
}

// A layer has one place at a time: the new mask first leaves its superlayer or its former owner.
void Layer::setMask(std::shared_ptr<Layer> mask) {
    if (mask_ == mask) return;
    if (mask_) mask_->maskOwner_ = nullptr;
    if (mask) {
        mask->removeFromSuperlayer();
        if (mask->maskOwner_) mask->maskOwner_->setMask(nullptr);
        // This has to follow the former owner's setMask(nullptr), which clears the same pointer.
        mask->maskOwner_ = this;
    }
    mask_ = std::move(mask);
    setNeedsDisplay();
}

// MARK: tree

void Layer::adopt(const std::shared_ptr<Layer>& layer) {
    // Unlinks the layer from its former place and sets the back pointer only; the caller must put
    // it into sublayers_. Both unlinking steps can drop a shared reference, so the caller must
    // hold one of its own, and must not pass a reference to an element of the former list.
    if (layer->maskOwner_) layer->maskOwner_->setMask(nullptr);
    layer->removeFromSuperlayer();
    layer->superlayer_ = this;
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), sublayers_.size()); }

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
    if (!layer || layer.get() == this) return;
    auto keep = layer;  // removing it from a former superlayer (maybe this one) must not free it
    adopt(keep);
    // The limit is applied after adopt(), which may have shortened this very list. Adding the
    // first of three sublayers again asks for index 3; two are left by then, so it goes in at 2,
    // the end.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(keep));
    setNeedsDisplay();
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling) {
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& s) { return s.get() == sibling; });
    // If the sibling is not a sublayer, the layer goes to index 0, behind the others.
    insertSublayer(std::move(layer), it == sublayers_.end() ? 0 : static_cast<std::size_t>(it - sublayers_.begin()));
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& s) { return s.get() == sibling; });
    // If the sibling is not a sublayer, the layer goes to the end of the list, in front of the
    // others.
    insertSublayer(std::move(layer), it == sublayers_.end() ? sublayers_.size()
                                                            : static_cast<std::size_t>(it - sublayers_.begin()) + 1);
}

// If old is not a sublayer, nothing happens and the replacement is not added. If the replacement
// is null, old is still removed.
void Layer::replaceSublayer(const Layer* old, std::shared_ptr<Layer> replacement) {
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& s) { return s.get() == old; });
    if (it == sublayers_.end()) return;
    const auto index = static_cast<std::size_t>(it - sublayers_.begin());
    // A reference of our own keeps the layer alive while its removeFromSuperlayer() erases the
    // list's entry. The index is taken before that, since erasing invalidates the iterator.
    auto removed = *it;
    removed->removeFromSuperlayer();
    insertSublayer(std::move(replacement), index);
}

// The old layers are unlinked before the new ones are added, so a layer in both lists is placed
// afresh. Null entries are skipped, and a repeated layer keeps its last place: A, B, A ends up as
// B, A.
void Layer::setSublayers(std::vector<std::shared_ptr<Layer>> layers) {
    auto old = std::move(sublayers_);
    sublayers_.clear();
    for (auto& layer : old) layer->superlayer_ = nullptr;
    for (auto& layer : layers) addSublayer(std::move(layer));
    setNeedsDisplay();
}

void Layer::removeFromSuperlayer() {
    Layer* parent = superlayer_;
    if (!parent) return;
    auto& siblings = parent->sublayers_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& s) { return s.get() == this; });
    superlayer_ = nullptr;
    // The parent has to be told, because with superlayer_ cleared this layer's root() no longer
    // leads to the host.
    parent->setNeedsDisplay();
    if (it != siblings.end()) siblings.erase(it);  // may free this layer: nothing may follow
}

// Climbs from a mask to its owner as well, so a change deep inside a mask still reaches the host.
Layer& Layer::root() {
    Layer* layer = this;
    while (true) {
        if (layer->superlayer_) layer = layer->superlayer_;
        else if (layer->maskOwner_) layer = layer->maskOwner_;
        else return *layer;
    }
}

// MARK: drawing and layout

void Layer::setNeedsDisplay() {
    // The host is looked up anew on each call, so moving a layer to another tree needs no update
    // of its sublayers.
    if (auto* host = root().host_) host->layerTreeNeedsDisplay();
}

void Layer::setNeedsLayout() {
    needsLayout_ = true;
    setNeedsDisplay();
}

void Layer::layoutIfNeeded() {
    if (!needsLayout_) return;
    // The flag is cleared before the handler runs: a handler that resizes this layer raises it
    // again, and that request must survive.
    needsLayout_ = false;
    layoutSublayers();
}

void Layer::layoutSublayers() {
    if (layoutHandler_) layoutHandler_(*this);
}

void Layer::setDrawHandler(std::function<void(QPainter&, const Layer&)> handler) {
    drawHandler_ = std::move(handler);
    setNeedsDisplay();
}

void Layer::drawContent(QPainter& painter, bool) const {
    // The handler may be given a presentation copy, since copyProperties() passes it on. It should
    // read values from its layer argument to draw the animated state, not from a layer it has
    // captured.
    if (drawHandler_) drawHandler_(painter, *this);
}

// MARK: key paths

std::optional<LayerValue> Layer::value(std::string_view key) const {
    // Reads the stored value, not the animated one; for that, ask presentation() for its value.
    // Built-in names come before keyedValues_, which is the fallback for names this class does not
    // know.
    if (key == "bounds") return bounds_;
    if (key == "bounds.origin") return bounds_.topLeft();
    if (key == "bounds.size") return bounds_.size();
    if (key == "bounds.size.width") return bounds_.width();
    if (key == "bounds.size.height") return bounds_.height();
    if (key == "bounds.origin.x") return bounds_.x();
    if (key == "bounds.origin.y") return bounds_.y();
    if (key == "position") return position_;
    if (key == "position.x") return position_.x();
    if (key == "position.y") return position_.y();
    if (key == "anchorPoint") return anchorPoint_;
    if (key == "anchorPoint.x") return anchorPoint_.x();
    if (key == "anchorPoint.y") return anchorPoint_.y();
    if (key == "frame") return frame();
    if (key == "transform") return transform_;
    if (key == "sublayerTransform") return sublayerTransform_;
    if (key.starts_with("transform.")) {
        if (key == "transform.translation") {
            const auto parts = TransformParts::decompose(transform_);
            return QSizeF(parts.translationX, parts.translationY);
        }
        // An unknown part does not end the lookup: it falls through to keyedValues_, where
        // setPresentationValue() puts such a value.
        if (auto part = transformPart(transform_, key.substr(10))) return *part;
    }
    if (key.starts_with("sublayerTransform.")) {
        if (auto part = transformPart(sublayerTransform_, key.substr(18))) return *part;
    }
    if (key == "geometryFlipped") return geometryFlipped_;
    if (key == "opacity") return opacity_;
    if (key == "hidden") return hidden_;
    if (key == "backgroundColor") return backgroundColor_;
    if (key == "borderColor") return borderColor_;
    if (key == "borderWidth") return borderWidth_;
    if (key == "cornerRadius") return cornerRadius_;
    if (key == "maskedCorners") return static_cast<double>(maskedCorners_);
    if (key == "masksToBounds") return masksToBounds_;
    if (key == "shadowColor") return shadowColor_;
    if (key == "shadowOpacity") return shadowOpacity_;
    if (key == "shadowRadius") return shadowRadius_;
    if (key == "shadowOffset") return shadowOffset_;
    if (key == "shadowOffset.width") return shadowOffset_.width();
    if (key == "shadowOffset.height") return shadowOffset_.height();
    if (key == "contents") return contents_;
    if (key == "contentsScale") return contentsScale_;
    auto it = keyedValues_.find(key);
    if (it != keyedValues_.end()) return it->second;
    return std::nullopt;
}

// Writes a field with no animation and no notice to the host. The result says whether the key is
// known, not whether the value suited it: a color for "opacity" changes nothing and still returns
// true. The transform parts differ, returning false for an unsuitable value as well.
bool Layer::assignBaseValue(std::string_view key, const LayerValue& value) {
    const auto number = asDouble(value);
    const auto* point = std::get_if<QPointF>(&value);
    const auto* color = std::get_if<QColor>(&value);
    const QSizeF oldSize = bounds_.size();
    bool known = true;
    if (key == "bounds") {
        if (const auto* rect = std::get_if<QRectF>(&value)) bounds_ = *rect;
    } else if (key == "bounds.origin") {
        if (point) bounds_.moveTopLeft(*point);
    } else if (key == "bounds.size") {
        if (const auto* size = std::get_if<QSizeF>(&value)) bounds_.setSize(*size);
    } else if (key == "bounds.size.width") {
        if (number) bounds_.setWidth(*number);
    } else if (key == "bounds.size.height") {
        if (number) bounds_.setHeight(*number);
    } else if (key == "bounds.origin.x") {
        // The move functions keep the size. QRectF's setLeft() and setTop() would hold the
        // opposite edge and so resize the layer.
        if (number) bounds_.moveLeft(*number);
    } else if (key == "bounds.origin.y") {
        if (number) bounds_.moveTop(*number);
    } else if (key == "position") {
        if (point) position_ = *point;
    } else if (key == "position.x") {
        if (number) position_.setX(*number);
    } else if (key == "position.y") {
        if (number) position_.setY(*number);
    } else if (key == "anchorPoint") {
        if (point) anchorPoint_ = *point;
    } else if (key == "anchorPoint.x") {
        if (number) anchorPoint_.setX(*number);
    } else if (key == "anchorPoint.y") {
        if (number) anchorPoint_.setY(*number);
    } else if (key == "frame") {
        if (const auto* rect = std::get_if<QRectF>(&value)) {
            // Same sums as in setFrame(), using the current anchor point and keeping the bounds
            // origin.
            bounds_.setSize(rect->size());
            position_ = QPointF(rect->x() + anchorPoint_.x() * rect->width(),
                                rect->y() + anchorPoint_.y() * rect->height());
        }
    } else if (key == "transform") {
        if (const auto* m = std::get_if<QTransform>(&value)) transform_ = *m;
    } else if (key == "sublayerTransform") {
        if (const auto* m = std::get_if<QTransform>(&value)) sublayerTransform_ = *m;
    } else if (key.starts_with("transform.")) {
        known = setTransformPart(transform_, key.substr(10), value);
    } else if (key.starts_with("sublayerTransform.")) {
        known = setTransformPart(sublayerTransform_, key.substr(18), value);
    } else if (key == "geometryFlipped") {
        if (auto b = asBool(value)) geometryFlipped_ = *b;
    } else if (key == "opacity") {
        if (number) opacity_ = *number;
    } else if (key == "hidden") {
        if (auto b = asBool(value)) hidden_ = *b;
    } else if (key == "backgroundColor") {
        if (color) backgroundColor_ = *color;
    } else if (key == "borderColor") {
        if (color) borderColor_ = *color;
    } else if (key == "borderWidth") {
        if (number) borderWidth_ = *number;
    } else if (key == "cornerRadius") {
        if (number) cornerRadius_ = *number;
    } else if (key == "maskedCorners") {
        // Bits outside allCorners are dropped, so the stored mask holds known corners only.
        if (number) maskedCorners_ = static_cast<CornerMask>(*number) & allCorners;
    } else if (key == "masksToBounds") {
        if (auto b = asBool(value)) masksToBounds_ = *b;
    } else if (key == "shadowColor") {
        if (color) shadowColor_ = *color;
    } else if (key == "shadowOpacity") {
        if (number) shadowOpacity_ = *number;
    } else if (key == "shadowRadius") {
        if (number) shadowRadius_ = *number;
    } else if (key == "shadowOffset") {
        if (const auto* size = std::get_if<QSizeF>(&value)) shadowOffset_ = *size;
    } else if (key == "shadowOffset.width") {
        if (number) shadowOffset_.setWidth(*number);
    } else if (key == "shadowOffset.height") {
        if (number) shadowOffset_.setHeight(*number);
    } else if (key == "contents") {
        // An image replaces the contents and an empty value clears them; other types are ignored.
        if (const auto* image = std::get_if<QImage>(&value)) contents_ = *image;
        else if (std::holds_alternative<std::monostate>(value)) contents_ = QImage();
    } else if (key == "contentsScale") {
        // Zero and negative scales are ignored, and the previous scale stays.
        if (number && *number > 0) contentsScale_ = *number;
    } else {
        known = false;
    }
    // Only a change of size asks for layout; moving the bounds origin, as in scrolling, does not.
    if (bounds_.size() != oldSize) needsLayout_ = true;
    return known;
}

bool Layer::assignValue(std::string_view keyPath, const LayerValue& value) { return assignBaseValue(keyPath, value); }

void Layer::setPresentationValue(std::string_view keyPath, const LayerValue& value) {
    // A key that is not taken as a property is kept by name, so value() can find it and copies
    // carry it along.
    if (!assignValue(keyPath, value)) keyedValues_.insert_or_assign(std::string(keyPath), value);
}

void Layer::setValue(std::string_view keyPath, const LayerValue& value) {
    const auto old = this->value(keyPath);
    if (sameValue(old, value)) return;
    // This must come before the write: the implicit animation takes its start from what is shown
    // now. After the write, a layer with no running animation would already show the new value and
    // nothing would animate.
    implicitAction(keyPath, value);
    setPresentationValue(keyPath, value);
    setNeedsDisplay();
}

// Expects a key without a sub-path: "position" is in the list, "position.x" is not.
// implicitAction() therefore shortens the path first.
bool Layer::isAnimatableKey(std::string_view key) const {
    static constexpr std::string_view keys[] = {
        "bounds", "position", "anchorPoint", "frame", "transform", "sublayerTransform", "opacity", "hidden",
        "backgroundColor", "borderColor", "borderWidth", "cornerRadius", "shadowColor", "shadowOpacity",
        "shadowRadius", "shadowOffset",
    };
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// MARK: actions and animations

void Layer::setAction(const std::string& key, std::shared_ptr<LayerAnimation> action) {
    // A null action is stored on purpose: it switches the implicit animation off for this key,
    // whereas removeAction() brings the default behaviour back.
    actions_.insert_or_assign(key, std::move(action));
}

void Layer::removeAction(const std::string& key) { actions_.erase(key); }

// Covers just the keys named here. Changes of opacity or transform, for instance, still animate.
void Layer::disableImplicitActions() {
    for (const char* key : {"position", "onOrderIn", "onOrderOut", "sublayers", "contents", "bounds"})
        setAction(key, nullptr);
}

// Picks the animation for a change in steps: disabled actions stop everything, then an action
// registered for the key is used, and failing that a default animation is made. The transaction's
// allowsImplicitAnimation() and the list of animatable keys matter only for the default one.
void Layer::implicitAction(std::string_view keyPath, const LayerValue& newValue) {
    if (Transaction::disableActions()) return;
    const std::string key(topKey(keyPath));
    std::shared_ptr<LayerAnimation> action;
    if (auto it = actions_.find(key); it != actions_.end()) {
        if (!it->second) return;  // switched off for this key
        // The registered action serves for many changes, so the key path and start value are
        // filled in on a clone. An action without a key path gets the full one: registered for
        // "position", it animates "position.x" when that is what changed.
        action = it->second->clone();
        if (auto* property = dynamic_cast<PropertyAnimation*>(action.get()); property && property->keyPath().empty())
            property->setKeyPath(std::string(keyPath));
    } else {
        if (!Transaction::allowsImplicitAnimation() || !isAnimatableKey(key)) return;
        auto basic = BasicAnimation::make(std::string(keyPath));
        basic->setTimingFunction(Transaction::animationTimingFunction().value_or(TimingFunction::defaultTiming()));
        action = basic;
    }
    if (auto* basic = dynamic_cast<BasicAnimation*>(action.get())) {
        // An animation that has its own values is left alone. Otherwise the start is what is on
        // screen: if opacity is fading and shows 0.4, a new change sets out from 0.4 and does not
        // jump. If the new value is already shown, nothing is added.
        if (!basic->fromValue() && !basic->toValue() && !basic->byValue()) {
            const auto shown = presentation()->value(keyPath);
            if (!shown || sameValue(shown, newValue)) return;
            basic->setFromValue(*shown);
        }
    }
    // Stored under the shortened key, so a new implicit animation replaces one still running for
    // the same property.
    addAnimation(action, key);
}

void Layer::addAnimation(const std::shared_ptr<LayerAnimation>& animation, const std::string& key) {
    if (!animation) return;
    // The layer runs its own copy, so later changes to the caller's object have no effect here. To
    // reach the running one, use animation(key).
    auto copy = animation->clone();
    const double now = AnimationClock::shared().now();
    // With motion switched off, the begin time is moved back so that the animation is already
    // over. An active duration of 2 at speed 2 with no time offset takes 1 on the clock, so it
    // begins 1 before now, plus the margin.
    const bool instant = !MotionPreference::animationsEnabled();
    if (instant && !std::isfinite(copy->activeDuration())) {
        // One pass of an endless animation, which then ends where it would at any pass's end.
        copy->setRepeatCount(0);
        copy->setRepeatDuration(0);
    }
    copy->prepareForAdding(now, Transaction::animationDuration());
    // With animation off the animation has already run its course: its end is what is shown, now.
    // (A paused animation, speed 0, stays where its time offset puts it.) The margin covers the rounding of the
    // clock's sums.
    if (instant && copy->speed() != 0)
        copy->setBeginTime(now - (copy->activeDuration() - copy->timeOffset()) / std::abs(copy->speed()) - 1e-6);
    auto groups = Transaction::openGroups();
    for (const auto& group : groups) group->animationAdded();
    copy->attachTransactions(std::move(groups));
    // An empty key gets a unique name, so unnamed animations do not replace one another. The
    // control character marks these names, and animationKeys() leaves them out.
    const std::string name = key.empty() ? "\x1f" + std::to_string(nextAnonymousKey_++) : key;
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](auto& entry) { return entry.first == name; });
    if (it != animations_.end()) stopAnimation(static_cast<std::size_t>(it - animations_.begin()), false);
    // A new animation goes to the end even if it replaces an older one. The order matters, because
    // presentation() applies the list from front to back.
    animations_.emplace_back(name, std::move(copy));
    ensureTicking();
    setNeedsDisplay();
    if (instant) {
        // Its delegate and transactions hear of the end in this turn too. A delegate that adds the next
        // animation from its end comes back here: past a few rounds the rest waits for the next frame.
        static int depth = 0;
        // The counter is shared by all layers, so a chain of delegates that passes from layer to
        // layer is bounded as well.
        if (depth < 8) {
            ++depth;
            runAnimations(now);
            --depth;
        }
    }
}

std::shared_ptr<LayerAnimation> Layer::animation(const std::string& key) const {
    for (const auto& [name, animation] : animations_)
        if (name == key) return animation;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [name, animation] : animations_)
        if (name.empty() || name[0] != '\x1f') keys.push_back(name);
    return keys;
}

void Layer::stopAnimation(std::size_t index, bool finished) {
    // The local pointer keeps the animation alive for the notice below. The entry is erased first,
    // so a delegate sees the list without it and may reuse its name.
    auto animation = animations_[index].second;
    animations_.erase(animations_.begin() + static_cast<std::ptrdiff_t>(index));
    setNeedsDisplay();
    animation->notifyStopped(finished);  // may change this layer's animations again
}

void Layer::removeAnimation(const std::string& key) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](auto& entry) { return entry.first == key; });
    if (it != animations_.end()) stopAnimation(static_cast<std::size_t>(it - animations_.begin()), false);
}

// Looks at the list afresh each round, since a delegate may change it. Animations that a delegate
// adds meanwhile are stopped too.
void Layer::removeAllAnimations() {
    while (!animations_.empty()) stopAnimation(animations_.size() - 1, false);
}

void Layer::ensureTicking() {
    if (tickerId_ != 0) return;
    // The ticker holds a weak pointer, so a running animation does not keep its layer alive.
    std::weak_ptr<Layer> weak = weak_from_this();
    if (weak.expired()) return;  // not a shared layer: nothing can drive it
    tickerId_ = AnimationEngine::shared().add([weak](double now) {
        auto layer = weak.lock();
        if (!layer) return false;
        layer->runAnimations(now);
        bool running = false;
        // An animation that has ended but stays in the list does not keep the ticker going.
        // Resetting the id to 0 lets the next ensureTicking() start a new one.
        for (const auto& [key, animation] : layer->animations_)
            if (!animation->hasStopped()) running = true;
        if (!running) layer->tickerId_ = 0;
        return running;
    });
}

void Layer::runAnimations(double now) {
    // Work on a snapshot: delegates may add and remove animations while we go. A layer has one or two animations
    // (at every frame): they are held on the stack.
    std::array<std::shared_ptr<LayerAnimation>, 4> few;
    std::vector<std::shared_ptr<LayerAnimation>> many;
    std::span<std::shared_ptr<LayerAnimation>> snapshot;
    if (animations_.size() <= few.size()) {
        for (std::size_t i = 0; i < animations_.size(); ++i) few[i] = animations_[i].second;
        snapshot = std::span(few.data(), animations_.size());
    } else {
        for (const auto& [key, animation] : animations_) many.push_back(animation);
        snapshot = many;
    }
    for (const auto& animation : snapshot) {
        // Skips an animation that an earlier delegate in this pass has stopped, and one that ended
        // before but was kept.
        if (animation->hasStopped()) continue;
        const auto timing = animation->timing(now);
        if (timing.phase == AnimationTiming::Phase::before) continue;
        // Reached on each tick while the animation is active, not just on the first. One that is
        // already over at its first tick also passes here, so its start is told before its end.
        animation->notifyStarted();
        if (timing.phase != AnimationTiming::Phase::after) continue;
        // The list is searched again because delegates may have changed it since the snapshot. The
        // search goes by pointer, as the name may by now belong to another animation.
        auto it = std::find_if(animations_.begin(), animations_.end(),
                               [&](auto& entry) { return entry.second == animation; });
        if (it == animations_.end()) continue;  // removed by an earlier delegate
        // An animation that is not removed on completion stays in the list, and presentation()
        // goes on applying it. Removal comes before the notice, so the delegate can add a new
        // animation under the same name.
        if (animation->isRemovedOnCompletion()) animations_.erase(it);
        animation->notifyStopped(true);
    }
    setNeedsDisplay();
}

std::shared_ptr<Layer> Layer::presentation() const { return presentation(AnimationClock::shared().now()); }

std::shared_ptr<Layer> Layer::presentation(double time) const {
    // The copy stands alone, with no superlayer, sublayers, mask or host, and its plain properties
    // hold the animated values. Changing it does not affect this layer.
    auto copy = makeEmptyCopy();
    copy->copyProperties(*this);
    for (const auto& [key, animation] : animations_) animation->apply(*copy, time);
    return copy;
}

// Reuses one copy to avoid an allocation per call. The next call overwrites it, so do not keep the
// reference or compare two moments through it.
const Layer& Layer::presented(double time) const {
    if (!presented_) presented_ = makeEmptyCopy();
    presented_->copyProperties(*this);
    for (const auto& [key, animation] : animations_) animation->apply(*presented_, time);
    return *presented_;
}

std::shared_ptr<Layer> Layer::makeEmptyCopy() const { return std::make_shared<Layer>(); }

// A new property has to be added here, or presentation copies show its default value. Tree links,
// actions, animations and the layout handler are left out on purpose: the copy is for reading and
// drawing.
void Layer::copyProperties(const Layer& from) {
    name_ = from.name_;
    bounds_ = from.bounds_;
    position_ = from.position_;
    anchorPoint_ = from.anchorPoint_;
    transform_ = from.transform_;
    sublayerTransform_ = from.sublayerTransform_;
    geometryFlipped_ = from.geometryFlipped_;
    opacity_ = from.opacity_;
    hidden_ = from.hidden_;
    backgroundColor_ = from.backgroundColor_;
    borderColor_ = from.borderColor_;
    borderWidth_ = from.borderWidth_;
    cornerRadius_ = from.cornerRadius_;
    maskedCorners_ = from.maskedCorners_;
    cornerCurve_ = from.cornerCurve_;
    masksToBounds_ = from.masksToBounds_;
    shadowColor_ = from.shadowColor_;
    shadowOpacity_ = from.shadowOpacity_;
    shadowRadius_ = from.shadowRadius_;
    shadowOffset_ = from.shadowOffset_;
    shadowPath_ = from.shadowPath_;
    contents_ = from.contents_;
    contentsGravity_ = from.contentsGravity_;
    contentsScale_ = from.contentsScale_;
    compositingFilter_ = from.compositingFilter_;
    keyedValues_ = from.keyedValues_;
    drawHandler_ = from.drawHandler_;
    // An animation that resized the reused copy raised this flag there; a copy has no layout of
    // its own to do.
    needsLayout_ = false;
}

// MARK: hit testing

std::shared_ptr<Layer> Layer::hitTest(const QPointF& point) {
    // The point is in the superlayer's coordinates. A hidden or fully transparent layer takes its
    // whole subtree out of the search. Stored values are used, so a layer in motion is hit at its
    // final place.
    if (hidden_ || opacity_ <= 0) return nullptr;
    bool invertible = false;
    const QTransform inverse = transformToSuperlayer().inverted(&invertible);
    // A transform that flattens the layer, such as a scale of 0, cannot be inverted, and such a
    // layer has no area to hit.
    if (!invertible) return nullptr;
    const QPointF local = inverse.map(point);
    const bool inside = bounds_.contains(local);
    // Only a clipping layer limits its sublayers to its bounds; otherwise they can be hit outside.
    // Rounded corners and masks are not considered.
    if (masksToBounds_ && !inside) return nullptr;
    // Later sublayers lie in front, so the search runs backwards and the first hit wins.
    for (auto it = sublayers_.rbegin(); it != sublayers_.rend(); ++it)
        if (auto hit = (*it)->hitTest(local)) return hit;
    return inside ? shared_from_this() : nullptr;
}

// MARK: rounded rectangles

QPainterPath roundedRectPath(const QRectF& rect, double radius, CornerMask corners, CornerCurve curve) {
    QPainterPath path;
    // Normalizing turns negative sizes positive, which keeps the upper limit at 0 or more, as
    // std::clamp requires. A 100x40 rectangle allows a radius of up to 20.
    const QRectF r = rect.normalized();
    const double maxRadius = std::min(r.width(), r.height()) / 2;
    const double radiusUsed = std::clamp(radius, 0.0, maxRadius);
    if (radiusUsed <= 0 || (corners & allCorners) == 0) {
        path.addRect(r);
        return path;
    }
    // The run along each edge that a corner takes, and how far its control points sit from the corner: a
    // quarter circle for circular corners; a longer, flatter start for continuous ones.
    const bool continuous = curve == CornerCurve::continuous;
    // The longer run is limited to half the shorter side, so two corners on one edge meet at most
    // and do not overlap. Radius 10 in a 100x40 rectangle gives a run of about 15.29 and a control
    // distance of 3.36; a circular corner has 10 and 4.48.
    const double run = continuous ? std::min(radiusUsed * 1.528665, maxRadius) : radiusUsed;
    const double control = continuous ? run * 0.22 : radiusUsed * (1 - 0.5522847498);
    auto has = [&](LayerCorner corner) { return (corners & static_cast<unsigned>(corner)) != 0; };
    const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();  // t: min y, b: max y

    const bool c1 = has(LayerCorner::minXMinY), c2 = has(LayerCorner::maxXMinY);
    const bool c3 = has(LayerCorner::maxXMaxY), c4 = has(LayerCorner::minXMaxY);
    // The outline runs clockwise on screen, starting just past the top left corner. That corner is
    // drawn last and must end at this same point, so both places depend on c1. A corner that is
    // not rounded is reached by a straight line.
    path.moveTo(c1 ? l + run : l, t);
    if (c2) {
        path.lineTo(rt - run, t);
        path.cubicTo(rt - control, t, rt, t + control, rt, t + run);
    } else {
        path.lineTo(rt, t);
    }
    if (c3) {
        path.lineTo(rt, b - run);
        path.cubicTo(rt, b - control, rt - control, b, rt - run, b);
    } else {
        path.lineTo(rt, b);
    }
    if (c4) {
        path.lineTo(l + run, b);
        path.cubicTo(l + control, b, l, b - control, l, b - run);
    } else {
        path.lineTo(l, b);
    }
    if (c1) {
        path.lineTo(l, t + run);
        path.cubicTo(l, t + control, l + control, t, l + run, t);
    } else {
        path.lineTo(l, t);
    }
    path.closeSubpath();
    return path;
}

}  // namespace platform
