/*
 * Connects the grouped-results browser to the application scanner and to the deletion code in the
 * base class. When the page appears it registers as a scan listener, and scanner callbacks then
 * drive the progress display until the finished scan is turned into a result tree. That tree lives
 * in one process-wide slot, which the search, the deletion hooks and the intro page all read. A
 * null slot means there is no result yet, so the readers here check for it first.
 */
#include "Korvel/Modules/Uninstall/Pages/UninstallerResultsProvider.hpp"

#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/OverlayPresentation.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Clean/CleanResultsProvider.hpp"

namespace korvel {

namespace L = LocalizedString;

UninstallerResultsProvider::Environment UninstallerResultsProvider::programEnvironment() {
    return Environment::program(PrivilegedFileDeleteRequest::Reason::applicationUninstall,
                                QString::fromStdString(L::uninstallerTitle()));
}

std::shared_ptr<UninstallerResultsProvider> UninstallerResultsProvider::make(std::shared_ptr<ApplicationScanner> scanner,
                                                                             Environment environment) {
    auto provider = std::make_shared<UninstallerResultsProvider>(
        scanner ? std::move(scanner) : ApplicationScanner::shared(), std::move(environment));
    // viewWillAppear() locks this self reference to register the provider as a listener; without
    // it the cast there yields null and no scan callbacks are requested.
    provider->setSelf(provider);
    return provider;
}

UninstallerResultsProvider::UninstallerResultsProvider(std::shared_ptr<ApplicationScanner> scanner, Environment environment)
    : DeletingResultsProvider(std::move(environment)), scanner_(std::move(scanner)) {
    title = QString::fromStdString(L::uninstallerTitle());
    // listenerIdentifier() dereferences this value, so it has to be set before the provider is
    // handed to the scanner.
    identifier = "uninstaller";
    filter = QString();
    searchEnabled = true;
    noSelectionTitle = QString::fromStdString(L::uninstallerNoApplicationSelected());
    noSelectionDescription = QString::fromStdString(L::uninstallerNoApplicationSelectedDescription());
}

// Returned by reference so that callers can replace or reset the slot itself, as the intro page
// does for a new scan.
std::shared_ptr<GroupedResultsState>& UninstallerResultsProvider::sharedState() {
    static std::shared_ptr<GroupedResultsState> state;
    return state;
}

void UninstallerResultsProvider::viewWillAppear() {
    showDeletionUnderWay();
    if (auto self = std::dynamic_pointer_cast<UninstallerResultsProvider>(this->self().lock()))
        scanner_->addListener(self);
    // Registration comes first so that the provider is already listening when the scan starts. A
    // scan that found no applications still leaves a non-null state, so coming back to the page
    // does not start another.
    if (!scanner_->isRunning() && !sharedState()) scanner_->start();
}

void UninstallerResultsProvider::viewDidDisappear() { scanner_->removeListener(*this); }

void UninstallerResultsProvider::scannerDidStart() { presentScanProgress(resultsViewController, {}, 0.0); }

void UninstallerResultsProvider::scannerDidUpdate(const std::string& status, double progress) {
    presentScanProgress(resultsViewController, status, progress);
}

void UninstallerResultsProvider::scannerDidFinish() {
    auto state = std::make_shared<GroupedResultsState>(makeApplicationGroups(scanner_->applications()));
    // Row 0 of the group list is the search row: the first application is row 1.
    if (!state->groups.empty()) state->highlightedGroupIndex = 1;
    // The search field keeps its text: the new list is narrowed by it as the old one was.
    if (!filter.isEmpty()) state->applyTitleFilter(filter);
    // Stored ahead of the controller check, so the result is kept even if there is no controller
    // to reload.
    sharedState() = state;
    scanner_->reset();
    if (!resultsViewController) return;
    resultsViewController->reload(true);
    if (presentedOverlay(resultsViewController)) dismissOverlay(resultsViewController);
}

// Text typed before a result exists is not lost: scannerDidFinish() applies the filter to the new
// state.
void UninstallerResultsProvider::filterDidChange() {
    auto state = sharedState();
    if (!state) return;
    state->applyTitleFilter(filter);
    if (resultsViewController) resultsViewController->reload(true);
}

GroupedNodeList UninstallerResultsProvider::selectedFiles(const GroupedResultsState& state) {
    GroupedNodeList files;
    // Walks allGroups rather than the filtered groups; the cast then keeps file entries only, so
    // application and category nodes never enter the list.
    for (const auto& node : concatenatedItems(state.allGroups, true, false, false))
        if (std::dynamic_pointer_cast<ApplicationResultResourceItem>(node)) files.push_back(node);
    return files;
}

GroupedNodeList UninstallerResultsProvider::chosenEntries() {
    const auto state = sharedState();
    return state ? selectedFiles(*state) : GroupedNodeList{};
}

GroupedNodeList UninstallerResultsProvider::allGroups() {
    const auto state = sharedState();
    return state ? state->allGroups : GroupedNodeList{};
}

bool UninstallerResultsProvider::isFileEntry(const GroupedNodePtr& node) const {
    // A null node gives false, since casting a null pointer yields null.
    return dynamic_cast<ApplicationResultResourceItem*>(node.get()) != nullptr;
}

QString UninstallerResultsProvider::failureTitle() const {
    return QString::fromStdString(L::uninstallerDeleteErrorTitle());
}

QString UninstallerResultsProvider::failureMessage(const std::string& description) const {
    return QString::fromStdString(description);
}

QString UninstallerResultsProvider::successMessage(std::size_t) const {
    return QString::fromStdString(L::uninstallerItemsDeleted());
}

}  // namespace korvel
