#include "Korvel/Modules/Clean/CleanResultsProvider.hpp"

#include <QApplication>
#include <QTimer>


#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/OverlayPresentation.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"

namespace korvel {

namespace L = LocalizedString;

CleanResultsProvider::Environment CleanResultsProvider::programEnvironment() {
    return Environment::program(PrivilegedFileDeleteRequest::Reason::userConfirmedCleanup,
                                QString::fromStdString(L::cleanTitle()));
}

std::shared_ptr<CleanResultsProvider> CleanResultsProvider::make(std::shared_ptr<CleanScanner> scanner,
                                                                 Environment environment) {
    auto provider = std::make_shared<CleanResultsProvider>(scanner ? std::move(scanner) : CleanScanner::shared(),
                                                           std::move(environment));
    provider->setSelf(provider);
    return provider;
}

CleanResultsProvider::CleanResultsProvider(std::shared_ptr<CleanScanner> scanner, Environment environment)
    : DeletingResultsProvider(std::move(environment)), scanner_(std::move(scanner)) {
    title = QString::fromStdString(L::cleanTitle());
    identifier = "clean";
    filter = QString();
    searchEnabled = false;
}

std::shared_ptr<GroupedResultsState>& CleanResultsProvider::sharedState() {
    static std::shared_ptr<GroupedResultsState> state;
    return state;
}

void CleanResultsProvider::viewWillAppear() {
    showDeletionUnderWay();
    if (auto self = std::dynamic_pointer_cast<CleanResultsProvider>(this->self().lock())) scanner_->addListener(self);
    if (!scanner_->isRunning() && !sharedState()) scanner_->start();
}

void CleanResultsProvider::viewDidDisappear() { scanner_->removeListener(*this); }

void presentScanProgress(QWidget* controller, std::optional<std::string> status, double progress) {
    if (!controller) return;
    // The first report has no status yet and shows the radar; later ones the status under the progress.
    LoadingOverlayView::Model model{QString::fromStdString(L::cleanScanning()),
                                    status ? QString::fromStdString(*status) : QString(),
                                    status ? std::nullopt : std::optional(KorvelAnimationKind::radar), progress};
    presentOverlay(controller, DataSetupableViewModel::make<LoadingOverlayView>(scanProgressOverlay, model));
}

void CleanResultsProvider::scannerDidStart() {
    presentScanProgress(resultsViewController, {}, 0.0);
    // The groups' icons are drawn while the scan reads, once the page is on screen: the results then find them.
    QTimer::singleShot(0, qApp, [] {
        for (const auto group : cleanClaimOrder()) groupIcon(group);
    });
}

void CleanResultsProvider::scannerDidUpdate(const std::string& status, double progress) {
    presentScanProgress(resultsViewController, status, progress);
}

GroupedNodeList CleanResultsProvider::makeGroups(const CleanScanGroups& groups) {
    GroupedNodeList made;
    for (const auto& [category, items] : groups)
        made.push_back(CleanScanResultGroup::make(category, std::vector<CleanScanItemPtr>(items.begin(), items.end())));
    sortBySize(made);
    return made;
}

void CleanResultsProvider::scannerDidFinish() {
    auto state = std::make_shared<GroupedResultsState>(makeGroups(scanner_->groups()));
    // Row 0 of the group list is the search row: the first group is row 1.
    if (!state->groups.empty()) state->highlightedGroupIndex = 1;
    sharedState() = state;
    scanner_->reset();
    if (!resultsViewController) return;
    // The overlay's fade-out starts on the clock now, at the scan's end; the list is reloaded beneath it in the
    // same turn, so its cost runs inside the fade and the fade's first frame already shows the rows under it.
    if (presentedOverlay(resultsViewController)) dismissOverlay(resultsViewController);
    resultsViewController->reload(true);
}

GroupedNodeList CleanResultsProvider::chosenEntries() {
    return resultsViewController ? resultsViewController->selectedTopItems() : GroupedNodeList{};
}

GroupedNodeList CleanResultsProvider::allGroups() {
    const auto state = sharedState();
    return state ? state->allGroups : GroupedNodeList{};
}

bool CleanResultsProvider::isFileEntry(const GroupedNodePtr& node) const {
    return dynamic_cast<CleanScanResultItem*>(node.get()) != nullptr;
}

std::string CleanResultsProvider::openName(const GroupedNodePtr& node) const {
    auto* entry = dynamic_cast<CleanScanResultItem*>(node.get());
    return entry ? std::string(entry->file()->name()) : std::string();
}

}  // namespace korvel
