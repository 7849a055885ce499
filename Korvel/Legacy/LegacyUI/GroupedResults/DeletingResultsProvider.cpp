#include "Korvel/Legacy/LegacyUI/GroupedResults/DeletingResultsProvider.hpp"

#include <map>
#include <set>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMessageBox>
#include <QUrl>

#include "BrenlowCore/Controls/Dialogs.hpp"
#include "BrenlowCore/Screens/ScreenFacts.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsText.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/OverlayPresentation.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "KorvelKit/Daemon/DaemonClient.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

namespace L = LocalizedString;

DeletingResultsProvider::Environment DeletingResultsProvider::Environment::program(
    PrivilegedFileDeleteRequest::Reason reason, QString confirmTitle) {
    Environment environment;
    environment.confirm = [confirmTitle](QWidget* parent, int count, std::function<void(bool)> answer) {
        const bool one = count == 1;
        brenlow::dialogs::askDestructive(
            parent, confirmTitle,
            QString::fromStdString(one ? L::generalConfirmDeleteItemsTitleOne() : L::generalConfirmDeleteItemsTitle(count)),
            QString::fromStdString(L::generalActionIrreversible()),
            QString::fromStdString(one ? L::generalDeleteItemsOne() : L::generalDeleteItems(count)),
            QString::fromStdString(L::generalCancel()), std::move(answer));
    };
    environment.alert = [](QWidget* parent, const QString& title, const QString& message,
                           std::function<void()> dismissed) {
        // The title is the box's own first line too: a window manager may cut a title bar's text.
        brenlow::dialogs::inform(parent, {QMessageBox::Warning, title, message, title}, {}, std::move(dismissed));
    };
    environment.background = [](std::function<void()> work) {
        static auto* queue = new platform::DispatchQueue("org.brenlow.Korvel.resultDeletion");
        queue->async(std::move(work));
    };
    environment.deleteFiles = [reason](const std::vector<std::string>& paths) {
        const auto client = DaemonClient::shared();
        if (!client) throw std::runtime_error("The helper is not connected.");
        return client->deleteFilesWithOutcomes(paths, reason);
    };
    environment.reveal = [](const QString& path) { brenlow::revealInFileViewer(path); };
    environment.open = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return environment;
}

DeletingResultsProvider::DeletingResultsProvider(Environment environment) : environment_(std::move(environment)) {}

std::string DeletingResultsProvider::openName(const GroupedNodePtr& node) const {
    auto* item = dynamic_cast<GroupedResultsItem*>(node.get());
    return item ? item->name() : std::string();
}

QString DeletingResultsProvider::failureTitle() const { return QString::fromStdString(L::cleanDeleteFailTitle()); }

QString DeletingResultsProvider::failureMessage(const std::string& description) const {
    return QString::fromStdString(L::agentUninstallErrorReturned(description));
}

QString DeletingResultsProvider::successMessage(std::size_t deleted) const {
    return QString::fromStdString(deleted == 1 ? L::cleanDeleteSuccessOne()
                                               : L::cleanDeleteSuccess(static_cast<std::int64_t>(deleted)));
}

std::optional<LoginItemDeleteViewModel> DeletingResultsProvider::deleteViewModel() {
    const GroupedNodeList chosen = chosenEntries();
    // Each path counts once, and nothing inside another chosen entry, so no size is counted twice.
    const auto paths = ResultDeletion::deletionPaths(chosen);
    const std::set<std::string> counted(paths.begin(), paths.end());
    std::set<std::string> seen;
    std::uint64_t total = 0;
    LoginItemDeleteViewModel model;
    for (const auto& node : chosen) {
        auto* item = dynamic_cast<GroupedResultsItem*>(node.get());
        if (!item) continue;
        if (isFileEntry(node) && (!counted.count(item->path()) || !seen.insert(item->path()).second)) continue;
        total = saturatingAdd(total, node->size());
        if (auto icon = item->icon()) model.icons.push_back(*icon);
    }
    model.title = QString::fromStdString(L::generalSizeSelected(resultSizeText(total).toStdString()));
    return model;
}

std::optional<GroupedResultsMenu> DeletingResultsProvider::entryMenuItems(const GroupedNodePtr& node) {
    if (!node || !isFileEntry(node)) return std::nullopt;
    selectedItem_ = node;
    std::weak_ptr<DeletingResultsProvider> weak = self_;
    auto run = [weak](void (DeletingResultsProvider::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    GroupedResultsMenu menu;
    menu.push_back({QString::fromStdString(L::generalActionShowInFinder()) + "\tCtrl+Shift+F", {}, true, false,
                    run(&DeletingResultsProvider::showInFinderPress)});
    menu.push_back({{}, {}, true, true, {}});
    menu.push_back({QString::fromStdString(L::generalActionOpenItem(openName(node))) + "\tCtrl+Shift+O", {}, true,
                    false, run(&DeletingResultsProvider::openPress)});
    menu.push_back({QString::fromStdString(L::generalActionPreview()) + "\tSpace", {}, true, false,
                    run(&DeletingResultsProvider::previewPress)});
    const auto& select = node->selectionState() == 1 ? L::generalActionDeselect() : L::generalActionSelect();
    menu.push_back({QString::fromStdString(select) + "\tCtrl+Return", {}, true, false,
                    run(&DeletingResultsProvider::selectPress)});
    return menu;
}

void DeletingResultsProvider::keyDown(QKeyEvent* event, const GroupedNodePtr& node) {
    void (DeletingResultsProvider::*action)() = nullptr;
    switch (groupedResultShortcut(event)) {
    case GroupedResultShortcut::select: action = &DeletingResultsProvider::selectPress; break;
    case GroupedResultShortcut::reveal: action = &DeletingResultsProvider::showInFinderPress; break;
    case GroupedResultShortcut::open: action = &DeletingResultsProvider::openPress; break;
    case GroupedResultShortcut::none: return;
    }
    selectedItem_ = node && isFileEntry(node) ? node : nullptr;
    (this->*action)();
}

void DeletingResultsProvider::selectPress() {
    if (!selectedItem_ || !resultsViewController) return;
    resultsViewController->setSelection(selectedItem_, selectedItem_->selectionState() != 1);
}

void DeletingResultsProvider::openPress() {
    auto* item = dynamic_cast<GroupedResultsItem*>(selectedItem_.get());
    if (item && environment_.open) environment_.open(QString::fromStdString(item->path()));
}

void DeletingResultsProvider::showInFinderPress() {
    auto* item = dynamic_cast<GroupedResultsItem*>(selectedItem_.get());
    if (item && environment_.reveal) environment_.reveal(QString::fromStdString(item->path()));
}

void DeletingResultsProvider::previewPress() {
    if (resultsViewController) resultsViewController->togglePreview();
}

namespace {

// A deletion under way: how many paths, how many answered so far, and the provider of the page that asked, kept
// until the answer has come so that the answer reaches the tool's stored results when no page shows them.
struct DeletionUnderWay {
    std::size_t total = 0;
    std::size_t answered = 0;
    std::shared_ptr<DeletingResultsProvider> asker;
};

// One deletion at a time for each tool (by its pages' identifier), whichever of its pages started it: a page left
// and opened again while it runs is a new page, and must neither send the paths again nor lose the answer.
// Never destroyed: a deletion still under way as the program ends keeps its provider past the application.
std::map<std::string, DeletionUnderWay>& deletionsUnderWay() {
    static auto* deletions = new std::map<std::string, DeletionUnderWay>;
    return *deletions;
}

// The provider of each tool's page made last: the one that shows a deletion's progress and takes its answer.
std::map<std::string, std::weak_ptr<DeletingResultsProvider>>& currentProviders() {
    static std::map<std::string, std::weak_ptr<DeletingResultsProvider>> providers;
    return providers;
}

std::shared_ptr<DeletingResultsProvider> currentProvider(const std::string& tool) {
    const auto found = currentProviders().find(tool);
    return found == currentProviders().end() ? nullptr : found->second.lock();
}

// Work for the GUI thread, whichever page is shown then (or none).
void onMainThread(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

}  // namespace

void DeletingResultsProvider::setSelf(std::weak_ptr<DeletingResultsProvider> self) {
    self_ = std::move(self);
    currentProviders()[tool()] = self_;
}

std::string DeletingResultsProvider::tool() const { return identifier.value_or(std::string()); }

bool DeletingResultsProvider::isDeleting() const { return confirming_ || deletionsUnderWay().contains(tool()); }

void DeletingResultsProvider::showDeletionUnderWay() {
    const auto found = deletionsUnderWay().find(tool());
    if (found == deletionsUnderWay().end()) return;
    setDeleting(true);
    showDeletionProgress(found->second.total, found->second.answered);
}

void DeletingResultsProvider::deleteAction() {
    // One deletion at a time: a second press, also one while the confirmation is up or on the page opened again,
    // sends nothing.
    if (!resultsViewController || isDeleting()) return;
    const auto paths = ResultDeletion::deletionPaths(chosenEntries());
    if (paths.empty()) return;
    const int count = static_cast<int>(paths.size());
    QPointer<GroupedResultsViewController> browser = resultsViewController;
    window_ = browser->window();
    // The control that asked gets the focus back once the question has closed.
    QPointer<QWidget> asker = window_->focusWidget();
    std::weak_ptr<DeletingResultsProvider> weak = self_;
    const std::string tool = this->tool();
    // The question is this page's (it goes with it); once answered yes the deletion is the tool's. The page is busy
    // only then: while the question is open nothing is being deleted.
    confirming_ = true;
    environment_.confirm(browser, count, [weak, browser, asker, paths, tool](bool confirmed) {
        auto self = weak.lock();
        if (self) self->confirming_ = false;
        if (!confirmed || !self || !browser) {
            if (browser) browser->returnFocus(asker);
            return;
        }
        deletionsUnderWay()[tool] = {paths.size(), 0, self};
        self->setDeleting(true);
        browser->returnFocus(asker);
        self->showDeletionProgress(paths.size(), 0);
        auto deleter = self->environment_.deleteFiles;
        self->environment_.background([paths, deleter, tool] {
            std::exception_ptr error;
            const auto outcomes = ResultDeletion::deleteInBatches(
                paths, deleter, error, [tool, total = paths.size()](std::size_t answered) {
                    if (answered >= total) return;  // the last answer ends the deletion instead
                    onMainThread([tool, total, answered] {
                        const auto found = deletionsUnderWay().find(tool);
                        if (found == deletionsUnderWay().end()) return;
                        found->second.answered = answered;
                        if (auto provider = currentProvider(tool)) provider->showDeletionProgress(total, answered);
                    });
                });
            onMainThread([tool, paths, outcomes, error] {
                // The page that asked may be gone: its provider, kept till now, takes the answer to the stored
                // results, unless a page of the tool made since shows them.
                std::shared_ptr<DeletingResultsProvider> asker;
                if (const auto found = deletionsUnderWay().find(tool); found != deletionsUnderWay().end()) {
                    asker = std::move(found->second.asker);
                    deletionsUnderWay().erase(found);
                }
                if (auto provider = currentProvider(tool)) provider->finishDeletion(paths, outcomes, error);
            });
        });
    });
}

void DeletingResultsProvider::setDeleting(bool deleting) {
    if (!resultsViewController) return;
    resultsViewController->setDeleting(deleting);
    if (!deleting) dismissOverlay(resultsViewController, deletionProgressOverlay);
}

void DeletingResultsProvider::showDeletionProgress(std::size_t total, std::size_t answered) {
    if (!resultsViewController) return;
    const auto count = static_cast<std::int64_t>(total);
    // One request is answered at once: its progress is unknown until then. More show how many were answered.
    std::optional<double> fraction;
    if (total > ResultDeletion::kBatchLimit) fraction = static_cast<double>(answered) / static_cast<double>(total);
    const LoadingOverlayView::Model model{QString::fromStdString(L::generalDeleting()),
                                          QString::fromStdString(count == 1 ? L::groupedItemsOne() : L::groupedItems(count)),
                                          answered == 0 ? std::optional(KorvelAnimationKind::rippleLoading) : std::nullopt,
                                          fraction};
    presentOverlay(resultsViewController, DataSetupableViewModel::make<LoadingOverlayView>(deletionProgressOverlay, model));
}

void DeletingResultsProvider::finishDeletion(const std::vector<std::string>& paths,
                                             const std::vector<ResultDeletion::Outcome>& outcomes,
                                             std::exception_ptr error) {
    setDeleting(false);
    const ResultDeletion::Summary summary = ResultDeletion::summarise(paths, outcomes);
    std::optional<std::pair<QString, QString>> alert;
    if (error) {
        std::string description = "Unknown error";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& thrown) {
            brenlow::AppLogger::logError(thrown, brenlow::AppLogger::Location(__FILE__, "deleteAction()", __LINE__));
            description = thrown.what();
        } catch (...) {
        }
        alert.emplace(failureTitle(), failureMessage(description));
    } else if (summary.refused > 0) {
        alert.emplace(QString::fromStdString(L::cleanDeleteFailTitle()),
                      QString::fromStdString(ResultDeletion::refusalMessage(summary)));
    }
    if (!alert) {
        removeDeleted(summary);
        return;
    }
    if (!resultsViewController) {
        // No page shows the results: they change at once, and the alert says what stayed over the window.
        removeDeleted(summary);
        environment_.alert(window_, alert->first, alert->second, {});
        return;
    }
    // The alert first; the list changes once it has been dismissed.
    std::weak_ptr<DeletingResultsProvider> weak = self_;
    environment_.alert(resultsViewController, alert->first, alert->second, [weak, summary] {
        if (auto self = weak.lock()) self->removeDeleted(summary);
    });
}

void DeletingResultsProvider::removeDeleted(const ResultDeletion::Summary& summary) {
    if (summary.leaving.empty()) return;
    // A path that left leaves every group that lists it, and so does everything listed inside it: in the tool's
    // stored results, whether a page shows them or not.
    const GroupedNodeList leaving = ResultDeletion::entriesAt(allGroups(), summary.leaving);
    if (!resultsViewController) {
        if (const auto results = state()) removeFromState(*results, leaving);
        return;
    }
    resultsViewController->removeItems(leaving);
    if (summary.deleted == 0) return;
    MessageOverlayView::Model message;
    message.animation = KorvelAnimationKind::success;
    message.message = successMessage(summary.deleted);
    showMessageOverlay(resultsViewController, message, environment_.overlayScheduler);
}

}  // namespace korvel
