#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "Korvel/Procedures/AsyncProcedure.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

class QLabel;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace korvel {

class OnboardingStepViewController;

/// One step of the legacy onboarding: its texts, artwork (a symbol name), the controls shown under the texts and
/// whether it is fulfilled. Steps finish themselves by calling their page's completion. GUI thread only.
class OnboardingStepProvider {
public:
    virtual ~OnboardingStepProvider() = default;
    std::optional<std::string> title, description, footnote;
    std::optional<std::string> symbol;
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
/// next button that only advances a fulfilled step. Made by the scene "OnboardingStepViewController" of the scene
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
    void revealNextButton();
    void advanceIfFulfilled();
    void removeNextButton();
    QPushButton* nextButton() const { return next_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* footnoteLabel() const { return footnote_; }
    std::function<void()> completionCallback;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::shared_ptr<OnboardingStepProvider> provider_;
    QLabel* title_;
    QLabel* description_;
    QLabel* footnote_;
    QHBoxLayout* controls_;
    QPushButton* next_;
};

/// The flow: one page per step, the first unfulfilled one shown (fading in; later pages slide the previous one
/// out to the left over 0.4 s); `completionCallback` once no step is pending.
class OnboardingViewController final : public QWidget {
public:
    explicit OnboardingViewController(QWidget* parent = nullptr);
    void startOnboarding(const std::vector<std::shared_ptr<OnboardingStepProvider>>& providers);
    OnboardingStepViewController* currentPage() const { return current_; }
    std::function<void()> completionCallback;
    QSize sizeHint() const override { return {540, 400}; }

private:
    void showNextPendingStep();
    void showStep(OnboardingStepViewController* page);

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

/// Lists the user's folders and remembers the real outcome in "fileAccessGranted": true only when every folder
/// could be listed. A refusal is explained in an alert naming the folders; the step completes either way. Made with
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
