#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QColor>
#include <QMessageBox>

namespace platform {
class Layer;
}

namespace korvel {

/// Moving, showing, hiding, restacking, refilling and resizing the layer happen at once from now on.
void disableImplicitAnimations(platform::Layer& layer);

/// Animates the layer's opacity from what is shown now to `target` and keeps it there. Nothing happens when the
/// shown opacity cannot be read or already is the target.
void animateValue(platform::Layer& layer, double target, double duration);

/// Animates a colour property from what is shown now (or from nothing) to `target`, unless it is there already.
void animateColor(platform::Layer& layer, const std::string& keyPath, const QColor& target, double duration);

/// A new widget of class T with the frame (0, 0, width, height).
template <class T>
T* makeSized(double width, double height) {
    auto* view = new T();
    view->setGeometry(0, 0, static_cast<int>(width), static_cast<int>(height));
    return view;
}

/// A new alert with the texts that are given and its style.
std::unique_ptr<QMessageBox> makeAlert(const std::optional<std::string>& message,
                                       const std::optional<std::string>& informativeText, QMessageBox::Icon style);

}  // namespace korvel
