#include "Korvel/Legacy/LegacyUI/Controllers/FadeAnimators.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>

#include "Platform/UI/Views/AnimatedValue.hpp"

namespace korvel {

namespace {

// Keeps a presented view placed while its container changes size.
class PlacementWatcher final : public QObject {
public:
    PlacementWatcher(QWidget* presented, QWidget* container, FadePresentationAnimator::Placement placement, QSize size)
        : QObject(presented), presented_(presented), placement_(placement), size_(size) {
        container->installEventFilter(this);
        place(container);
    }
    void place(QWidget* container) {
        if (!presented_ || !container) return;
        if (placement_ == FadePresentationAnimator::Placement::fill) {
            presented_->setGeometry(container->rect());
        } else {
            presented_->setGeometry((container->width() - size_.width()) / 2, (container->height() - size_.height()) / 2,
                                    size_.width(), size_.height());
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) place(static_cast<QWidget*>(watched));
        return false;
    }

private:
    QPointer<QWidget> presented_;
    FadePresentationAnimator::Placement placement_;
    QSize size_;
};

QGraphicsOpacityEffect* effectOf(QWidget* view) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    return effect;
}

}  // namespace

struct FadePresentationAnimator::State {
    Placement placement;
    double fadeIn, fadeOut;
    std::uint64_t token = 0;
    QPointer<QWidget> presented;
    QPointer<PlacementWatcher> watcher;
    platform::AnimatedValue<double> alpha{0.0};
};

FadePresentationAnimator::FadePresentationAnimator(Placement placement, double fadeIn, double fadeOut)
    : state_(std::make_shared<State>()) {
    state_->placement = placement;
    state_->fadeIn = fadeIn;
    state_->fadeOut = fadeOut;
    std::weak_ptr<State> weak = state_;
    state_->alpha.setOnChange([weak] {
        auto state = weak.lock();
        if (state && state->presented) effectOf(state->presented)->setOpacity(state->alpha.value());
    });
}

FadePresentationAnimator::~FadePresentationAnimator() = default;

std::uint64_t FadePresentationAnimator::token() const { return state_->token; }

double FadePresentationAnimator::opacity(const QWidget* view) {
    auto* effect = view ? qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : 1.0;
}

void FadePresentationAnimator::animatePresentation(QWidget* presented, QWidget* container) {
    if (!presented || !container) return;
    auto& s = *state_;
    // A presentation renews the token too, so a fade-out still running for this view cannot remove it.
    ++s.token;
    s.presented = presented;
    if (presented->parentWidget() != container) presented->setParent(container);
    const QSize size = presented->size();
    delete s.watcher;
    s.watcher = new PlacementWatcher(presented, container, s.placement, size);
    s.alpha.set(0.0, std::nullopt);
    effectOf(presented)->setOpacity(0.0);
    presented->show();
    presented->raise();
    s.alpha.set(1.0, platform::ViewAnimation::easeInOut(s.fadeIn));
}

void FadePresentationAnimator::animateDismissal(QWidget* presented, QWidget*) {
    if (!presented) return;
    auto& s = *state_;
    const auto token = ++s.token;
    if (s.presented != presented) {
        s.presented = presented;
        s.alpha.set(opacity(presented), std::nullopt);
    }
    std::weak_ptr<State> weak = state_;
    QPointer<QWidget> view = presented;
    s.alpha.set(0.0, platform::ViewAnimation::easeInOut(s.fadeOut), [weak, token, view] {
        auto state = weak.lock();
        if (!state || state->token != token || !view) return;
        delete state->watcher;
        view->hide();
        view->setParent(nullptr);
    });
}

}  // namespace korvel
