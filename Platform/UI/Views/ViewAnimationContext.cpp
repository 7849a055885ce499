/*
 * Runs grouped alpha and frame changes over a stack of open groups, whose top supplies duration
 * and timing. Fades are handed to ViewFade; frame animations are kept here in a table by widget
 * and driven by a ticker on the shared engine. Each animation counts as pending in the groups open
 * when it starts and is released when it ends or is replaced. A group's completion runs once its
 * changes have returned and nothing is pending.
 */
#include "Platform/UI/Views/ViewAnimationContext.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Animation/AnimationEngine.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Views/Interpolation.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace platform {

namespace {

// One group: its completion waits for the animations started inside it.
struct Group {
    int pending = 0;
    // Stays false while the changes still run, so an animation replaced inside its own group can
    // bring pending to 0 without completing the group early.
    bool committed = false;
    bool fired = false;
    std::function<void()> completion;

    void finishOne(const std::shared_ptr<Group>& self) {
        if (pending > 0) --pending;
        fire(self);
    }
    static void fire(const std::shared_ptr<Group>& self) {
        if (!self->committed || self->pending > 0 || self->fired) return;
        // Set before the call, so a completion that leads back here cannot run twice.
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

// A running animation of one widget's frame. Alphas are faded by ViewFade.
struct Running {
    // Reads null once the widget is destroyed, which lets the next tick end the animation and
    // release its groups.
    QPointer<QWidget> widget;
    QRect fromFrame, toFrame;
    double start = 0, duration = 0;
    TimingFunction timing;
    std::vector<std::shared_ptr<Group>> groups;
    AnimationEngine::TickerId ticker = 0;
};

std::map<const QWidget*, std::shared_ptr<Running>>& running() {
    static std::map<const QWidget*, std::shared_ptr<Running>> table;
    return table;
}

// Changes inside the innermost group animate only with a duration and with animation on.
bool groupAnimates() {
    return !frames().empty() && frames().back().duration > 0 && MotionPreference::animationsEnabled();
}

// The open groups, each waiting for one more animation.
std::vector<std::shared_ptr<Group>> joinOpenGroups() {
    // Every open group is joined, not just the innermost: one change inside two nested groups
    // raises pending by 1 in both, so the outer completion waits for it too.
    std::vector<std::shared_ptr<Group>> groups;
    for (const auto& f : frames()) {
        ++f.group->pending;
        groups.push_back(f.group);
    }
    return groups;
}

double progressOf(const Running& r, double now) {
    if (r.duration <= 0) return 1;
    // With start 10 and duration 0.4, a tick at 10.1 asks the curve for its value at 0.25; ticks
    // outside the span are held to its ends.
    return r.timing.value(std::clamp((now - r.start) / r.duration, 0.0, 1.0));
}

void apply(Running& r, double now) {
    if (!r.widget) return;
    r.widget->setGeometry(interpolate(QRectF(r.fromFrame), QRectF(r.toFrame), progressOf(r, now)).toRect());
}

void end(const std::shared_ptr<Running>& r) {
    if (r->ticker) AnimationEngine::shared().remove(std::exchange(r->ticker, 0));
    // Moved out first, so these groups are released only once even if a completion leads back to
    // this animation.
    auto groups = std::move(r->groups);
    for (auto& group : groups) group->finishOne(group);
}

void endFrameAnimation(const QWidget* widget) {
    auto& table = running();
    if (auto it = table.find(widget); it != table.end()) {
        auto old = it->second;
        // Erased before its groups are told, because a completion may run at once and start a new
        // animation of the same widget.
        table.erase(it);
        end(old);  // replaced: its groups no longer wait for it
    }
}

void animateFrame(QWidget* widget, const QRect& toFrame) {
    const double now = AnimationClock::shared().now();
    auto r = std::make_shared<Running>();
    r->widget = widget;
    // The geometry shown now, so replacing a running animation continues from mid-way without a
    // jump.
    r->fromFrame = widget->geometry();
    r->toFrame = toFrame;
    endFrameAnimation(widget);
    // Taken only after the old animation has ended: a completion run there may open a group, and
    // growing the stack would invalidate this reference.
    const Frame& frame = frames().back();
    r->start = now;
    r->duration = frame.duration;
    r->timing = frame.timing.value_or(TimingFunction::defaultTiming());
    r->groups = joinOpenGroups();
    const QWidget* key = widget;
    running()[key] = r;
    // The table is the lasting owner. The ticker holds a weak reference, so it does not keep a
    // replaced animation alive.
    std::weak_ptr<Running> weak = r;
    r->ticker = AnimationEngine::shared().add([weak, key](double time) {
        auto locked = weak.lock();
        if (!locked) return false;
        apply(*locked, time);
        if (locked->widget && time - locked->start < locked->duration) return true;
        // Returning false ends the ticker, so the id is cleared to keep end from removing it from
        // within its own callback.
        locked->ticker = 0;
        auto& t = running();
        // The entry is erased only if it is still this animation, since the key may already belong
        // to a newer one.
        if (auto it = t.find(key); it != t.end() && it->second == locked) t.erase(it);
        end(locked);
        return false;
    });
    apply(*r, now);
}

void setFrameImmediately(QWidget* widget, const QRect& frame) {
    endFrameAnimation(widget);
    widget->setGeometry(frame);
}

void fadeInGroup(QWidget* widget, double alpha) {
    const Frame& frame = frames().back();
    auto groups = joinOpenGroups();
    // The flag saying whether the fade arrived is ignored, so an interrupted fade releases its
    // groups as well. The captured pointers keep the groups alive after runAnimationGroup has
    // returned.
    ViewFade::fade(widget, alpha,
                   ViewAnimation::timingCurve(frame.timing.value_or(TimingFunction::defaultTiming()), frame.duration),
                   [groups](bool) {
                       for (const auto& group : groups) group->finishOne(group);
                   });
}

}  // namespace

void ViewAnimationContext::runAnimationGroup(double duration, std::optional<TimingFunction> timing,
                                             const std::function<void()>& changes, std::function<void()> completion,
                                             bool allowsImplicitAnimation) {
    auto group = std::make_shared<Group>();
    group->completion = std::move(completion);
    frames().push_back({duration, std::move(timing), allowsImplicitAnimation, group});
    if (changes) changes();
    // Popped before the completion can run, so changes made in the completion do not pick up this
    // group's settings. A group that started no animation completes right here, before the call
    // returns.
    frames().pop_back();
    group->committed = true;
    Group::fire(group);
}

bool ViewAnimationContext::isGrouping() { return !frames().empty(); }
double ViewAnimationContext::duration() { return frames().empty() ? 0 : frames().back().duration; }
bool ViewAnimationContext::allowsImplicitAnimation() { return !frames().empty() && frames().back().implicit; }

double ViewAnimationContext::alpha(const QWidget* widget) { return ViewFade::target(widget); }

double ViewAnimationContext::presentedAlpha(const QWidget* widget) { return ViewFade::shown(widget); }

QRect ViewAnimationContext::frame(const QWidget* widget) {
    if (!widget) return {};
    auto& table = running();
    // During an animation the widget's own geometry is only an in-between value, so the
    // destination is returned instead.
    if (auto it = table.find(widget); it != table.end()) return it->second->toFrame;
    return widget->geometry();
}

void ViewAnimationContext::setAlpha(QWidget* widget, double alpha) {
    if (!widget) return;
    if (allowsImplicitAnimation() && groupAnimates()) fadeInGroup(widget, alpha);
    else ViewFade::set(widget, alpha);
}

void ViewAnimationContext::setFrame(QWidget* widget, const QRect& frame) {
    if (!widget) return;
    if (allowsImplicitAnimation() && groupAnimates()) animateFrame(widget, frame);
    else setFrameImmediately(widget, frame);
}

void ViewAnimationContext::removeAllAnimations(QWidget* widget) {
    if (!widget) return;
    ViewFade::stop(widget);
    endFrameAnimation(widget);
}

void ViewAnimationContext::Animator::setAlpha(double alpha) {
    if (!widget_) return;
    // Unlike the static setter, the proxy does not ask whether the group allows implicit
    // animation.
    if (groupAnimates()) fadeInGroup(widget_, alpha);
    else ViewFade::set(widget_, alpha);
}

void ViewAnimationContext::Animator::setFrame(const QRect& frame) {
    if (!widget_) return;
    if (groupAnimates()) animateFrame(widget_, frame);
    else setFrameImmediately(widget_, frame);
}

}  // namespace platform
