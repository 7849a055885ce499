#include "Korvel/Legacy/LegacyUI/Controllers/FadeAnimators.hpp"

#include <vector>

#include <QEvent>

#include "Platform/UI/Views/ViewFade.hpp"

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

// One view this animator fades: its token, and the watcher that keeps it placed.
struct Fade {
    QPointer<QWidget> view;
    std::uint64_t token = 0;
    QPointer<PlacementWatcher> watcher;
};

}  // namespace

struct FadePresentationAnimator::State {
    Placement placement;
    double fadeIn, fadeOut;
    std::uint64_t token = 0;
    std::vector<std::shared_ptr<Fade>> fades;

    // The fade of `view`, made when there is none; fades of views that are gone are dropped on the way.
    std::shared_ptr<Fade> fadeOf(QWidget* view) {
        std::erase_if(fades, [](const std::shared_ptr<Fade>& fade) { return fade->view.isNull(); });
        for (const auto& fade : fades)
            if (fade->view == view) return fade;
        auto fade = std::make_shared<Fade>();
        fade->view = view;
        fades.push_back(fade);
        return fade;
    }
};

FadePresentationAnimator::FadePresentationAnimator(Placement placement, double fadeIn, double fadeOut)
    : state_(std::make_shared<State>()) {
    state_->placement = placement;
    state_->fadeIn = fadeIn;
    state_->fadeOut = fadeOut;
}

FadePresentationAnimator::~FadePresentationAnimator() = default;

std::uint64_t FadePresentationAnimator::token() const { return state_->token; }

double FadePresentationAnimator::opacity(const QWidget* view) { return view ? platform::ViewFade::shown(view) : 1.0; }

void FadePresentationAnimator::animatePresentation(QWidget* presented, QWidget* container) {
    if (!presented || !container) return;
    auto& s = *state_;
    auto fade = s.fadeOf(presented);
    // A presentation renews the view's token too; its fade-in takes over from a fade-out still running, which
    // therefore never removes the view.
    fade->token = ++s.token;
    if (presented->parentWidget() != container) presented->setParent(container);
    const QSize size = presented->size();
    delete fade->watcher;
    fade->watcher = new PlacementWatcher(presented, container, s.placement, size);
    platform::ViewFade::set(presented, 0);
    presented->show();
    presented->raise();
    platform::ViewFade::fade(presented, 1, platform::ViewAnimation::easeInOut(s.fadeIn));
}

void FadePresentationAnimator::animateDismissal(QWidget* presented, QWidget*) {
    if (!presented) return;
    auto& s = *state_;
    auto fade = s.fadeOf(presented);
    const auto token = fade->token = ++s.token;
    std::weak_ptr<State> weakState = state_;
    std::weak_ptr<Fade> weakFade = fade;
    QPointer<QWidget> view = presented;
    platform::ViewFade::fade(presented, 0, platform::ViewAnimation::easeInOut(s.fadeOut),
                             [weakState, weakFade, token, view](bool finished) {
                                 if (!finished || !view) return;
                                 auto state = weakState.lock();
                                 auto fade = weakFade.lock();
                                 if (!state || !fade) {
                                     // The animator is gone, and with it the removal: the view stays in its
                                     // container at the fade's end, fully transparent, and hidden so that it
                                     // takes no clicks there.
                                     platform::ViewFade::set(view, 0);
                                     view->hide();
                                     return;
                                 }
                                 if (fade->token != token) return;
                                 delete fade->watcher;
                                 std::erase(state->fades, fade);
                                 view->hide();
                                 view->setParent(nullptr);
                             });
}

}  // namespace korvel
