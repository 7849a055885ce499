#include "Korvel/Modules/Uninstall/Pages/UninstallerResultsProvider.hpp"

#include <algorithm>
#include <set>

#include <QDesktopServices>
#include <QKeyEvent>
#include <QPushButton>
#include <QUrl>

#include "BrenlowCore/Controls/Dialogs.hpp"
#include "BrenlowCore/Screens/ScreenFacts.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsText.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/OverlayPresentation.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Clean/CleanResultsProvider.hpp"
#include "KorvelKit/Daemon/DaemonClient.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

namespace L = LocalizedString;

UninstallerResultsProvider::Environment UninstallerResultsProvider::Environment::program() {
    // The cleaner's message boxes, queue, file manager and default applications; the uninstaller's own reason.
    const auto cleaner = CleanResultsProvider::Environment::program();
    Environment environment;
    environment.confirm = [](QWidget* parent, int count, std::function<void(bool)> answer) {
        brenlow::dialogs::askDestructive(parent, QString::fromStdString(L::uninstallerTitle()),
                                         QString::fromStdString(L::generalConfirmDeleteItemsTitle(count)),
                                         QString::fromStdString(L::generalActionIrreversible()),
                                         QString::fromStdString(L::generalDeleteItems(count)),
                                         QString::fromStdString(L::generalCancel()), std::move(answer));
    };
    environment.alert = cleaner.alert;
    environment.background = cleaner.background;
    environment.deleteFiles = [](const std::vector<std::string>& paths) {
        const auto client = DaemonClient::shared();
        if (!client) throw std::runtime_error("The helper is not connected.");
        return client->deleteFiles(paths, PrivilegedFileDeleteRequest::Reason::applicationUninstall);
    };
    environment.reveal = cleaner.reveal;
    environment.open = cleaner.open;
    return environment;
}

std::shared_ptr<UninstallerResultsProvider> UninstallerResultsProvider::make(std::shared_ptr<ApplicationScanner> scanner,
                                                                             Environment environment) {
    auto provider = std::make_shared<UninstallerResultsProvider>(
        scanner ? std::move(scanner) : ApplicationScanner::shared(), std::move(environment));
    provider->self_ = provider;
    return provider;
}

UninstallerResultsProvider::UninstallerResultsProvider(std::shared_ptr<ApplicationScanner> scanner, Environment environment)
    : scanner_(std::move(scanner)), environment_(std::move(environment)) {
    title = QString::fromStdString(L::uninstallerTitle());
    identifier = "uninstaller";
    filter = QString();
    searchEnabled = true;
}

std::shared_ptr<GroupedResultsState>& UninstallerResultsProvider::sharedState() {
    static std::shared_ptr<GroupedResultsState> state;
    return state;
}

void UninstallerResultsProvider::viewWillAppear() {
    if (auto self = self_.lock()) scanner_->addListener(self);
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
    sharedState() = state;
    scanner_->reset();
    if (!resultsViewController) return;
    resultsViewController->reload(true);
    if (presentedOverlay(resultsViewController)) dismissOverlay(resultsViewController);
}

void UninstallerResultsProvider::filterDidChange() {
    auto state = sharedState();
    if (!state) return;
    state->applyTitleFilter(filter);
    if (resultsViewController) resultsViewController->reload(true);
}

GroupedNodeList UninstallerResultsProvider::selectedFiles(const GroupedResultsState& state) {
    GroupedNodeList files;
    for (const auto& node : concatenatedItems(state.allGroups, true, false, false))
        if (std::dynamic_pointer_cast<ApplicationResultResourceItem>(node)) files.push_back(node);
    return files;
}

std::optional<LoginItemDeleteViewModel> UninstallerResultsProvider::deleteViewModel() {
    auto state = sharedState();
    const GroupedNodeList selected = state ? selectedFiles(*state) : GroupedNodeList{};
    // Each path counts once, and nothing inside another selected entry, so no size is counted twice.
    const auto paths = CleanResultsProvider::deletionPaths(selected);
    const std::set<std::string> counted(paths.begin(), paths.end());
    std::set<std::string> seen;
    std::uint64_t total = 0;
    LoginItemDeleteViewModel model;
    for (const auto& node : selected) {
        auto* item = dynamic_cast<ApplicationResultResourceItem*>(node.get());
        if (!item || !counted.count(item->path()) || !seen.insert(item->path()).second) continue;
        total = saturatingAdd(total, node->size());
        if (auto icon = item->icon()) model.icons.push_back(*icon);
    }
    model.title = QString::fromStdString(L::generalSizeSelected(resultSizeText(total).toStdString()));
    return model;
}

std::optional<GroupedResultsMenu> UninstallerResultsProvider::entryMenuItems(const GroupedNodePtr& node) {
    auto entry = std::dynamic_pointer_cast<ApplicationResultResourceItem>(node);
    if (!entry) return std::nullopt;
    selectedItem_ = entry;
    std::weak_ptr<UninstallerResultsProvider> weak = self_;
    auto run = [weak](void (UninstallerResultsProvider::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    GroupedResultsMenu menu;
    menu.push_back({QString::fromStdString(L::generalActionShowInFinder()) + "\tCtrl+Shift+F", {}, true, false,
                    run(&UninstallerResultsProvider::showInFinderPress)});
    menu.push_back({{}, {}, true, true, {}});
    menu.push_back({QString::fromStdString(L::generalActionOpenItem(entry->name())) + "\tCtrl+Shift+O", {}, true, false,
                    run(&UninstallerResultsProvider::openPress)});
    menu.push_back({QString::fromStdString(L::generalActionPreview()) + "\tSpace", {}, true, false,
                    run(&UninstallerResultsProvider::previewPress)});
    const auto& select = entry->selectionState() == 1 ? L::generalActionDeselect() : L::generalActionSelect();
    menu.push_back({QString::fromStdString(select) + "\tCtrl+Return", {}, true, false,
                    run(&UninstallerResultsProvider::selectPress)});
    return menu;
}

void UninstallerResultsProvider::keyDown(QKeyEvent* event, const GroupedNodePtr& node) {
    void (UninstallerResultsProvider::*action)() = nullptr;
    switch (groupedResultShortcut(event)) {
    case GroupedResultShortcut::select: action = &UninstallerResultsProvider::selectPress; break;
    case GroupedResultShortcut::reveal: action = &UninstallerResultsProvider::showInFinderPress; break;
    case GroupedResultShortcut::open: action = &UninstallerResultsProvider::openPress; break;
    case GroupedResultShortcut::none: return;
    }
    selectedItem_ = std::dynamic_pointer_cast<ApplicationResultResourceItem>(node);
    (this->*action)();
}

void UninstallerResultsProvider::selectPress() {
    if (!selectedItem_ || !resultsViewController) return;
    resultsViewController->setSelection(selectedItem_, selectedItem_->selectionState() != 1);
}

void UninstallerResultsProvider::openPress() {
    if (selectedItem_ && environment_.open) environment_.open(QString::fromStdString(selectedItem_->path()));
}

void UninstallerResultsProvider::showInFinderPress() {
    if (selectedItem_ && environment_.reveal) environment_.reveal(QString::fromStdString(selectedItem_->path()));
}

void UninstallerResultsProvider::previewPress() {
    if (selectedItem_ && resultsViewController) resultsViewController->togglePreview();
}

void UninstallerResultsProvider::deleteAction() {
    auto state = sharedState();
    if (!resultsViewController || !state) return;
    const auto paths = CleanResultsProvider::deletionPaths(selectedFiles(*state));
    if (paths.empty()) return;
    const int count = static_cast<int>(paths.size());
    QPointer<GroupedResultsViewController> browser = resultsViewController;
    std::weak_ptr<UninstallerResultsProvider> weak = self_;
    environment_.confirm(browser, count, [weak, browser, paths](bool confirmed) {
        auto self = weak.lock();
        if (!confirmed || !self || !browser) return;
        auto deleter = self->environment_.deleteFiles;
        self->environment_.background([weak, browser, paths, deleter] {
            std::exception_ptr error;
            // The daemon takes at most 200 paths a request: the same batches as the cleaner's.
            const auto flags = CleanResultsProvider::deleteInBatches(paths, deleter, error);
            QMetaObject::invokeMethod(browser, [weak, paths, flags, error] {
                if (auto provider = weak.lock()) provider->finishDeletion(paths, flags, error);
            }, Qt::QueuedConnection);
        });
    });
}

void UninstallerResultsProvider::finishDeletion(const std::vector<std::string>& paths, const std::vector<bool>& flags,
                                                std::exception_ptr error) {
    std::set<std::string> deleted;
    for (std::size_t i = 0; i < paths.size() && i < flags.size(); ++i)
        if (flags[i]) deleted.insert(paths[i]);
    QWidget* parent = resultsViewController;
    if (error) {
        std::string description = "Unknown error";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& thrown) {
            brenlow::AppLogger::logError(thrown, brenlow::AppLogger::Location(__FILE__, "deleteAction()", __LINE__));
            description = thrown.what();
        } catch (...) {
        }
        environment_.alert(parent, QString::fromStdString(L::uninstallerDeleteErrorTitle()),
                           QString::fromStdString(description));
    } else if (deleted.size() < paths.size()) {
        environment_.alert(parent, QString::fromStdString(L::cleanDeleteFailTitle()),
                           QString::fromStdString(L::cleanDeleteFailMessage(
                               static_cast<std::int64_t>(paths.size() - deleted.size()))));
    }
    auto state = sharedState();
    if (deleted.empty() || !resultsViewController || !state) return;
    // The same path may be listed by two applications (a file shared by name): it leaves both.
    GroupedNodeList gone;
    for (const auto& group : state->allGroups)
        for (const auto& node : group->descendants())
            if (auto* entry = dynamic_cast<ApplicationResultResourceItem*>(node.get()); entry && deleted.count(entry->path()))
                gone.push_back(node);
    resultsViewController->removeItems(gone);
    MessageOverlayView::Model message;
    message.animation = KorvelAnimationKind::success;
    message.message = QString::fromStdString(L::uninstallerItemsDeleted());
    showMessageOverlay(resultsViewController, message, environment_.overlayScheduler);
}

}  // namespace korvel
