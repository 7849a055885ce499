/*
 * Hosts the shared feedback screen inside a page widget and fits it to the application. The
 * constructor first installs the process-wide texts and settings, then creates the screen with
 * colours for the current appearance and swaps those colours when the appearance changes. Each
 * show event ties the screen's glow to the nearest aurora background among the page's ancestors
 * and records the screen view. The background found last is remembered, so the glow is relinked
 * only when the page turns up under a different one.
 */
#include "Korvel/Modules/Feedback/AppFeedbackView.hpp"

#include <QDesktopServices>
#include <QPointer>
#include <QVBoxLayout>

#include "BrenlowAnalytics/Analytics.hpp"
#include "BrenlowProduct/AuroraView/AuroraView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackGlow.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTexts.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackView.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/New/SharedViews/AuroraBackground.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {

/// The community page behind the screen's "Discord" button; empty until the product has one, so the button
/// stays hidden.
constexpr const char* communityAddress = "";

// Plain entries are looked up once, when this runs, and stay as they were then. Entries that
// depend on a count or a product name are stored as functions and look their text up at each call.
brenlow::FeedbackTexts tableTexts() {
    brenlow::FeedbackTexts t;
    t.windowTitle = L::feedbackWindowTitle();
    t.filter = L::feedbackFilter();
    t.discord = L::feedbackDiscord();
    t.submit = L::feedbackSubmit();
    t.noTopicsFound = L::feedbackNoTopicsFound();
    t.notSetUp = L::feedbackNotSetUp();
    t.heading = [](const std::string& product) { return L::feedbackHeading(product); };
    t.headingDescription = L::feedbackHeadingDescription();
    t.defaultProductName = L::feedbackDefaultProductName();
    t.featureRequests = L::feedbackFeatureRequests();
    t.refresh = L::feedbackRefresh();
    t.voteCount = [](std::int64_t n) { return L::feedbackVoteCount(n); };
    // Chooses between two forms only: 1 takes the singular text, while 0, 2 and 21 all take the
    // other one.
    t.requestCount = [](std::int64_t n) {
        return n == 1 ? L::feedbackRequestCountOne(n) : L::feedbackRequestCountOther(n);
    };
    t.noRequestsYet = L::feedbackNoRequestsYet();
    t.shareYourThoughts = L::feedbackShareYourThoughts();
    t.localTopicNote = L::feedbackLocalTopicNote();
    t.vote = L::feedbackVote();
    t.sendComment = L::feedbackSendComment();
    t.close = L::feedbackClose();
    t.submitFeedback = L::feedbackSubmitFeedback();
    t.type = L::feedbackType();
    t.title = L::feedbackTitle();
    t.titlePlaceholderBug = L::feedbackTitlePlaceholderBug();
    t.titlePlaceholderIdea = L::feedbackTitlePlaceholderIdea();
    t.description = L::feedbackDescription();
    t.email = L::feedbackEmail();
    t.optional = L::feedbackOptional();
    t.cancel = L::feedbackCancel();
    t.collectingLogs = L::feedbackCollectingLogs();
    t.attachFiles = L::feedbackAttachFiles();
    t.add = L::feedbackAdd();
    t.remove = L::feedbackRemove();
    t.automaticRow = L::feedbackAutomaticRow();
    t.automatic = L::feedbackAutomatic();
    t.attachmentsNote = L::feedbackAttachmentsNote();
    t.maximumFilesReached = [](std::int64_t n) { return L::feedbackMaximumFiles(n); };
    t.ok = L::feedbackOk();
    return t;
}

}  // namespace

// The work sits in the initialiser of a function-local static, so the first call does it and later
// calls change nothing. That lets every page constructor call this freely.
void installFeedbackScreenSettings() {
    static const bool installed = [] {
        brenlow::FeedbackTexts::setShared(tableTexts());
        brenlow::FeedbackScreenSettings settings;
        settings.productName = "Korvel";
        settings.communityAddress = communityAddress;
        settings.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
        brenlow::FeedbackScreenSettings::setShared(std::move(settings));
        return true;
    }();
    (void)installed;
}

// The flag picks both the list and the appearance in which the system colours are resolved, so the
// result does not depend on the appearance in force at the time of the call.
std::vector<QColor> AppFeedbackView::colors(bool dark) {
    using platform::SystemColor;
    const platform::Appearance appearance = dark ? platform::Appearance::darkAppearance() : platform::Appearance::light();
    auto c = [&](SystemColor color) { return platform::systemcolor::resolve(color, appearance); };
    if (dark) return {c(SystemColor::systemBlue), c(SystemColor::systemPurple), c(SystemColor::systemPink),
                      c(SystemColor::systemTeal)};
    return {c(SystemColor::systemBlue), c(SystemColor::systemTeal)};
}

// The settings go in before the feedback view is constructed, so that it finds them in place. The
// view is a child of this widget, which therefore owns it.
AppFeedbackView::AppFeedbackView(QWidget* parent) : QWidget(parent) {
    installFeedbackScreenSettings();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new brenlow::FeedbackView(colors(platform::Appearance::current().dark), 0, this);
    layout->addWidget(view_);
    platform::onAppearanceChange(this, [this](const platform::Appearance& appearance) {
        view_->setColors(colors(appearance.dark));
    });
}

// The glow is linked here and not in the constructor because the page can be created without a
// parent, and its ancestors are known only once it has been placed in a window.
void AppFeedbackView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layGlowOverBackground();
    brenlow::Analytics::trackScreen("feedback");
}

void AppFeedbackView::layGlowOverBackground() {
    // With no glow the function leaves before touching background_, so the next show event tries
    // again.
    brenlow::AuroraView* glow = view_->glow() ? view_->glow()->aurora() : nullptr;
    if (!glow) return;
    AuroraBackgroundView* background = nullptr;
    for (QWidget* above = parentWidget(); above && !background; above = above->parentWidget())
        background = dynamic_cast<AuroraBackgroundView*>(above);
    // Also taken on a first show with no background above, since background_ starts as null.
    if (background == background_) return;
    background_ = background;
    // The glow is laid straight over the window's background as the window is written, in one pass over its
    // pixels: the background is not copied into the window under it first. Only over an opaque background,
    // whose picture holds all that lies beneath.
    if (!background || !background->drawsBaseColor()) return glow->setBeneath({});
    // The QPointer becomes null when the background widget is destroyed; the glow then gets an
    // empty result instead of a call through a dead pointer.
    glow->setBeneath([background = QPointer<AuroraBackgroundView>(background), glow] {
        return background ? background->beneath(*glow) : platform::KeptLayerPicture::Beneath{};
    });
}

QWidget* makeFeedbackPage() { return new AppFeedbackView; }

}  // namespace korvel
