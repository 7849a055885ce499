#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QMarginsF>
#include <QPointer>
#include <QSizeF>
#include <QUuid>
#include <QWidget>

#include "Platform/UI/Appearance/DynamicColor.hpp"

namespace brenlow {

/// A view a host hands to an onboarding page. Its builder runs once, when the record is made; copies of the
/// record share the one view, which the page showing the step takes as its child (a second pager showing the
/// same record takes it over). A view no page has taken is deleted with the last copy.
class HostedView {
public:
    HostedView() = default;
    explicit HostedView(const std::function<QWidget*()>& builder);

    QWidget* widget() const { return holder_ ? holder_->widget.data() : nullptr; }
    explicit operator bool() const { return widget() != nullptr; }
    /// The same made view.
    bool operator==(const HostedView& other) const { return holder_ == other.holder_; }

private:
    struct Holder {
        QPointer<QWidget> widget;
        ~Holder();
    };
    std::shared_ptr<Holder> holder_;
};

/// One row of the intro page: a symbol on a coloured disc, a title and a description.
struct OnboardingFeature {
    QUuid id;  // new for every feature made
    std::string icon;
    std::string title;
    std::string description;
    platform::DynamicColor color;

    OnboardingFeature(std::string icon, std::string title, std::string description, platform::DynamicColor color);
};

/// A feature shown with artwork: a looping animation, a host view or a gradient card with a symbol.
struct OnboardingHighlight {
    std::string title;
    std::string subtitle;  // shown on the gradient card only
    std::string description;
    std::optional<std::string> artworkSystemName;
    std::vector<platform::DynamicColor> artworkGradient;
    HostedView artworkView;
    /// The name of a looping animation of the host's (see VideoPlayerView).
    std::optional<std::string> videoPath;
    std::optional<std::string> badge;

    OnboardingHighlight(std::string title, std::string subtitle, std::string description,
                        std::optional<std::string> artworkSystemName, std::vector<platform::DynamicColor> artworkGradient,
                        std::optional<std::string> videoPath = std::nullopt,
                        std::optional<std::string> badge = std::nullopt);
    OnboardingHighlight(std::string title, std::string subtitle, std::string description,
                        const std::function<QWidget*()>& artwork, std::vector<platform::DynamicColor> artworkGradient,
                        std::optional<std::string> badge = std::nullopt);
};

/// A host view under a heading, with the host's primary button title, enabled state and validation message.
struct OnboardingCustomStep {
    std::string title;
    std::optional<std::string> subtitle;
    std::string description;
    HostedView contentView;
    std::optional<std::string> primaryButtonTitle;
    bool isPrimaryButtonEnabled = true;
    std::optional<std::string> validationMessage;

    OnboardingCustomStep(std::string title, std::optional<std::string> subtitle, std::string description,
                         std::optional<std::string> primaryButtonTitle, bool isPrimaryButtonEnabled,
                         std::optional<std::string> validationMessage, const std::function<QWidget*()>& content);
};

/// A host view filling the page above the primary button.
struct OnboardingCustomContentStep {
    HostedView contentView;
    std::optional<std::string> primaryButtonTitle;
    bool isPrimaryButtonEnabled = true;
    std::optional<std::string> validationMessage;
    bool reservesValidationMessageSpace = false;

    OnboardingCustomContentStep(std::optional<std::string> primaryButtonTitle, bool isPrimaryButtonEnabled,
                                std::optional<std::string> validationMessage, bool reservesValidationMessageSpace,
                                const std::function<QWidget*()>& content);
};

/// One page of the onboarding; the kind of its payload decides which page draws it.
struct OnboardingStep {
    enum class Kind { intro, highlight, custom, content };
    std::variant<std::vector<OnboardingFeature>, OnboardingHighlight, OnboardingCustomStep, OnboardingCustomContentStep>
        payload;

    static OnboardingStep intro(std::vector<OnboardingFeature> features) { return {std::move(features)}; }
    static OnboardingStep highlight(OnboardingHighlight highlight) { return {std::move(highlight)}; }
    static OnboardingStep custom(OnboardingCustomStep step) { return {std::move(step)}; }
    static OnboardingStep content(OnboardingCustomContentStep step) { return {std::move(step)}; }

    Kind kind() const { return static_cast<Kind>(payload.index()); }
};

/// The layout values of the pager and its pages, in points (the duration in seconds).
struct OnboardingViewConfiguration {
    QSizeF size{480, 540};
    QMarginsF pagePadding{40, 40, 40, 40};  // left, top, right, bottom
    double pageAnimationDuration = 0.3;
    double actionSpacing = 24;
    std::optional<double> actionMaxWidth;  // none: as wide as the page allows
    Qt::Alignment actionAlignment = Qt::AlignCenter;
    double validationSpacing = 10;
    bool showsPageIndicator = false;
    double pageIndicatorBottomPadding = 16;
    double introIconSize = 120;
    double introIconCornerRadius = 24;
    double introTopPadding = -10;
    double introHeroSpacing = 20;
    double introTitleSpacing = 12;
    double introSectionSpacing = 32;
    double introFeatureSpacing = 20;
    double introFeatureMaxWidth = 360;
    double highlightArtworkHeight = 220;
    double highlightSectionSpacing = 28;
    double customHeaderSpacing = 20;

    /// The standard values.
    static const OnboardingViewConfiguration& standard();

    bool operator==(const OnboardingViewConfiguration&) const = default;
};

/// The fixed texts of the pages, in English unless the host gives its own.
struct OnboardingTexts {
    /// "%1" stands for the application's name.
    std::string welcomeTitle = "Welcome to %1";
    std::string welcomeSubtitle = "Let's start enhancing your computer experience!";
    std::string next = "Next";
};

}  // namespace brenlow
