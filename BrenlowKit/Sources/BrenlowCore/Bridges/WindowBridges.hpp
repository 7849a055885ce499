#pragma once

#include <functional>

#include <QSize>
#include <QWidget>

#include "BrenlowCore/Bindings/Binding.hpp"

namespace brenlow {

/// Keeps `window` set to the window that shows `view`: each time the view moves into a window (it is shown in
/// one, or reparented into one) the binding gets that window, and none when it leaves. The binding given first
/// stays in force.
void bindWindow(QWidget* view, Binding<QWidget*> window);

/// Hands the first window the view enters to `configure`, once; later moves call nothing.
void configureWindow(QWidget* view, std::function<void(QWidget*)> configure);

/// A controller's widget placed in another's layout: with `fill` it takes the space offered (a low hugging and a
/// high compression resistance: expanding both ways); otherwise it stays as it is.
QWidget* wrapViewController(QWidget* controller, bool fill);

/// The size a wrapped controller reports for a proposed size (a side may be unspecified): with `fill` the
/// proposed sides, the preferred ones where none is proposed; without, always the preferred size.
QSize sizeThatFits(const QWidget* controller, bool fill, std::optional<int> proposedWidth, std::optional<int> proposedHeight);

}  // namespace brenlow
