/*
 * Builds the cleaner's entry page and keeps its buttons in step with the last scan and the
 * daemon's approval. The factory fills in texts, pictures and background and subscribes to daemon
 * statuses, which move to the main queue before they touch the provider. A connection that follows
 * a wait for approval has the page set its buttons up again, and actions derives them afresh from
 * CleanResultsProvider::sharedState. Queued callbacks hold the provider weakly, so one that runs
 * too late finds no provider and stops.
 */
#include "Korvel/Modules/Clean/CleanIntroProvider.hpp"

#include <QMimeDatabase>
#include <QPainter>
#include <QTimer>

#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/VisualizationViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Clean/CleanResultsProvider.hpp"
#include "Korvel/New/Router.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {

QImage featureImage(const QIcon& icon) { return icon.pixmap(48, 48).toImage(); }

}  // namespace

std::shared_ptr<CleanIntroProvider> CleanIntroProvider::make(std::function<void()> openResults,
                                                             std::optional<platform::Publisher<DaemonStatus>> daemon) {
    auto provider = std::make_shared<CleanIntroProvider>();
    // The button and approval callbacks get their weak pointer from here, so a provider built
    // without make would have buttons that open nothing. It is weak because a shared pointer to
    // itself would keep the provider alive for ever.
    provider->self_ = provider;
    std::weak_ptr<CleanIntroProvider> weak = provider;
    // Statuses come on the daemon manager's threads; the provider reads them on the GUI thread.
    provider->daemonSubscription_ = (daemon ? *daemon : pages::daemonStatus()).sink([weak](const DaemonStatus& status) {
        // The status travels by value and the provider is looked up only when the block runs, so
        // one destroyed in between is skipped.
        platform::DispatchQueue::main().async([weak, status] {
            if (auto self = weak.lock()) self->daemonStatusChanged(status);
        });
    });
    provider->openResults_ = openResults ? std::move(openResults) : [] {
        Router::shared().push(SubRoute{SubRoute::Kind::cleanResults, {}});
    };
    provider->title = QString::fromStdString(L::cleanTitle());
    provider->description = QString::fromStdString(L::cleanDescription());
    const QColor accent = platform::systemcolor::resolve(platform::SystemColor::controlAccent);
    const auto diskImage = QMimeDatabase().mimeTypeForName("application/x-cd-image");
    // The type's own theme icon is tried first, then its generic one. With neither in the theme
    // the icon is null and a drawn symbol takes its place below.
    QIcon imageIcon = QIcon::fromTheme(diskImage.iconName(), QIcon::fromTheme(diskImage.genericIconName()));
    const QImage first = imageIcon.isNull() ? platform::SymbolImage::image("externaldrive", {48, 48}, accent, 2)
                                            : featureImage(imageIcon);
    provider->features = {
        {QString::fromStdString(L::cleanRecycleTitle()), first, QString::fromStdString(L::cleanRecycleDescription())},
        {QString::fromStdString(L::cleanSystemTitle()), platform::SymbolImage::image("gearshape.fill", {48, 48}, accent, 2),
         QString::fromStdString(L::cleanSystemDescription())},
    };
    auto visualization = std::make_shared<VisualizationViewController>();
    visualization->setVisualization(VisualizationViewController::Visualization::prism);
    provider->backgroundViewController = visualization;
    // The cleaner's own symbol, drawn large in the accent colour; its picture is kept, as the visual's frames
    // repaint it where they pass under it.
    provider->artworkView = std::make_shared<IntroArtworkView>(IntroArtworkView::Kind::asset, QStringLiteral("clean"),
                                                               QString::fromStdString(L::cleanTitle()));
    return provider;
}

void CleanIntroProvider::daemonStatusChanged(DaemonStatus status) {
    // A daemon let run after the user's approval may not answer at once (waiting, unavailable for a moment, then
    // connected): its approval has arrived whenever it connects after a wait for one.
    if (status == DaemonStatus::requiresApproval) awaitingApproval_ = true;
    // Must be worked out before the flag is cleared on the next line, or it would always be false.
    // Approval required, then connected gives true once; a second connected in a row gives false,
    // as the flag is already down.
    const bool approved = awaitingApproval_ && status == DaemonStatus::connected;
    if (status == DaemonStatus::connected) awaitingApproval_ = false;
    daemonStatus_ = status;
    if (approved) gotFullDiskAccess();
}

void CleanIntroProvider::gotFullDiskAccess() {
    std::weak_ptr<CleanIntroProvider> weak = self_;
    platform::DispatchQueue::main().async([weak] {
        auto self = weak.lock();
        if (self && self->introViewController) self->introViewController->updateActions();
    });
}

void CleanIntroProvider::startMainActorTask(const std::weak_ptr<CleanIntroProvider>& provider, std::function<void()> work) {
    auto self = provider.lock();
    if (!self || !self->introViewController) return;
    // The page is the timer's context object, so Qt drops the work if the page is destroyed before
    // the next turn.
    QTimer::singleShot(0, self->introViewController.data(), std::move(work));
}

std::vector<IntroProvider::Action> CleanIntroProvider::actions() const {
    std::weak_ptr<CleanIntroProvider> weak = self_;
    auto open = [weak] {
        auto self = weak.lock();
        if (!self) return;
        // A copy, so the queued work owns its function and does not reach back into the provider
        // when it runs.
        auto work = self->openResults_;
        startMainActorTask(weak, work);
    };
    const auto& state = CleanResultsProvider::sharedState();
    // Without results the one button only opens the results page, which starts the scan itself as
    // it appears.
    if (!state) return {{QString::fromStdString(L::optimizerViewItems()), KorvelButtonView::Style::primary, open}};
    // Adds up the nodes below every group: 3 and 4 descendants give 7, and exactly 1 picks the
    // singular text. A scan that found nothing still leaves a state, so it is shown with a count
    // of 0 and both buttons.
    std::int64_t count = 0;
    for (const auto& group : state->groups) count += static_cast<std::int64_t>(group->descendants().size());
    return {
        {QString::fromStdString(L::cleanNewScan()), KorvelButtonView::Style::standard,
         [open] {
             // Cleared before the page opens: the results page starts a scan only when there is no
             // shared state, and would otherwise show the old results again.
             CleanResultsProvider::sharedState().reset();
             open();
         }},
        {QString::fromStdString(count == 1 ? L::cleanViewItemsOne() : L::cleanViewItems(count)),
         KorvelButtonView::Style::primary, open},
    };
}

QWidget* makeCleanIntroPage() {
    auto* page = new IntroViewController;
    page->setAccessibleName(QString::fromStdString(L::cleanTitle()));
    page->setIntroProvider(CleanIntroProvider::make());
    return page;
}

QWidget* makeCleanResultsPage(const SubRoute&) {
    auto* browser = new GroupedResultsViewController;
    browser->setAccessibleName(QString::fromStdString(L::cleanTitle()));
    // Each page gets a new provider, yet earlier results reappear, because they live in the static
    // shared state and not in the provider.
    browser->setResultsProvider(CleanResultsProvider::make());
    return browser;
}

}  // namespace korvel
