#pragma once

#include <functional>
#include <optional>

#include <QRect>

#include "Platform/UI/Animation/TimingFunction.hpp"

class QWidget;

namespace platform {

/// Animated changes of widgets, grouped: the widget-side counterpart of layer transactions. Inside
/// runAnimationGroup, changes made through an animator() proxy animate over the group's duration and timing
/// function (and, when the group allows implicit animation, plain setAlpha/setFrame calls do too); the group's
/// completion runs once every animation started inside it has ended or been replaced by a newer one. Outside a
/// group every change is immediate. The model value (alpha(), the widget's geometry target) changes at once;
/// what is shown follows over time. Main thread only.
class ViewAnimationContext {
public:
    static void runAnimationGroup(double duration, std::optional<TimingFunction> timing,
                                  const std::function<void()>& changes, std::function<void()> completion = {},
                                  bool allowsImplicitAnimation = false);

    /// The innermost group's settings; outside a group duration 0.
    static bool isGrouping();
    static double duration();
    static bool allowsImplicitAnimation();

    /// A widget's alpha (its model value: the target of a running fade). Top-level windows use their window
    /// opacity, other widgets an opacity effect.
    static double alpha(const QWidget* widget);
    /// Sets the alpha; animated only inside a group that allows implicit animation.
    static void setAlpha(QWidget* widget, double alpha);
    /// The alpha shown at this moment.
    static double presentedAlpha(const QWidget* widget);
    /// Sets the geometry (in the parent's Qt coordinates); animated only inside a group that allows implicit
    /// animation.
    static void setFrame(QWidget* widget, const QRect& frame);
    /// The geometry the widget is going to (its current one when nothing animates).
    static QRect frame(const QWidget* widget);
    /// Stops the widget's animations where they are now (no completions are withheld).
    static void removeAllAnimations(QWidget* widget);

    /// Changes through the proxy animate whenever a group is open.
    class Animator {
    public:
        explicit Animator(QWidget* widget) : widget_(widget) {}
        void setAlpha(double alpha);
        void setFrame(const QRect& frame);

    private:
        QWidget* widget_;
    };
    static Animator animator(QWidget* widget) { return Animator(widget); }
};

}  // namespace platform
