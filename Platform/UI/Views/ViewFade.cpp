#include "Platform/UI/Views/ViewFade.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QWidget>

#include "Platform/UI/Animation/AnimationEngine.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

namespace platform {

namespace {

const QString stateName = QStringLiteral("platform.viewFade");

double effectAlpha(const QWidget* widget) {
    if (widget->isWindow()) return widget->windowOpacity();
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect())) return effect->opacity();
    return 1;
}

void showAlpha(QWidget* widget, double alpha, bool atRest) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (widget->isWindow()) {
        widget->setWindowOpacity(alpha);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (alpha == 1 && atRest) {
        // An effect renders the widget offscreen on every paint: none is kept where it changes nothing.
        if (effect) widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

// The fade of one widget: a child of it, so it lives exactly as long as the widget.
class FadeState final : public QObject {
public:
    explicit FadeState(QWidget* widget) : QObject(widget), widget_(widget), alpha_(effectAlpha(widget)) {
        setObjectName(stateName);
        alpha_.setOnChange([this] {
            if (widget_) showAlpha(widget_, alpha_.value(), !alpha_.isAnimating());
        });
    }
    ~FadeState() override {
        // The widget is going: a fade still running ends without arriving. Its completion is told on the next
        // frame, when the widget's guards read null (during the widget's own destruction they do not yet).
        ++generation_;
        if (auto completion = std::move(completion_))
            AnimationEngine::shared().add([completion = std::move(completion)](double) {
                completion(false);
                return false;
            });
    }

    static FadeState* of(const QWidget* widget) {
        // A widget being destroyed has null entries for the children already gone.
        for (QObject* child : widget->children())
            if (child && child->objectName() == stateName)
                if (auto* state = dynamic_cast<FadeState*>(child)) return state;
        return nullptr;
    }

    void fade(double alpha, std::optional<ViewAnimation> animation, ViewFade::Completion completion) {
        alpha = std::clamp(alpha, 0.0, 1.0);
        // Someone may have set the opacity by hand since the last fade: start from what is shown.
        // (A window keeps its opacity in eight bits.)
        if (!alpha_.isAnimating() && widget_ && std::abs(alpha_.target() - effectAlpha(widget_)) > 1.0 / 512)
            alpha_.set(effectAlpha(widget_), std::nullopt);
        const std::uint64_t generation = ++generation_;
        auto previous = std::move(completion_);
        completion_ = std::move(completion);
        QPointer<FadeState> self(this);
        alpha_.set(alpha, animation, [self, generation] {
            // Called when this change arrives, and also when a later one interrupts it: only the newest counts.
            if (!self || self->generation_ != generation) return;
            if (self->widget_) showAlpha(self->widget_, self->alpha_.value(), true);
            if (auto done = std::move(self->completion_)) done(true);
        });
        // The fade taken over hears of it once the new target is in place, so it sees where the widget goes.
        if (previous) previous(false);
    }

    void stop() {
        ++generation_;
        auto previous = std::move(completion_);
        alpha_.set(alpha_.value(), std::nullopt);
        if (previous) previous(false);
    }

    double target() const { return alpha_.target(); }
    bool isFading() const { return alpha_.isAnimating(); }

private:
    QPointer<QWidget> widget_;
    AnimatedValue<double> alpha_;
    std::uint64_t generation_ = 0;
    ViewFade::Completion completion_;
};

}  // namespace

void ViewFade::fade(QWidget* widget, double alpha, std::optional<ViewAnimation> animation, Completion completion) {
    if (!widget) {
        if (completion) completion(false);
        return;
    }
    FadeState* state = FadeState::of(widget);
    if (!state) state = new FadeState(widget);
    state->fade(alpha, std::move(animation), std::move(completion));
}

double ViewFade::target(const QWidget* widget) {
    if (!widget) return 0;
    if (const FadeState* state = FadeState::of(widget)) return state->target();
    return effectAlpha(widget);
}

double ViewFade::shown(const QWidget* widget) { return widget ? effectAlpha(widget) : 0; }

bool ViewFade::isFading(const QWidget* widget) {
    const FadeState* state = widget ? FadeState::of(widget) : nullptr;
    return state && state->isFading();
}

void ViewFade::stop(QWidget* widget) {
    if (FadeState* state = widget ? FadeState::of(widget) : nullptr) state->stop();
}

}  // namespace platform
