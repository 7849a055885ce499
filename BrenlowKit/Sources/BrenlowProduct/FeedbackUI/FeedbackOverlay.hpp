#pragma once

#include <functional>

#include "BrenlowCore/Overlay/OverlayView.hpp"

namespace brenlow {

/// What the feedback screen shows over its list, an `OverlayView`: a dimmed backdrop (black at 0.3) over the
/// whole page that closes the overlay when clicked, and in front of it a card (the detail card or the report
/// form) on the glass surface with its shadow outside it, centred with 20 points of margin and `bottomInset`
/// more below. The card grows out of the topic row it shows and shrinks back into it. Escape closes the overlay
/// while it is on screen (only in the page's window, so an alert over the form does not close it too).
namespace feedbackoverlay {
inline constexpr double backdropOpacity = 0.3;
inline constexpr double cornerRadius = 16;
inline constexpr int margin = 20;

OverlayOptions options(double bottomInset);
}  // namespace feedbackoverlay

/// The page's overlay, hidden until a card is presented; `onClose` runs for the backdrop and Escape.
OverlayView* makeFeedbackOverlay(QWidget* page, double bottomInset, std::function<void()> onClose);

}  // namespace brenlow
