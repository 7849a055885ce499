/*
 * Shows, replaces and takes away the overlays presented over a controller widget, on request or
 * after a delay. Which overlay is up is not recorded here: each call asks the presentation layer
 * through presentedOverlay. What is kept per controller, its animator and a count of transient
 * showings, sits in a child object that holderOf finds by name. A transient overlay gets a
 * numbered identifier, goes through presentOverlay like the rest, and is dismissed later only if
 * that identifier is still the one shown.
 */
#include "Korvel/Legacy/LegacyUI/Source/Shared/OverlayPresentation.hpp"

#include <string>

#include <QPointer>

#include "BrenlowFoundation/Extensions/MainQueueDelay.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/FadeAnimators.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/Presentation.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"

namespace korvel {

namespace {

constexpr double kTransientDelay = 1.5;
constexpr const char* kAnimatorHolder = "kOverlayAnimatorKey";

// Keeps a controller's overlay animator with it, for as long as the controller lives, and counts the transient
// overlays shown over it.
class AnimatorHolder final : public QObject {
public:
    // The parent gives the holder its lifetime, since Qt deletes it with the controller. The name
    // must be set here, or holderOf would make another holder on the next call.
    explicit AnimatorHolder(QObject* owner) : QObject(owner) { setObjectName(kAnimatorHolder); }
    std::shared_ptr<OverlayAnimator> animator;
    // Counted up before use and never down, so the first showing is number 1 and no number comes
    // twice for one controller.
    std::size_t transientOverlays = 0;
};

// Direct children only, so that the holder of a controller nested inside this one is not taken for
// its own. Null comes back only when `create` is false.
AnimatorHolder* holderOf(QWidget* controller, bool create) {
    auto* holder = controller->findChild<AnimatorHolder*>(kAnimatorHolder, Qt::FindDirectChildrenOnly);
    if (!holder && create) holder = new AnimatorHolder(controller);
    return holder;
}

void presentNew(QWidget* controller, const std::shared_ptr<DataSetupableViewModel>& content) {
    // The presentation owns the overlay from here on and deletes it once its fade-out has taken it away.
    OverlayViewController* overlay = instantiateOverlay(content).release();
    presentation::present(controller, overlay, overlayAnimator(controller), true);
}

}  // namespace

std::unique_ptr<OverlayViewController> instantiateOverlay(const std::shared_ptr<DataSetupableViewModel>& content) {
    return StoryboardScene::instantiate<StoryboardScene::Overlay>(content);
}

OverlayViewController* presentedOverlay(const QWidget* controller) {
    // Other controllers may be presented as well; the cast passes over them.
    for (QWidget* presented : presentation::presentedControllers(controller))
        if (auto* overlay = dynamic_cast<OverlayViewController*>(presented)) return overlay;
    return nullptr;
}

void presentOverlay(QWidget* controller, const std::shared_ptr<DataSetupableViewModel>& content) {
    if (!controller || !content) return;
    OverlayViewController* shown = presentedOverlay(controller);
    if (shown && !shown->needsNewContentView(*content)) {
        shown->setContent(content);
        return;
    }
    if (shown) presentation::dismiss(shown);
    presentNew(controller, content);
}

void dismissOverlay(QWidget* controller, const std::optional<std::string>& identifier) {
    OverlayViewController* shown = presentedOverlay(controller);
    if (!shown) return;
    // The timer of "message 1" finds "message 2" shown and returns here; without an identifier,
    // whichever overlay is shown goes.
    if (identifier && shown->presentingOverlayIdentifier != identifier) return;
    presentation::dismiss(shown);
}

void showTransientOverlay(QWidget* controller, std::shared_ptr<DataSetupableViewModel> content,
                          MainQueueScheduler scheduler) {
    if (!controller || !content) return;
    // Its kind and which showing over this controller it is: a later showing of the same kind is another
    // overlay, which the earlier one's timer leaves alone.
    const std::string kind = content->identifier.empty() ? "overlay" : content->identifier;
    // One count serves all kinds: a message and then a content without identifier become "message
    // 1" and "overlay 2".
    const std::string identifier = kind + " " + std::to_string(++holderOf(controller, true)->transientOverlays);
    // This writes to the caller's object, and before presenting, so that the overlay gets content
    // already carrying its number.
    content->identifier = identifier;
    presentOverlay(controller, content);
    if (!scheduler) scheduler = [](double seconds, std::function<void()> work) { brenlow::asyncOnMainAfter(seconds, std::move(work)); };
    // The controller may be deleted before the delay ends; the guarded pointer is then null and
    // the work does nothing.
    QPointer<QWidget> weak = controller;
    scheduler(kTransientDelay, [weak, identifier] {
        if (!weak) return;
        dismissOverlay(weak, identifier);
    });
}

void showMessageOverlay(QWidget* controller, const MessageOverlayView::Model& message, MainQueueScheduler scheduler) {
    showTransientOverlay(controller, DataSetupableViewModel::make<MessageOverlayView>("message", message),
                         std::move(scheduler));
}

void presentWithOverlayAnimator(QWidget* controller, QWidget* presented) {
    if (!controller) return;
    presentation::present(controller, presented, overlayAnimator(controller));
}

std::shared_ptr<OverlayAnimator> overlayAnimator(QWidget* controller) {
    if (!controller) return nullptr;
    AnimatorHolder* holder = holderOf(controller, true);
    if (!holder->animator) holder->animator = std::make_shared<OverlayAnimator>();
    return holder->animator;
}

void setOverlayAnimator(QWidget* controller, std::shared_ptr<OverlayAnimator> animator) {
    if (!controller) return;
    // Null may be stored: the next overlayAnimator call then makes a default one.
    holderOf(controller, true)->animator = std::move(animator);
}

}  // namespace korvel
