#include "Korvel/Modules/Clean/CleanResultsProvider.hpp"

#include <algorithm>
#include <set>

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QUuid>

#include "BrenlowCore/Screens/ScreenFacts.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsEntriesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsListViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsText.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/OverlayPresentation.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "KorvelKit/Daemon/DaemonClient.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "BrenlowCore/Controls/Dialogs.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {

bool isInside(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (folder.back() == '/' || path[folder.size()] == '/');
}

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message) {
    auto* box = new QMessageBox(icon, title, message, QMessageBox::Ok, parent ? parent->window() : nullptr);
    brenlow::dialogs::prepare(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->open();
}

}  // namespace

CleanResultsProvider::Environment CleanResultsProvider::Environment::program() {
    Environment environment;
    environment.confirm = [](QWidget* parent, int count, std::function<void(bool)> answer) {
        brenlow::dialogs::askDestructive(parent, QString::fromStdString(L::cleanTitle()),
                                         QString::fromStdString(L::generalConfirmDeleteItemsTitle(count)),
                                         QString::fromStdString(L::generalActionIrreversible()),
                                         QString::fromStdString(L::generalDeleteItems(count)),
                                         QString::fromStdString(L::generalCancel()), std::move(answer));
    };
    environment.alert = [](QWidget* parent, const QString& title, const QString& message) {
        showBox(parent, QMessageBox::Warning, title, message);
    };
    environment.background = [](std::function<void()> work) {
        static auto* queue = new platform::DispatchQueue("org.brenlow.Korvel.cleanDeletion");
        queue->async(std::move(work));
    };
    environment.deleteFiles = [](const std::vector<std::string>& paths) {
        const auto client = DaemonClient::shared();
        if (!client) throw std::runtime_error("The helper is not connected.");
        return client->deleteFiles(paths, PrivilegedFileDeleteRequest::Reason::userConfirmedCleanup);
    };
    environment.reveal = [](const QString& path) { brenlow::revealInFileViewer(path); };
    environment.open = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return environment;
}

std::shared_ptr<CleanResultsProvider> CleanResultsProvider::make(std::shared_ptr<CleanScanner> scanner,
                                                                 Environment environment) {
    auto provider = std::make_shared<CleanResultsProvider>(scanner ? std::move(scanner) : CleanScanner::shared(),
                                                           std::move(environment));
    provider->self_ = provider;
    return provider;
}

CleanResultsProvider::CleanResultsProvider(std::shared_ptr<CleanScanner> scanner, Environment environment)
    : scanner_(std::move(scanner)), environment_(std::move(environment)) {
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
    if (auto self = self_.lock()) scanner_->addListener(self);
    if (!scanner_->isRunning() && !sharedState()) scanner_->start();
}

void CleanResultsProvider::viewDidDisappear() { scanner_->removeListener(*this); }

void presentScanProgress(QWidget* controller, std::optional<std::string> status, double progress) {
    if (!controller) return;
    // The first report has no status yet and shows the radar; later ones the status under the progress.
    LoadingOverlayView::Model model{QString::fromStdString(L::cleanScanning()),
                                    status ? QString::fromStdString(*status) : QString(),
                                    status ? std::nullopt : std::optional(KorvelAnimationKind::radar), progress};
    presentOverlay(controller,
                   DataSetupableViewModel::make<LoadingOverlayView>(QUuid::createUuid().toString().toStdString(), model));
}

void CleanResultsProvider::scannerDidStart() { presentScanProgress(resultsViewController, {}, 0.0); }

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
    resultsViewController->reload(true);
    if (presentedOverlay(resultsViewController)) dismissOverlay(resultsViewController);
}

std::vector<std::string> CleanResultsProvider::deletionPaths(const GroupedNodeList& entries) {
    std::set<std::string> unique;
    // Any file entry counts (the uninstaller's too); sub-groups stand for no file of their own.
    for (const auto& node : entries) {
        auto* item = dynamic_cast<GroupedResultsItem*>(node.get());
        if (item && !isSubGroup(*node) && !item->path().empty()) unique.insert(item->path());
    }
    // A path is left out when one of the folders above it, component by component, is chosen too. (In byte order
    // "a-old" and "a.x" sort between "a" and "a/x", so the kept path just before is no guide.)
    std::vector<std::string> paths;
    for (const auto& path : unique) {
        bool inChosenFolder = false;
        for (std::size_t slash = path.find('/', 1); slash != std::string::npos && !inChosenFolder;
             slash = path.find('/', slash + 1))
            inChosenFolder = unique.count(path.substr(0, slash)) > 0;
        if (!inChosenFolder) paths.push_back(path);
    }
    return paths;
}

std::vector<bool> CleanResultsProvider::deleteInBatches(
    const std::vector<std::string>& paths,
    const std::function<std::vector<bool>(const std::vector<std::string>&)>& deleter, std::exception_ptr& error) {
    std::vector<bool> flags(paths.size(), false);
    for (std::size_t start = 0; start < paths.size(); start += kBatchLimit) {
        const auto end = std::min(paths.size(), start + kBatchLimit);
        const std::vector<std::string> batch(paths.begin() + static_cast<std::ptrdiff_t>(start),
                                             paths.begin() + static_cast<std::ptrdiff_t>(end));
        try {
            const auto answers = deleter(batch);
            // A reply with fewer flags than paths leaves the rest as not deleted.
            for (std::size_t i = 0; i < batch.size() && i < answers.size(); ++i) flags[start + i] = answers[i];
        } catch (...) {
            error = std::current_exception();
            break;
        }
    }
    return flags;
}

std::optional<LoginItemDeleteViewModel> CleanResultsProvider::deleteViewModel() {
    const GroupedNodeList selected = resultsViewController ? resultsViewController->selectedTopItems() : GroupedNodeList{};
    // Each path counts once, and nothing inside another selected entry, so no size is counted twice.
    const auto paths = deletionPaths(selected);
    const std::set<std::string> counted(paths.begin(), paths.end());
    std::set<std::string> seen;
    std::uint64_t total = 0;
    LoginItemDeleteViewModel model;
    for (const auto& node : selected) {
        auto* item = dynamic_cast<GroupedResultsItem*>(node.get());
        if (!item) continue;
        if (auto* entry = dynamic_cast<CleanScanResultItem*>(node.get())) {
            if (!counted.count(entry->path()) || !seen.insert(entry->path()).second) continue;
        }
        total = saturatingAdd(total, node->size());
        if (auto icon = item->icon()) model.icons.push_back(*icon);
    }
    model.title = QString::fromStdString(L::generalSizeSelected(resultSizeText(total).toStdString()));
    return model;
}

std::optional<GroupedResultsMenu> CleanResultsProvider::entryMenuItems(const GroupedNodePtr& node) {
    auto entry = std::dynamic_pointer_cast<CleanScanResultItem>(node);
    if (!entry) return std::nullopt;
    selectedItem_ = entry;
    std::weak_ptr<CleanResultsProvider> weak = self_;
    auto run = [weak](void (CleanResultsProvider::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    GroupedResultsMenu menu;
    menu.push_back({QString::fromStdString(L::generalActionShowInFinder()) + "\tCtrl+Shift+F", {}, true, false,
                    run(&CleanResultsProvider::showInFinderPress)});
    menu.push_back({{}, {}, true, true, {}});
    menu.push_back({QString::fromStdString(L::generalActionOpenItem(std::string(entry->file()->name()))) + "\tCtrl+Shift+O",
                    {}, true, false, run(&CleanResultsProvider::openPress)});
    menu.push_back({QString::fromStdString(L::generalActionPreview()) + "\tSpace", {}, true, false,
                    run(&CleanResultsProvider::previewPress)});
    const auto& select = entry->selectionState() == 1 ? L::generalActionDeselect() : L::generalActionSelect();
    menu.push_back({QString::fromStdString(select) + "\tCtrl+Return", {}, true, false, run(&CleanResultsProvider::selectPress)});
    return menu;
}

void CleanResultsProvider::keyDown(QKeyEvent* event, const GroupedNodePtr& node) {
    void (CleanResultsProvider::*action)() = nullptr;
    switch (groupedResultShortcut(event)) {
    case GroupedResultShortcut::select: action = &CleanResultsProvider::selectPress; break;
    case GroupedResultShortcut::reveal: action = &CleanResultsProvider::showInFinderPress; break;
    case GroupedResultShortcut::open: action = &CleanResultsProvider::openPress; break;
    case GroupedResultShortcut::none: return;
    }
    selectedItem_ = std::dynamic_pointer_cast<CleanScanResultItem>(node);
    (this->*action)();
}

void CleanResultsProvider::selectPress() {
    if (!selectedItem_ || !resultsViewController) return;
    resultsViewController->setSelection(selectedItem_, selectedItem_->selectionState() != 1);
}

void CleanResultsProvider::openPress() {
    if (selectedItem_ && environment_.open) environment_.open(QString::fromStdString(selectedItem_->path()));
}

void CleanResultsProvider::showInFinderPress() {
    if (selectedItem_ && environment_.reveal) environment_.reveal(QString::fromStdString(selectedItem_->path()));
}

void CleanResultsProvider::previewPress() {
    if (resultsViewController) resultsViewController->togglePreview();
}

void CleanResultsProvider::deleteAction() {
    if (!resultsViewController) return;
    const auto paths = deletionPaths(resultsViewController->selectedTopItems());
    if (paths.empty()) return;
    const int count = static_cast<int>(paths.size());
    QPointer<GroupedResultsViewController> browser = resultsViewController;
    std::weak_ptr<CleanResultsProvider> weak = self_;
    environment_.confirm(browser, count, [weak, browser, paths](bool confirmed) {
        auto self = weak.lock();
        if (!confirmed || !self || !browser) return;
        auto deleter = self->environment_.deleteFiles;
        self->environment_.background([weak, browser, paths, deleter] {
            std::exception_ptr error;
            const auto flags = deleteInBatches(paths, deleter, error);
            QMetaObject::invokeMethod(browser, [weak, paths, flags, error] {
                if (auto provider = weak.lock()) provider->finishDeletion(paths, flags, error);
            }, Qt::QueuedConnection);
        });
    });
}

void CleanResultsProvider::finishDeletion(const std::vector<std::string>& paths, const std::vector<bool>& flags,
                                          std::exception_ptr error) {
    std::vector<std::string> deleted;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (flags[i]) deleted.push_back(paths[i]);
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
        environment_.alert(parent, QString::fromStdString(L::cleanDeleteFailTitle()),
                           QString::fromStdString(L::agentUninstallErrorReturned(description)));
    } else if (deleted.size() < paths.size()) {
        environment_.alert(parent, QString::fromStdString(L::cleanDeleteFailTitle()),
                           QString::fromStdString(L::cleanDeleteFailMessage(static_cast<std::int64_t>(paths.size() - deleted.size()))));
    }
    if (deleted.empty() || !resultsViewController) return;
    // A deleted path leaves every group that lists it, and so does everything listed inside it.
    GroupedNodeList gone;
    auto state = sharedState();
    for (const auto& group : state ? state->allGroups : GroupedNodeList{}) {
        for (const auto& node : group->descendants()) {
            auto* entry = dynamic_cast<CleanScanResultItem*>(node.get());
            if (!entry) continue;
            const auto& path = entry->path();
            const bool removed = std::any_of(deleted.begin(), deleted.end(), [&](const std::string& folder) {
                return path == folder || isInside(path, folder);
            });
            if (removed) gone.push_back(node);
        }
    }
    resultsViewController->removeItems(gone);
    MessageOverlayView::Model message;
    message.animation = KorvelAnimationKind::success;
    message.message = QString::fromStdString(L::cleanDeleteSuccess(static_cast<std::int64_t>(deleted.size())));
    showMessageOverlay(resultsViewController, message, environment_.overlayScheduler);
}

}  // namespace korvel
