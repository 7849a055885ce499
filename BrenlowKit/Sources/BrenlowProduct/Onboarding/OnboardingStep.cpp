/*
 * Builds the records that describe onboarding pages and manages the shared ownership of the host
 * views inside them. Constructors that take a builder pass it to HostedView, which runs it at once
 * and keeps the result in a reference-counted holder, so copied records point to the same widget.
 * When the last copy goes, the holder deletes the widget only if no parent owns it.
 */
#include "BrenlowProduct/Onboarding/OnboardingStep.hpp"

namespace brenlow {

// The holder is made even for an empty builder: widget() is then null, yet two such views compare
// unequal, since equality compares holders. Default-made views have no holder and are equal to
// each other.
HostedView::HostedView(const std::function<QWidget*()>& builder) : holder_(std::make_shared<Holder>()) {
    if (builder) holder_->widget = builder();
}

// The QPointer turns null once a parent has deleted the widget, so it is not deleted a second time
// here.
HostedView::Holder::~Holder() {
    // A view that no page took has no owner but us.
    if (widget && !widget->parent()) delete widget.data();
}

// Copies keep the id, while two features built from equal values get different ones.
OnboardingFeature::OnboardingFeature(std::string icon, std::string title, std::string description,
                                     platform::DynamicColor color)
    : id(QUuid::createUuid()),
      icon(std::move(icon)),
      title(std::move(title)),
      description(std::move(description)),
      color(std::move(color)) {}

OnboardingHighlight::OnboardingHighlight(std::string title, std::string subtitle, std::string description,
                                         std::optional<std::string> artworkSystemName,
                                         std::vector<platform::DynamicColor> artworkGradient,
                                         std::optional<std::string> videoPath, std::optional<std::string> badge)
    : title(std::move(title)),
      subtitle(std::move(subtitle)),
      description(std::move(description)),
      artworkSystemName(std::move(artworkSystemName)),
      artworkGradient(std::move(artworkGradient)),
      videoPath(std::move(videoPath)),
      badge(std::move(badge)) {}

// Leaves artworkSystemName and videoPath empty. The builder runs inside this constructor, so the
// widget exists before the record reaches a page.
OnboardingHighlight::OnboardingHighlight(std::string title, std::string subtitle, std::string description,
                                         const std::function<QWidget*()>& artwork,
                                         std::vector<platform::DynamicColor> artworkGradient,
                                         std::optional<std::string> badge)
    : title(std::move(title)),
      subtitle(std::move(subtitle)),
      description(std::move(description)),
      artworkGradient(std::move(artworkGradient)),
      artworkView(artwork),
      badge(std::move(badge)) {}

OnboardingCustomStep::OnboardingCustomStep(std::string title, std::optional<std::string> subtitle,
                                           std::string description, std::optional<std::string> primaryButtonTitle,
                                           bool isPrimaryButtonEnabled, std::optional<std::string> validationMessage,
                                           const std::function<QWidget*()>& content)
    : title(std::move(title)),
      subtitle(std::move(subtitle)),
      description(std::move(description)),
      contentView(content),
      primaryButtonTitle(std::move(primaryButtonTitle)),
      isPrimaryButtonEnabled(isPrimaryButtonEnabled),
      validationMessage(std::move(validationMessage)) {}

OnboardingCustomContentStep::OnboardingCustomContentStep(std::optional<std::string> primaryButtonTitle,
                                                         bool isPrimaryButtonEnabled,
                                                         std::optional<std::string> validationMessage,
                                                         bool reservesValidationMessageSpace,
                                                         const std::function<QWidget*()>& content)
    : contentView(content),
      primaryButtonTitle(std::move(primaryButtonTitle)),
      isPrimaryButtonEnabled(isPrimaryButtonEnabled),
      validationMessage(std::move(validationMessage)),
      reservesValidationMessageSpace(reservesValidationMessageSpace) {}

// Made on the first call and kept until the program ends, so callers may hold on to the reference.
const OnboardingViewConfiguration& OnboardingViewConfiguration::standard() {
    static const OnboardingViewConfiguration values;
    return values;
}

}  // namespace brenlow
