/*
 * Runs a first-launch flow as a row of pages, each filled from a step object that supplies texts,
 * artwork and controls. The flow controller builds a page for every step up front and shows the
 * first one whose step is not fulfilled. A step's control ends in complete(), which sets the
 * step's flag and calls the page's callback; the callback queues a new scan of the list on the
 * main queue. The pages belong to the content widget and are held here through guarded pointers,
 * while each page shares ownership of its step. The folder check works through a procedure queue
 * and comes back to its step on the main queue before it completes.
 */
#include "Korvel/New/Onboarding/LegacyOnboarding.hpp"

#include <utility>

#include <QDir>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/General/MainWindowController.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/VisualizationViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OverlayViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/PlainText.hpp"
#include "Platform/UI/Views/ViewAnimationContext.hpp"
#include "Platform/UI/Views/ViewFade.hpp"
#include "BrenlowCore/Controls/Dialogs.hpp"

namespace korvel {

namespace L = LocalizedString;
namespace fs = std::filesystem;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// Sets the opacity to 0 before starting the fade, so the widget begins fully transparent whatever
// opacity an earlier fade left on it.
void fadeIn(QWidget* widget, double seconds) {
    platform::ViewFade::set(widget, 0);
    platform::ViewFade::fade(widget, 1,
                             platform::ViewAnimation::timingCurve(platform::TimingFunction::quadraticEaseInOut(), seconds));
}

// The sizes are minimums: short titles get buttons of equal width, and a long translated title can
// still widen its own.
QPushButton* actionButton(const std::string& title, QWidget* parent = nullptr) {
    auto* button = new QPushButton(q(title), parent);
    button->setMinimumHeight(30);
    button->setMinimumWidth(120);
    return button;
}

// The step's image, fitted into the view with its proportions kept.
class StepImageView final : public QWidget {
public:
    StepImageView(QIcon icon, QWidget* parent) : QWidget(parent), icon_(std::move(icon)) {
        setObjectName("step image");
        // Clicks and hovers pass through to the widget beneath, as the picture is decoration only.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        icon_.paint(&p, rect(), Qt::AlignCenter);
    }

private:
    QIcon icon_;
};

// The icon of the user's home folder as the desktop's icon theme draws it, else the plain folder's.
QIcon homeFolderIcon() {
    // An icon theme may lack a name, in which case fromTheme gives a null icon. The last choice
    // comes from Qt's own file icon provider and needs no theme entry.
    QIcon icon = QIcon::fromTheme(QStringLiteral("user-home"));
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("folder"));
    if (icon.isNull()) icon = QFileIconProvider().icon(QFileIconProvider::Folder);
    return icon;
}

}  // namespace

void OnboardingStepProvider::attach(OnboardingStepViewController& stepPage) { page = &stepPage; }

// The flag is set before the callback because the scan that follows reads fulfilled() to find the
// next step. The page is a guarded pointer, so completing after its page is deleted only sets the
// flag.
void OnboardingStepProvider::complete() {
    wasFulfilled = true;
    if (page && page->completionCallback) page->completionCallback();
}

OnboardingStepViewController::OnboardingStepViewController(QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), description_(new QLabel(this)), footnote_(new QLabel(this)),
      controls_(new QHBoxLayout), next_(new QPushButton(">", this)), artworkContainer_(new QWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 24, 40, 28);
    layout->setSpacing(10);
    artworkContainer_->setFixedSize(artworkSide, artworkSide);
    layout->addWidget(artworkContainer_, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    for (QLabel* label : {title_, description_, footnote_}) {
        platform::showAsPlainText(*label);  // the texts name folders and places
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    QFont font = title_->font();
    font.setPixelSize(20);
    font.setBold(true);
    title_->setFont(font);
    layout->addStretch(1);
    controls_->setSpacing(10);
    // Two stretches, one on either side of the controls that configure() inserts between them,
    // keep the controls centred.
    controls_->addStretch(1);
    controls_->addStretch(1);
    layout->addLayout(controls_);
    next_->setVisible(false);
    connect(next_, &QPushButton::clicked, this, [this] { advanceIfFulfilled(); });
}

// A null step is stored, but the page's texts and controls stay as they were. The step is attached
// before its views are made, so makeSupplementaryViews() can already rely on its page.
void OnboardingStepViewController::configure(const std::shared_ptr<OnboardingStepProvider>& provider) {
    provider_ = provider;
    if (!provider) return;
    provider->attach(*this);
    title_->setText(q(provider->title.value_or("")));
    description_->setText(q(provider->description.value_or("")));
    footnote_->setText(q(provider->footnote.value_or("")));
    footnote_->setVisible(provider->footnote.has_value());
    // Inserting at count - 1 keeps the closing stretch last and the views in their given order:
    // with only the two stretches the first view goes to index 1, the next to index 2. The layout
    // gives the views, made without a parent, to the page.
    for (QWidget* view : provider->makeSupplementaryViews()) controls_->insertWidget(controls_->count() - 1, view);
    // The members become null as the old views are deleted, so the show and hide handlers never
    // reach a deleted view; deleting null does nothing on the first fill.
    delete std::exchange(animationView_, nullptr);
    delete std::exchange(imageView_, nullptr);
    if (provider->animation) {
        // The animation takes the place of an image the step may also have.
        animationView_ = new OverlayAnimationView(artworkContainer_);
        // The container has a fixed size, so its rect is already 160 x 160 here, before any layout
        // pass.
        animationView_->setGeometry(artworkContainer_->rect());
        animationView_->show();
        fadeIn(animationView_, artworkFadeDuration);
        // Comes after animationView_ is set, since playAnimation() returns at once without a view.
        playAnimation(*provider->animation);
    } else if (provider->image) {
        imageView_ = new StepImageView(*provider->image, artworkContainer_);
        imageView_->setGeometry(artworkContainer_->rect());
        imageView_->show();
        fadeIn(imageView_, artworkFadeDuration);
    }
}

void OnboardingStepViewController::playAnimation(const std::string& name) {
    if (!animationView_) return;
    const auto animation = korvelanimation::named(name);
    animationView_->setVisible(animation.has_value());
    if (animation) animationView_->play(*animation);
}

void OnboardingStepViewController::showEvent(QShowEvent*) {
    if (animationView_) animationView_->resume();
}

void OnboardingStepViewController::hideEvent(QHideEvent*) {
    if (animationView_) animationView_->stop();
}

// Does nothing once removeNextButton() has run or while the button is on screen, so a repeated
// call does not restart the fade.
void OnboardingStepViewController::revealNextButton() {
    if (!next_ || next_->isVisible()) return;
    next_->setVisible(true);
    fadeIn(next_, 0.2);
}

// Looks at the step's own flag and not at fulfilled(), so a setting stored by an earlier run does
// not by itself let the button advance.
void OnboardingStepViewController::advanceIfFulfilled() {
    if (provider_ && provider_->wasFulfilled && completionCallback) completionCallback();
}

// Deleting the button also takes it off the page. The null pointer makes a second call harmless
// and is what revealNextButton() tests for.
void OnboardingStepViewController::removeNextButton() {
    delete next_;
    next_ = nullptr;
}

// The layers are created from back to front, because a later sibling widget is drawn over an
// earlier one.
OnboardingViewController::OnboardingViewController(QWidget* parent)
    : QWidget(parent),
      effect_(new brenlow::VisualEffectView(brenlow::VisualEffectMaterial::sidebar,
                                            brenlow::VisualEffectBlendingMode::behindWindow,
                                            brenlow::VisualEffectState::followsWindowActiveState, false, this)),
      background_(new brenlow::BackgroundView(this)), visual_(new VisualizationViewController(this)),
      content_(new QWidget(this)) {
    setMinimumSize(540, 400);
    // From the bottom up: the material, the control background, the prism, the pages.
    background_->setBackgroundColorProvider(
        [] { return platform::systemcolor::resolve(platform::SystemColor::controlBackground); });
    visual_->setVisualization(VisualizationViewController::Visualization::prism);
    content_->setFixedSize(540, 400);
    content_->raise();
}

// The three layers take the whole window while the content keeps its fixed size and is centred. At
// 800 x 600 it moves to (130, 100): (800 - 540) / 2 and (600 - 400) / 2.
void OnboardingViewController::resizeEvent(QResizeEvent*) {
    for (QWidget* layer : {static_cast<QWidget*>(effect_), static_cast<QWidget*>(background_),
                           static_cast<QWidget*>(visual_)})
        layer->setGeometry(rect());
    content_->move((width() - content_->width()) / 2, (height() - content_->height()) / 2);
}

// Starting again throws away the pages of the previous run. They are deleted at once, not later,
// so this must not be called from inside a handler of one of those pages.
void OnboardingViewController::startOnboarding(const std::vector<std::shared_ptr<OnboardingStepProvider>>& providers) {
    for (auto& page : queued_) delete page.data();
    queued_.clear();
    current_ = nullptr;
    for (const auto& provider : providers) {
        // Each page comes from its scene, which hands it its step.
        auto* page = StoryboardScene::instantiate<StoryboardScene::OnboardingStep>(provider).release();
        // The scene's owning pointer was released above; from here the content widget owns the
        // page and queued_ merely watches it.
        page->setParent(content_);
        page->setFixedSize(content_->size());
        page->hide();
        // Guarded because both the callback and the block it queues may run after the flow has
        // been deleted.
        QPointer<OnboardingViewController> self = this;
        page->completionCallback = [self] {
            // Queued: a step finishes from its own button's handler, which must not see its page replaced.
            platform::DispatchQueue::main().async([self] {
                if (self) self->showNextPendingStep();
            });
        };
        queued_.emplace_back(page);
    }
    showNextPendingStep();
}

// Scans from the start each time, so steps already fulfilled, also through a stored setting, are
// passed over: with the first step done and the second granted in an earlier run, the third is
// shown. Deleted pages are skipped, and a page without a step counts as pending. An empty list
// calls the completion at once.
void OnboardingViewController::showNextPendingStep() {
    for (auto& page : queued_) {
        if (page && (!page->provider() || !page->provider()->fulfilled())) {
            // When the scan lands on the page already shown, nothing happens, so an extra queued
            // scan does not replay the transition.
            if (page != current_) showStep(page);
            return;
        }
    }
    if (completionCallback) completionCallback();
}

void OnboardingViewController::showStep(OnboardingStepViewController* page) {
    QPointer<OnboardingStepViewController> old = current_;
    // Set before the animation starts, so a scan that runs during the transition compares against
    // the incoming page.
    current_ = page;
    // Without a previous page there is nothing to slide out, so the first page fades in directly.
    if (!old) {
        page->move(0, 0);
        page->show();
        fadeIn(page, 0.2);
        return;
    }
    // The old page moves left by its width (eased) while fading out (evenly); then the new one fades in.
    QPointer<OnboardingStepViewController> next = page;
    // The animation lasts 0.4 s, and a restart or closing the window can delete the pages or the
    // flow meanwhile; the closing block therefore checks each pointer before using it.
    QPointer<OnboardingViewController> self(this);
    platform::ViewFade::fade(old, 0, platform::ViewAnimation::linear(0.4));
    platform::ViewAnimationContext::runAnimationGroup(
        0.4, platform::TimingFunction::quadraticEaseInOut(),
        [old] {
            // Only the x position changes: a page 540 wide ends at x = -540, just outside the
            // content's left edge.
            platform::ViewAnimationContext::animator(old).setFrame(
                QRect(QPoint(-old->width(), 0), old->size()));
        },
        [self, old, next] {
            if (!self) return;
            if (old) old->hide();
            if (!next) return;
            next->move(0, 0);
            next->show();
            fadeIn(next, 0.4);
        });
}

// Qt returns an empty string for a location it cannot determine, so an entry may be an empty path;
// execute() counts that as failed.
std::vector<fs::path> FolderAccessOnboardingProcedure::userFolders() {
    std::vector<fs::path> folders;
    for (auto location : {QStandardPaths::DownloadLocation, QStandardPaths::DesktopLocation,
                          QStandardPaths::DocumentsLocation})
        folders.emplace_back(QStandardPaths::writableLocation(location).toStdString());
    return folders;
}

void FolderAccessOnboardingProcedure::execute() {
    std::vector<fs::path> failed;
    for (const auto& folder : directories_) {
        std::error_code error;
        // This constructor reports a refusal or a missing folder through `error` instead of
        // throwing, so one bad folder does not end the check of the others. Opening the listing is
        // the whole test; no entries are read.
        fs::directory_iterator listing(folder, error);
        if (error || folder.empty()) failed.push_back(folder);
    }
    // The output is set before finish(), so it is in place when the procedure counts as finished
    // and its follower takes the result.
    setOutput(std::move(failed));
    finish();
}

WelcomeOnboardingProvider::WelcomeOnboardingProvider() {
    title = L::onboardingWelcomeTitle();
    description = L::onboardingWelcomeDescription();
    image = QIcon(QString::fromLatin1(MainWindowController::iconPath));
}

// The base call stores the page that complete() needs. The step has its own button to go on, so
// the page's next button is removed.
void WelcomeOnboardingProvider::attach(OnboardingStepViewController& stepPage) {
    OnboardingStepProvider::attach(stepPage);
    stepPage.removeNextButton();
}

std::vector<QWidget*> WelcomeOnboardingProvider::makeSupplementaryViews() {
    auto* done = actionButton(L::onboardingWelcomeAction());
    // The button is the connection's context, so the connection ends with it. The bare `this`
    // holds because the page that owns the button also keeps the step alive.
    QObject::connect(done, &QPushButton::clicked, done, [this] { complete(); });
    return {done};
}

DiskAccessOnboardingProvider::DiskAccessOnboardingProvider(std::shared_ptr<platform::UserDefaults> defaults,
                                                           std::vector<fs::path> folders, AlertPresenter alert)
    : defaults_(std::move(defaults)), folders_(std::move(folders)), alert_(std::move(alert)) {
    title = L::onboardingDiskAccessTitle();
    description = L::onboardingDiskAccessDescription();
    image = homeFolderIcon();
    // A presenter passed in replaces the dialog. The default one reads `page` when the alert is
    // shown, since no page is attached yet during construction.
    if (!alert_)
        alert_ = [this](const std::string& heading, const std::string& message) {
            brenlow::dialogs::inform(page, QMessageBox::Information, q(heading), q(message));
        };
}

// The flag covers this run, even after a refusal; the stored setting lets a later run skip the
// step once all folders could be listed.
bool DiskAccessOnboardingProvider::fulfilled() const {
    return wasFulfilled || defaults_->value(SettingsKeys::fileAccessGranted);
}

std::vector<QWidget*> DiskAccessOnboardingProvider::makeSupplementaryViews() {
    // Kept as a guarded pointer because the page owns the button and may delete it before the step
    // goes away.
    grant_ = actionButton(L::onboardingDiskAccessAction());
    QObject::connect(grant_, &QPushButton::clicked, grant_, [this] { grantAccess(); });
    return {grant_.data()};
}

// Disables the button against a second press, then cancels earlier work in the queue, so a direct
// repeated call starts from a new check.
void DiskAccessOnboardingProvider::grantAccess() {
    if (grant_) grant_->setEnabled(false);
    queue_.cancelAll();
    auto check = std::make_shared<FolderAccessOnboardingProcedure>(folders_);
    // Weak, so a running check does not keep the step alive. It is empty unless a shared_ptr owns
    // the step, and the result would then be dropped.
    std::weak_ptr<DiskAccessOnboardingProvider> weak = weak_from_this();
    auto follow = thenProcedure<std::vector<fs::path>>(check, [weak](const std::vector<fs::path>& failed) {
        // The step is locked only inside the main-queue block, so its alert, setting and page are
        // touched on the GUI thread, and a step gone by then is left alone.
        platform::DispatchQueue::main().async([weak, failed] {
            if (auto self = weak.lock()) self->handleFailedFolders(failed);
        });
    });
    queue_.add(check);
    queue_.add(follow);
}

// Explains a refusal, stores the outcome, then completes in either case, so refused folders do not
// block the flow.
void DiskAccessOnboardingProvider::handleFailedFolders(const std::vector<fs::path>& failed) {
    if (!failed.empty()) {
        std::string names;
        for (const auto& folder : failed) {
            if (!names.empty()) names += ", ";
            // Shows only the last part of each path: /home/u/Downloads and /home/u/Desktop give
            // "Downloads, Desktop".
            const QString display = QDir(q(folder.string())).dirName();
            names += display.isEmpty() ? folder.filename().string() : display.toStdString();
        }
        alert_(L::onboardingDiskAccessWarningTitle(), L::onboardingDiskAccessWarningMessage(names));
    }
    try {
        // The real outcome: a refused folder leaves the flag off, so a later run can ask again.
        defaults_->set(SettingsKeys::fileAccessGranted, failed.empty());
    } catch (const std::exception&) {
        // Not stored; the step still completes for this run.
    }
    complete();
}

NewsletterOnboardingProvider::NewsletterOnboardingProvider(std::shared_ptr<platform::UserDefaults> defaults)
    : defaults_(std::move(defaults)) {
    title = L::onboardingWelcomeTitle();
    description = L::onboardingWelcomeDescription();
    animation = std::string(korvelanimation::fileName(KorvelAnimation::envelope));
}

// Either a completion in this run or the stored setting makes the flow pass over this step.
bool NewsletterOnboardingProvider::fulfilled() const {
    return wasFulfilled || defaults_->value(SettingsKeys::newsletterSetupCompleted);
}

void NewsletterOnboardingProvider::attach(OnboardingStepViewController& stepPage) {
    OnboardingStepProvider::attach(stepPage);
    stepPage.removeNextButton();
}

std::vector<QWidget*> NewsletterOnboardingProvider::makeSupplementaryViews() {
    auto* field = new QLineEdit;
    field->setPlaceholderText("Email");
    field->setMinimumWidth(160);
    auto* subscribe = actionButton("Subscribe");  // nothing is sent: there is no newsletter service
    auto* noThanks = new QPushButton("No thanks");
    noThanks->setFlat(true);
    // Of the three controls, only this one completes the step.
    QObject::connect(noThanks, &QPushButton::clicked, noThanks, [this] { complete(); });
    return {field, subscribe, noThanks};
}

FinishOnboardingProvider::FinishOnboardingProvider() {
    title = L::onboardingFinishedTitle();
    description = L::onboardingFinishedDescription();
    animation = std::string(korvelanimation::fileName(KorvelAnimation::checkStripes));
}

void FinishOnboardingProvider::attach(OnboardingStepViewController& stepPage) {
    OnboardingStepProvider::attach(stepPage);
    stepPage.removeNextButton();
}

std::vector<QWidget*> FinishOnboardingProvider::makeSupplementaryViews() {
    auto* done = actionButton(L::onboardingFinishedAction());
    // When no other step is pending, completing this one lets the next scan run through the whole
    // list and call the flow's completion.
    QObject::connect(done, &QPushButton::clicked, done, [this] { complete(); });
    return {done};
}

}  // namespace korvel
