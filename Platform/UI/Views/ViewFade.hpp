#pragma once

#include <functional>
#include <optional>

#include "Platform/UI/Views/ViewAnimation.hpp"

class QWidget;

namespace platform {

/// The one way to fade a widget. A widget's alpha is its window opacity when it is a window and an opacity
/// effect otherwise; at rest at alpha 1 a child carries no effect. A fade eases the shown alpha to a target on
/// the shared animation clock (with animation off, or without an animation, it arrives at once). A new fade of
/// the same widget replaces a running one and starts from what is shown.
///
/// The fade's state belongs to the widget (a child object), never to whoever started it: a fade runs to its end
/// and its completion runs even when the object that asked is gone. Main thread only.
class ViewFade {
public:
    /// `completion(true)` once the alpha has arrived; `completion(false)` when a later fade or stop() of the same
    /// widget took over first, or on the next frame after the widget was destroyed.
    using Completion = std::function<void(bool finished)>;

    static void fade(QWidget* widget, double alpha, std::optional<ViewAnimation> animation, Completion completion = {});
    /// Sets the alpha at once (a running fade is replaced).
    static void set(QWidget* widget, double alpha) { fade(widget, alpha, std::nullopt); }

    /// The alpha a fade is going to (the shown alpha when none runs); 0 for no widget.
    static double target(const QWidget* widget);
    /// The alpha shown at this moment; 0 for no widget.
    static double shown(const QWidget* widget);
    static bool isFading(const QWidget* widget);
    /// Stops a running fade where it is now; its completion runs with false.
    static void stop(QWidget* widget);
};

}  // namespace platform
