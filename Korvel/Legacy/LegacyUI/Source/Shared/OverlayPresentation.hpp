#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Controllers/FramingControllers.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OverlayViews.hpp"

namespace korvel {

class OverlayAnimator;

/// Schedules work on the main queue after a delay (seconds); the overlays' timer goes through it so that
/// tests decide when it fires.
using MainQueueScheduler = std::function<void(double seconds, std::function<void()> work)>;

/// The overlay `controller` presents, if any (the first, should there be more).
OverlayViewController* presentedOverlay(const QWidget* controller);
/// Presents `content` over `controller`: updates the shown overlay in place when it shows a view of the same
/// class, else dismisses it and presents a new overlay with the controller's overlay animator.
void presentOverlay(QWidget* controller, const std::shared_ptr<DataSetupableViewModel>& content);
/// Dismisses the shown overlay; with an identifier only when the overlay still shows that content.
void dismissOverlay(QWidget* controller, const std::optional<std::string>& identifier = std::nullopt);
/// Presents `content` and dismisses it 1.5 s later unless it was replaced meanwhile. Its identifier becomes
/// its kind (the identifier it came with; "overlay" without one) and the number of this showing over
/// `controller` ("message 3").
void showTransientOverlay(QWidget* controller, std::shared_ptr<DataSetupableViewModel> content,
                          MainQueueScheduler scheduler = {});
/// Shows a message overlay that goes by itself 1.5 s later (unless another overlay took its place).
void showMessageOverlay(QWidget* controller, const MessageOverlayView::Model& message, MainQueueScheduler scheduler = {});
/// Presents another controller with `controller`'s overlay animator.
void presentWithOverlayAnimator(QWidget* controller, QWidget* presented);
/// The overlay animator of a controller: made on first use and kept with it; writing replaces it.
std::shared_ptr<OverlayAnimator> overlayAnimator(QWidget* controller);
void setOverlayAnimator(QWidget* controller, std::shared_ptr<OverlayAnimator> animator);
/// A new overlay controller showing `content`.
std::unique_ptr<OverlayViewController> instantiateOverlay(const std::shared_ptr<DataSetupableViewModel>& content);

}  // namespace korvel
