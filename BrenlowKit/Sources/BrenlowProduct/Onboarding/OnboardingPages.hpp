#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "BrenlowProduct/Onboarding/OnboardingStep.hpp"

class QPushButton;
class QVBoxLayout;
class QBoxLayout;

namespace brenlow {

/// What the pager hands each page besides its step.
struct OnboardingPageContext {
    OnboardingViewConfiguration configuration;
    std::string appName;
    QIcon appIcon;  // null: no icon
    std::string completeButtonTitle;
    OnboardingTexts texts;
    bool isLast = false;
    /// Called with isLast when the page's primary button is pressed.
    std::function<void(bool isLast)> primaryAction;
};

/// A label of the pages: plain text in a colour of the appearance (resolved again when it changes), at an
/// opacity of that colour.
class OnboardingText final : public QLabel {
public:
    explicit OnboardingText(QWidget* parent = nullptr);
    void setColor(platform::DynamicColor color, double opacity = 1);
    void refreshColor();

private:
    platform::DynamicColor color_;
    double opacity_ = 1;
};

/// One row of the intro page: the feature's symbol in white on a 40-point disc of its colour, then its title and
/// description, all at the leading edge.
class OnboardingFeatureRow final : public QWidget {
public:
    explicit OnboardingFeatureRow(OnboardingFeature feature, QWidget* parent = nullptr);
    const OnboardingFeature& feature() const { return feature_; }
    OnboardingText* titleLabel() const { return title_; }
    OnboardingText* descriptionLabel() const { return description_; }
    /// Where the disc is drawn, in the row's coordinates.
    QRect iconRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OnboardingFeature feature_;
    QWidget* icon_;
    OnboardingText* title_;
    OnboardingText* description_;
};

/// The page of one step. Each kind lays out its parts as the step asks and ends with the primary button; the
/// pager hands it new step values with `apply`, which updates the page in place (a host view already shown
/// stays, with its focus and state).
class OnboardingPage : public QWidget {
public:
    /// The page for `kind`.
    static OnboardingPage* make(OnboardingStep::Kind kind, QWidget* parent = nullptr);

    virtual OnboardingStep::Kind kind() const = 0;
    void apply(const OnboardingStep& step, const OnboardingPageContext& context);

    QPushButton* primaryButton() const { return button_; }
    const OnboardingPageContext& context() const { return context_; }
    /// Hands the host's views back (unparented) before the page goes, so they outlive it with their records.
    virtual void releaseHostedViews() {}

protected:
    explicit OnboardingPage(QWidget* parent);
    virtual void applyStep(const OnboardingStep& step) = 0;
    /// The primary button's title, enabled state and width, from the step's own wishes.
    void configureButton(const std::optional<std::string>& stepTitle, bool enabled);
    /// Places the button across the page width (it fills the row up to its maximum width).
    void setButtonAlignment(Qt::Alignment alignment);
    /// Puts `view` (a host's) into `slot`, taking the one shown there before back out unharmed.
    static void embed(QWidget& slot, QPointer<QWidget>& shown, QWidget* view);

    QVBoxLayout* stack_;
    QWidget* buttonRow_;
    QPushButton* button_;
    OnboardingPageContext context_;
};

/// The welcome page: the app icon, "Welcome to <name>" with its subtitle, the feature rows and the button.
class OnboardingIntroPage final : public OnboardingPage {
public:
    explicit OnboardingIntroPage(QWidget* parent = nullptr);
    OnboardingStep::Kind kind() const override { return OnboardingStep::Kind::intro; }
    QWidget* iconView() const { return icon_; }
    OnboardingText* titleLabel() const { return title_; }
    OnboardingText* subtitleLabel() const { return subtitle_; }
    std::vector<OnboardingFeatureRow*> featureRows() const;

protected:
    void applyStep(const OnboardingStep& step) override;

private:
    QWidget* icon_;
    OnboardingText* title_;
    OnboardingText* subtitle_;
    QWidget* features_;
    QVBoxLayout* hero_;
    QVBoxLayout* titles_;
};

/// A feature with its artwork (looping animation, host view or gradient card), an optional badge, a title and a
/// description; the button sits at the bottom.
class OnboardingHighlightPage final : public OnboardingPage {
public:
    enum class Artwork { video, view, gradientCard };

    explicit OnboardingHighlightPage(QWidget* parent = nullptr);
    OnboardingStep::Kind kind() const override { return OnboardingStep::Kind::highlight; }
    void releaseHostedViews() override;
    Artwork artwork() const { return artwork_; }
    QWidget* artworkView() const { return artworkFrame_; }
    QLabel* badgeLabel() const { return badge_; }
    OnboardingText* titleLabel() const { return title_; }
    OnboardingText* descriptionLabel() const { return description_; }
    /// The gradient card's subtitle (hidden unless the card is shown).
    OnboardingText* cardSubtitleLabel() const { return cardSubtitle_; }

protected:
    void applyStep(const OnboardingStep& step) override;

private:
    Artwork artwork_ = Artwork::gradientCard;
    QWidget* artworkFrame_;
    QWidget* clip_;
    QWidget* card_;
    OnboardingText* cardSubtitle_;
    QPointer<QWidget> shownArtwork_;
    std::string shownVideo_;
    QLabel* badge_;
    OnboardingText* title_;
    OnboardingText* description_;
    QVBoxLayout* upper_;
};

/// A host view under a heading (overline, title, description), then the validation message and the button.
class OnboardingCustomPage final : public OnboardingPage {
public:
    explicit OnboardingCustomPage(QWidget* parent = nullptr);
    OnboardingStep::Kind kind() const override { return OnboardingStep::Kind::custom; }
    void releaseHostedViews() override;
    OnboardingText* overlineLabel() const { return overline_; }
    OnboardingText* subtitleHeadingLabel() const { return subtitleHeading_; }
    OnboardingText* titleLabel() const { return title_; }
    OnboardingText* descriptionLabel() const { return description_; }
    OnboardingText* validationLabel() const { return validation_; }
    QWidget* contentSlot() const { return slot_; }
    /// The space between the heading and the host view.
    int headerSpacing() const;

protected:
    void applyStep(const OnboardingStep& step) override;

private:
    QVBoxLayout* upper_;
    OnboardingText* overline_;
    OnboardingText* subtitleHeading_;
    OnboardingText* title_;
    OnboardingText* description_;
    QWidget* slot_;
    QPointer<QWidget> shown_;
    QWidget* action_;
    QVBoxLayout* actionStack_;
    OnboardingText* validation_;
};

/// A host view filling the page above the message row and the button.
class OnboardingContentPage final : public OnboardingPage {
public:
    explicit OnboardingContentPage(QWidget* parent = nullptr);
    OnboardingStep::Kind kind() const override { return OnboardingStep::Kind::content; }
    void releaseHostedViews() override;
    QWidget* contentSlot() const { return slot_; }
    /// The 16-point message row; hidden when it does not exist.
    OnboardingText* messageRow() const { return message_; }
    /// Whether the message row shows its text (false: transparent, hidden from accessibility).
    bool isMessageShown() const { return messageShown_; }

protected:
    void applyStep(const OnboardingStep& step) override;

private:
    QWidget* slot_;
    QPointer<QWidget> shown_;
    QWidget* action_;
    QVBoxLayout* actionStack_;
    OnboardingText* message_;
    bool messageShown_ = false;
};

}  // namespace brenlow
