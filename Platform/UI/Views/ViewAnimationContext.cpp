#include "Platform/UI/Views/ViewAnimationContext.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QWidget>

#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Animation/AnimationEngine.hpp"
#include "Platform/UI/Views/Interpolation.hpp"

namespace platform {

namespace {

// One group: its completion waits for the animations started inside it.
struct Group {
    int pending = 0;
    bool committed = false;
    bool fired = false;
    std::function<void()> completion;

    void finishOne(const std::shared_ptr<Group>& self) {
        if (pending > 0) --pending;
        fire(self);
    }
    static void fire(const std::shared_ptr<Group>& self) {
        if (!self->committed || self->pending > 0 || self->fired) return;
        self->fired = true;
        if (auto completion = std::move(self->completion)) completion();
    }
};

struct Frame {
    double duration;
    std::optional<TimingFunction> timing;
    bool implicit;
    std::shared_ptr<Group> group;
};

std::vector<Frame>& frames() {
    static std::vector<Frame> stack;
    return stack;
}

enum class Property { alpha, frame };

// A running animation of one property of one widget.
struct Running {
    QPointer<QWidget> widget;
    Property property;
    double fromAlpha = 1, toAlpha = 1;
    QRect fromFrame, toFrame;
    double start = 0, duration = 0;
    TimingFunction timing;
    std::vector<std::shared_ptr<Group>> groups;
    AnimationEngine::TickerId ticker = 0;
};

std::map<std::pair<const QWidget*, Property>, std::shared_ptr<Running>>& running() {
    static std::map<std::pair<const QWidget*, Property>, std::shared_ptr<Running>> table;
    return table;
}

double shownAlpha(const QWidget* widget) {
    if (widget->isWindow()) return widget->windowOpacity();
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect())) return effect->opacity();
    return 1;
}

void showAlpha(QWidget* widget, double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (widget->isWindow()) {
        widget->setWindowOpacity(alpha);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        if (alpha == 1) return;
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

double progressOf(const Running& r, double now) {
    if (r.duration <= 0) return 1;
    return r.timing.value(std::clamp((now - r.start) / r.duration, 0.0, 1.0));
}

void apply(Running& r, double now) {
    if (!r.widget) return;
    const double t = progressOf(r, now);
    if (r.property == Property::alpha) showAlpha(r.widget, interpolate(r.fromAlpha, r.toAlpha, t));
    else r.widget->setGeometry(interpolate(QRectF(r.fromFrame), QRectF(r.toFrame), t).toRect());
}

void end(const std::shared_ptr<Running>& r) {
    if (r->ticker) AnimationEngine::shared().remove(std::exchange(r->ticker, 0));
    auto groups = std::move(r->groups);
    for (auto& group : groups) group->finishOne(group);
}

void animate(QWidget* widget, Property property, double toAlpha, const QRect& toFrame) {
    const auto key = std::make_pair(static_cast<const QWidget*>(widget), property);
    auto& table = running();
    const double now = AnimationClock::shared().now();
    auto r = std::make_shared<Running>();
    r->widget = widget;
    r->property = property;
    r->fromAlpha = shownAlpha(widget);
    r->toAlpha = std::clamp(toAlpha, 0.0, 1.0);
    r->fromFrame = widget->geometry();
    r->toFrame = toFrame;
    if (auto it = table.find(key); it != table.end()) {
        auto old = it->second;
        table.erase(it);
        end(old);  // replaced: its groups no longer wait for it
    }
    const Frame& frame = frames().back();
    r->start = now;
    r->duration = frame.duration;
    r->timing = frame.timing.value_or(TimingFunction::defaultTiming());
    for (const auto& f : frames()) {
        ++f.group->pending;
        r->groups.push_back(f.group);
    }
    table[key] = r;
    std::weak_ptr<Running> weak = r;
    r->ticker = AnimationEngine::shared().add([weak, key](double time) {
        auto locked = weak.lock();
        if (!locked) return false;
        apply(*locked, time);
        if (locked->widget && time - locked->start < locked->duration) return true;
        locked->ticker = 0;
        auto& t = running();
        if (auto it = t.find(key); it != t.end() && it->second == locked) t.erase(it);
        end(locked);
        return false;
    });
    apply(*r, now);
}

void setImmediately(QWidget* widget, Property property, double alpha, const QRect& frame) {
    auto& table = running();
    if (auto it = table.find({widget, property}); it != table.end()) {
        auto old = it->second;
        table.erase(it);
        end(old);
    }
    if (property == Property::alpha) showAlpha(widget, alpha);
    else widget->setGeometry(frame);
}

}  // namespace

void ViewAnimationContext::runAnimationGroup(double duration, std::optional<TimingFunction> timing,
                                             const std::function<void()>& changes, std::function<void()> completion,
                                             bool allowsImplicitAnimation) {
    auto group = std::make_shared<Group>();
    group->completion = std::move(completion);
    frames().push_back({duration, std::move(timing), allowsImplicitAnimation, group});
    if (changes) changes();
    frames().pop_back();
    group->committed = true;
    Group::fire(group);
}

bool ViewAnimationContext::isGrouping() { return !frames().empty(); }
double ViewAnimationContext::duration() { return frames().empty() ? 0 : frames().back().duration; }
bool ViewAnimationContext::allowsImplicitAnimation() { return !frames().empty() && frames().back().implicit; }

double ViewAnimationContext::alpha(const QWidget* widget) {
    if (!widget) return 0;
    auto& table = running();
    if (auto it = table.find({widget, Property::alpha}); it != table.end()) return it->second->toAlpha;
    return shownAlpha(widget);
}

double ViewAnimationContext::presentedAlpha(const QWidget* widget) { return widget ? shownAlpha(widget) : 0; }

QRect ViewAnimationContext::frame(const QWidget* widget) {
    if (!widget) return {};
    auto& table = running();
    if (auto it = table.find({widget, Property::frame}); it != table.end()) return it->second->toFrame;
    return widget->geometry();
}

void ViewAnimationContext::setAlpha(QWidget* widget, double alpha) {
    if (!widget) return;
    if (allowsImplicitAnimation() && duration() > 0) animate(widget, Property::alpha, alpha, {});
    else setImmediately(widget, Property::alpha, alpha, {});
}

void ViewAnimationContext::setFrame(QWidget* widget, const QRect& frame) {
    if (!widget) return;
    if (allowsImplicitAnimation() && duration() > 0) animate(widget, Property::frame, 0, frame);
    else setImmediately(widget, Property::frame, 0, frame);
}

void ViewAnimationContext::removeAllAnimations(QWidget* widget) {
    for (const Property property : {Property::alpha, Property::frame}) {
        auto& table = running();
        auto it = table.find({widget, property});
        if (it == table.end()) continue;
        auto old = it->second;
        table.erase(it);
        end(old);
    }
}

void ViewAnimationContext::Animator::setAlpha(double alpha) {
    if (!widget_) return;
    if (isGrouping() && duration() > 0) animate(widget_, Property::alpha, alpha, {});
    else setImmediately(widget_, Property::alpha, alpha, {});
}

void ViewAnimationContext::Animator::setFrame(const QRect& frame) {
    if (!widget_) return;
    if (isGrouping() && duration() > 0) animate(widget_, Property::frame, 0, frame);
    else setImmediately(widget_, Property::frame, 0, frame);
}

}  // namespace platform
