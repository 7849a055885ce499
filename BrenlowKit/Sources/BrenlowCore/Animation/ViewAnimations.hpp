#pragma once

#include <functional>
#include <optional>

#include "BrenlowCore/Layout/AutoLayout.hpp"
#include "Platform/UI/Animation/TimingFunction.hpp"

class QWidget;

namespace brenlow {


/// Fades and swaps of widgets and windows, fire-and-forget: each runs one animation group and returns at once;
/// completions run on the GUI thread when the group ends. Widgets' alpha is their opacity (see
/// platform::ViewAnimationContext).
struct ViewAnimations {
    /// The timing function of the view operations.
    static platform::TimingFunction easeInOut() { return platform::TimingFunction::easeInEaseOut(); }

    /// One group with implicit animation allowed, the duration and the timing function; `changes` runs inside.
    static void run(double duration, const platform::TimingFunction& timing, const std::function<void()>& changes,
                    std::function<void()> completion = {});

    /// Shows or hides the view by fading it. Nothing (and no completion) when it is already as asked. At the
    /// end the view is hidden exactly when its alpha is 0; the completion runs whether or not the view still
    /// exists.
    static void setHiddenAnimated(QWidget* view, bool show, double duration, std::function<void()> completion = {});
    /// Fades the view out over 0.2 s, then removes it from its superview: the view is hidden and has no parent
    /// from then on, so the caller owns it (to add it again, or to delete it, e.g. in the completion).
    static void fadeOutAndRemove(QWidget* view, std::function<void()> completion = {});
    /// Adds `subview` as the container's last child at alpha 0, placed by `constraint`, and fades it in.
    static void addSubviewFadingIn(QWidget* container, QWidget* subview, std::optional<LayoutConstraint> constraint,
                                   double duration);
    /// Fades the container's `oldView` out (sliding it left by its width when `slide`), removes it (as
    /// fadeOutAndRemove does: it is not destroyed and the caller owns it), then adds `newView` fading in: twice
    /// the duration in all.
    static void fade(QWidget* container, QWidget* oldView, QWidget* newView, std::optional<LayoutConstraint> constraint,
                     bool slide, double duration);

    /// Shows a window and fades it to full alpha; nothing when it is visible at full alpha already.
    static void fadeIn(QWidget* window, double duration, const platform::TimingFunction& timing);
    /// Fades a visible window out and hides it, but only if its alpha is then exactly 0 (another fade may have
    /// brought it back); the completion runs only when it was hidden.
    static void fadeOut(QWidget* window, double duration, const platform::TimingFunction& timing,
                        std::function<void()> completion = {});
};

}  // namespace brenlow
