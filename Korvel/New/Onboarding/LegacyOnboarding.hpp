#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include "Korvel/Procedures/AsyncProcedure.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

class QLabel;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace brenlow {
class BackgroundView;
class VisualEffectView;
}  // namespace brenlow

namespace korvel {

class OnboardingStepViewController;
class OverlayAnimationView;
class VisualizationViewController;

/// One step of the legacy onboarding: its texts, artwork (the name of one of the program's animations, else an
/// image), the controls shown under the texts and whether it is fulfilled. Steps finish themselves by calling their page's completion. GUI thread only.
class OnboardingStepProvider {
public:
    virtual ~OnboardingStepProvider() = default;
    std::optional<std::string> title, description, footnote;
    std::optional<std::string> animation;
    std::optional<QIcon> image;
    bool wasFulfilled = false;
    QPointer<OnboardingStepViewController> page;

    /// Stores the page; steps may add to it.
    virtual void attach(OnboardingStepViewController& stepPage);
    /// Whether the step is done, read each time the flow looks for the next step.
    virtual bool fulfilled() const { return wasFulfilled; }
    /// The controls under the texts, made when the page is configured (the page owns them).
    virtual std::vector<QWidget*> makeSupplementaryViews() { return {}; }
    /// Marks the step fulfilled and lets the flow go on.
    void complete();
};

/// The page of one step: artwork, title, description, footnote (hidden without one), the step's controls and a
/// next button that only advances a fulfilled step. The artwork (160 x 160, at the top) is the step's animation,
/// fitted and faded in over 0.2 s, played once as the page is filled, played on each time the page is shown and
/// stopped as it is hidden; without one, the step's image, faded in over 0.2 s. Made by the scene "OnboardingStepViewController" of the scene
/// table (`StoryboardScene::OnboardingStep`), which hands it its step.
class OnboardingStepViewController final : public QWidget {
public:
    explicit OnboardingStepViewController(QWidget* parent = nullptr);
    /// The scene's two steps: the step is stored, then the page is filled from it.
    void setStepProvider(std::shared_ptr<OnboardingStepProvider> provider) { provider_ = std::move(provider); }
    void setup(const std::shared_ptr<OnboardingStepProvider>& provider) { configure(provider); }
    /// Fills the page from the step (once per step): texts, the step's controls, and the step learns its page.
    void configure(const std::shared_ptr<OnboardingStepProvider>& provider);
    const std::shared_ptr<OnboardingStepProvider>& provider() const { return provider_; }
    /// Loads the named animation into the animation view and plays it; a name the program has no animation of
    /// leaves the view empty.
    void playAnimation(const std::string& name);
    void revealNextButton();
    void advanceIfFulfilled();
    void removeNextButton();
    QPushButton* nextButton() const { return next_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* footnoteLabel() const { return footnote_; }
    OverlayAnimationView* animationView() const { return animationView_; }
    QWidget* imageView() const { return imageView_; }
    std::function<void()> completionCallback;
    static constexpr int artworkSide = 160;
    static constexpr double artworkFadeDuration = 0.2;

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    std::shared_ptr<OnboardingStepProvider> provider_;
    QLabel* title_;
    QLabel* description_;
    QLabel* footnote_;
    QHBoxLayout* controls_;
    QPushButton* next_;
    QWidget* artworkContainer_;
    OverlayAnimationView* animationView_ = nullptr;
    QWidget* imageView_ = nullptr;
};

/// The flow: one page per step, the first unfulfilled one shown (fading in; later pages slide the previous one
/// out to the left over 0.4 s); `completionCallback` once no step is pending. Behind the pages, from the bottom:
/// the sidebar material, the control background and the prism visual fill the window; the pages' content
/// (540 x 400) stands in its middle.
class OnboardingViewController final : public QWidget {
public:
    explicit OnboardingViewController(QWidget* parent = nullptr);
    brenlow::VisualEffectView* effectView() const { return effect_; }
    brenlow::BackgroundView* backgroundView() const { return background_; }
    VisualizationViewController* visualizationViewController() const { return visual_; }
    QWidget* contentView() const { return content_; }
    void startOnboarding(const std::vector<std::shared_ptr<OnboardingStepProvider>>& providers);
    OnboardingStepViewController* currentPage() const { return current_; }
    std::function<void()> completionCallback;
    QSize sizeHint() const override { return {540, 400}; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void showNextPendingStep();
    void showStep(OnboardingStepViewController* page);

    brenlow::VisualEffectView* effect_;
    brenlow::BackgroundView* background_;
    VisualizationViewController* visual_;
    QWidget* content_;
    std::vector<QPointer<OnboardingStepViewController>> queued_;
    QPointer<OnboardingStepViewController> current_;
};

/// Lists each folder; its output is the folders whose listing failed, in order.
class FolderAccessOnboardingProcedure final : public OutputProcedure<std::vector<std::filesystem::path>> {
public:
    /// The user's Downloads, Desktop and Documents folders (the desktop's user folders).
    static std::vector<std::filesystem::path> userFolders();
    explicit FolderAccessOnboardingProcedure(std::vector<std::filesystem::path> directories = userFolders())
        : directories_(std::move(directories)) {}

protected:
    void execute() override;

private:
    std::vector<std::filesystem::path> directories_;
};

class WelcomeOnboardingProvider final : public OnboardingStepProvider {
public:
    WelcomeOnboardingProvider();
    void attach(OnboardingStepViewController& stepPage) override;
    std::vector<QWidget*> makeSupplementaryViews() override;
};

/// Shows the home folder's icon from the icon theme. Lists the user's folders and remembers the real outcome in
/// "fileAccessGranted": true only when every folder could be listed. A refusal is explained in an alert naming the folders; the step completes either way. Made with
/// std::make_shared: the check's result comes back to the step only while it is there.
class DiskAccessOnboardingProvider final : public OnboardingStepProvider,
                                           public std::enable_shared_from_this<DiskAccessOnboardingProvider> {
public:
    using AlertPresenter = std::function<void(const std::string& title, const std::string& message)>;
    DiskAccessOnboardingProvider(std::shared_ptr<platform::UserDefaults> defaults,
                                 std::vector<std::filesystem::path> folders = FolderAccessOnboardingProcedure::userFolders(),
                                 AlertPresenter alert = {});
    bool fulfilled() const override;
    std::vector<QWidget*> makeSupplementaryViews() override;
    void grantAccess();
    QPushButton* grantButton() const { return grant_; }
    /// What the check does with its result, on the GUI thread (exposed for tests).
    void handleFailedFolders(const std::vector<std::filesystem::path>& failed);

private:
    std::shared_ptr<platform::UserDefaults> defaults_;
    std::vector<std::filesystem::path> folders_;
    AlertPresenter alert_;
    QPointer<QPushButton> grant_;
    ProcedureQueue queue_;
};

class NewsletterOnboardingProvider final : public OnboardingStepProvider {
public:
    explicit NewsletterOnboardingProvider(std::shared_ptr<platform::UserDefaults> defaults);
    bool fulfilled() const override;
    void attach(OnboardingStepViewController& stepPage) override;
    std::vector<QWidget*> makeSupplementaryViews() override;

private:
    std::shared_ptr<platform::UserDefaults> defaults_;
};

class FinishOnboardingProvider final : public OnboardingStepProvider {
public:
    FinishOnboardingProvider();
    void attach(OnboardingStepViewController& stepPage) override;
    std::vector<QWidget*> makeSupplementaryViews() override;
};

}  // namespace korvel
