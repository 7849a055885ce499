#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Views/PresentationAnimators.hpp"

namespace korvel {

/// Presenting one controller over another with an animator: the presented controller's view is laid into the
/// presenting controller's view by the animator, and taken out again by the same animator on dismissal.
/// Presenting and presented controllers are widgets (a controller is the widget that holds a screen's content).
/// A controller counts as presented from `present` until `dismiss` is asked, whatever the animation is doing;
/// the animator is kept with the presentation, so a fade-out always finishes. Main thread only.
namespace presentation {

/// Presents `presented` over `presenter` with `animator`. A controller that is presented already (by anyone)
/// is left as it is. With `deleteWhenRemoved`, the presented controller is deleted once its dismissal has taken
/// its view out (unless it was presented again meanwhile); otherwise it belongs to the caller throughout.
void present(QWidget* presenter, QWidget* presented, std::shared_ptr<PresentationAnimator> animator,
             bool deleteWhenRemoved = false);
/// Dismisses a presented controller with the animator it was presented with; nothing when it is not presented.
void dismiss(QWidget* presented);
/// The controllers `presenter` presents now, in the order they were presented.
std::vector<QWidget*> presentedControllers(const QWidget* presenter);
/// The controller that presents `presented` now, or none.
QWidget* presentingController(const QWidget* presented);

}  // namespace presentation

}  // namespace korvel
