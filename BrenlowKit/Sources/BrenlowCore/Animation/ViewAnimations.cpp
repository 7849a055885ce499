/*
 * Fades, hides and swaps widgets by changing their alpha inside animation groups. The view
 * operations go through run, while the two window fades start their groups directly. What happens
 * after a group ends reaches the widgets through QPointer, because they may have been destroyed
 * while it ran. fade chains two groups: the completion of the first detaches the old view and
 * starts the second.
 */
#include "BrenlowCore/Animation/ViewAnimations.hpp"

#include <QPointer>
#include <QWidget>

#include "Platform/UI/Views/ViewAnimationContext.hpp"

namespace brenlow {

using platform::ViewAnimationContext;

namespace {

// Takes the view out of its container without destroying it: whoever holds it may add it again (a swap back),
// and owns it from here on.
void detach(QWidget* view) {
    view->hide();
    // A widget without a parent is a window of its own to Qt, hence the hide first. The old parent
    // no longer deletes it.
    view->setParent(nullptr);
}

}  // namespace

void ViewAnimations::run(double duration, const platform::TimingFunction& timing, const std::function<void()>& changes,
                         std::function<void()> completion) {
    // The last argument allows implicit animation, which setHiddenAnimated needs: it sets the
    // alpha directly, not through an animator.
    ViewAnimationContext::runAnimationGroup(duration, timing, changes, std::move(completion), true);
}

void ViewAnimations::setHiddenAnimated(QWidget* view, bool show, double duration, std::function<void()> completion) {
    if (!view) return;
    // isHidden asks about the view itself: one that is off screen only because its parent is
    // hidden still counts as shown.
    const bool hidden = view->isHidden();
    if ((show && !hidden) || (!show && hidden)) return;
    ViewAnimationContext::removeAllAnimations(view);
    // The widget has to be showing for a fade in to be seen; before a fade out this changes
    // nothing.
    view->setHidden(false);
    QPointer<QWidget> weak(view);
    run(duration, easeInOut(), [view, show] { ViewAnimationContext::setAlpha(view, show ? 1 : 0); },
        [weak, completion = std::move(completion)] {
            // The alpha reached decides, not `show`: if something else has raised it from 0 by
            // now, the view stays shown.
            if (weak) weak->setHidden(ViewAnimationContext::alpha(weak) == 0);
            if (completion) completion();
        });
}

void ViewAnimations::fadeOutAndRemove(QWidget* view, std::function<void()> completion) {
    if (!view) return;
    QPointer<QWidget> weak(view);
    run(0.2, easeInOut(), [view] { ViewAnimationContext::animator(view).setAlpha(0); },
        [weak, completion = std::move(completion)] {
            if (weak) detach(weak);
            if (completion) completion();
        });
}

void ViewAnimations::addSubviewFadingIn(QWidget* container, QWidget* subview, std::optional<LayoutConstraint> constraint,
                                        double duration) {
    if (!container || !subview) return;
    subview->setParent(container);
    // Set before show(), so that the subview does not flash at full alpha before its fade.
    ViewAnimationContext::setAlpha(subview, 0);
    subview->raise();
    subview->show();
    if (constraint) {
        ConstraintLayout::setTranslatesAutoresizingMaskIntoConstraints(subview, false);
        // The constraints refer to the superview, so setParent must come first. Any value other
        // than center fills the container.
        AutoLayout::activate(*constraint == LayoutConstraint::center ? AutoLayout::centerInSuperviewConstraints(subview)
                                                                     : AutoLayout::fillSuperviewConstraints(subview));
    }
    run(duration, easeInOut(), [subview] { ViewAnimationContext::animator(subview).setAlpha(1); });
}

void ViewAnimations::fade(QWidget* container, QWidget* oldView, QWidget* newView,
                          std::optional<LayoutConstraint> constraint, bool slide, double duration) {
    // newView may be null: the old view is then faded out and detached, and nothing is added.
    if (!container || !oldView) return;
    QPointer<QWidget> weakContainer(container), weakOld(oldView), weakNew(newView);
    run(duration, easeInOut(),
        [oldView, slide] {
            if (slide) {
                // Sliding is a move of the frame: the view leaves the constraints that pin it.
                for (const auto& c : AutoLayout::relatedConstraints(oldView)) c->setActive(false);
                // Moves the frame left by its own width and keeps its size: x 20 with width 300
                // ends at x -280.
                QRect frame = oldView->geometry();
                frame.moveLeft(frame.x() - frame.width());
                ViewAnimationContext::animator(oldView).setFrame(frame);
            }
            ViewAnimationContext::animator(oldView).setAlpha(0);
        },
        [weakContainer, weakOld, weakNew, constraint, duration] {
            if (weakOld) detach(weakOld);
            if (weakContainer && weakNew) addSubviewFadingIn(weakContainer, weakNew, constraint, duration);
        });
}

void ViewAnimations::fadeIn(QWidget* window, double duration, const platform::TimingFunction& timing) {
    if (!window) return;
    // A window that is visible but partly faded goes on to the animation, without being shown or
    // raised again.
    if (window->isVisible() && ViewAnimationContext::alpha(window) >= 1) return;
    if (!window->isVisible()) {
        window->show();
        window->raise();
    }
    // The fade starts from the alpha the window has now, which is 0 after a completed fadeOut.
    ViewAnimationContext::runAnimationGroup(duration, timing, [window] { ViewAnimationContext::animator(window).setAlpha(1); });
}

void ViewAnimations::fadeOut(QWidget* window, double duration, const platform::TimingFunction& timing,
                             std::function<void()> completion) {
    if (!window || !window->isVisible() || !(ViewAnimationContext::alpha(window) > 0)) return;
    QPointer<QWidget> weak(window);
    ViewAnimationContext::runAnimationGroup(
        duration, timing, [window] { ViewAnimationContext::animator(window).setAlpha(0); },
        [weak, completion = std::move(completion)] {
            if (!weak || ViewAnimationContext::alpha(weak) != 0) return;
            weak->hide();
            if (completion) completion();
        });
}

}  // namespace brenlow
