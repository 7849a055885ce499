/*
 * Animates a layer's opacity or colour from what is on screen to a target, and builds message
 * boxes. Both animations follow one path: shown() reads the start value, an equal target ends the
 * call, run() adds the animation, and the target is then written to the layer itself.
 */
#include "Korvel/Legacy/LegacyKit/Extensions/LayerHelpers.hpp"

#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Views/PlainText.hpp"
#include "BrenlowCore/Controls/Dialogs.hpp"

namespace korvel {

namespace {

// The presentation is preferred because it holds the value in mid-animation: a fade from 0 to 1
// interrupted at 0.4 continues from 0.4 instead of jumping.
std::optional<platform::LayerValue> shown(const platform::Layer& layer, const std::string& keyPath) {
    if (auto presented = layer.presentation()) return presented->value(keyPath);
    return layer.value(keyPath);
}

void run(platform::Layer& layer, const std::string& keyPath, std::optional<platform::LayerValue> from,
         const platform::LayerValue& to, double duration) {
    auto animation = platform::BasicAnimation::make(keyPath);
    animation->setFromValue(std::move(from));
    animation->setToValue(to);
    animation->setDuration(duration);
    // Together with the forwards fill this holds the end value on screen after the duration has
    // passed.
    animation->setRemovedOnCompletion(false);
    animation->setFillMode(platform::FillMode::forwards);
    layer.addAnimation(animation, keyPath);
}

}  // namespace

void disableImplicitAnimations(platform::Layer& layer) { layer.disableImplicitActions(); }

void animateValue(platform::Layer& layer, double target, double duration) {
    auto current = shown(layer, "opacity");
    // `number` points into `current`, which must stay alive until run() has copied the value.
    const double* number = current ? std::get_if<double>(&*current) : nullptr;
    if (!number) return;
    if (*number == target) return;
    run(layer, "opacity", *number, target, duration);
    layer.setOpacity(target);
}

void animateColor(platform::Layer& layer, const std::string& keyPath, const QColor& target, double duration) {
    auto current = shown(layer, keyPath);
    const QColor* colour = current ? std::get_if<QColor>(&*current) : nullptr;
    if (colour && colour->isValid() && *colour == target) return;
    // Unlike the opacity case, a missing or invalid start colour does not end the call: the
    // animation gets no from value and the target is still set.
    run(layer, keyPath, colour && colour->isValid() ? std::optional<platform::LayerValue>(*colour) : std::nullopt, target,
        duration);
    layer.setValue(keyPath, target);
}

std::unique_ptr<QMessageBox> makeAlert(const std::optional<std::string>& message,
                                       const std::optional<std::string>& informativeText, QMessageBox::Icon style) {
    // The box has no parent, so the caller's unique_ptr is its one owner.
    auto alert = std::make_unique<QMessageBox>();
    if (message) alert->setText(QString::fromStdString(*message));
    if (informativeText) alert->setInformativeText(QString::fromStdString(*informativeText));
    alert->setIcon(style);
    brenlow::dialogs::prepare(*alert);
    return alert;
}

}  // namespace korvel
