#include "Korvel/Legacy/LegacyUI/GroupedResults/DeletingResultsProvider.hpp"

#include <set>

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

void DeletingResultsProvider::deleteAction() {
    if (!resultsViewController) return;
    const auto paths = ResultDeletion::deletionPaths(chosenEntries());
    if (paths.empty()) return;
    const int count = static_cast<int>(paths.size());
    QPointer<GroupedResultsViewController> browser = resultsViewController;
    std::weak_ptr<DeletingResultsProvider> weak = self_;
    environment_.confirm(browser, count, [weak, browser, paths](bool confirmed) {
        auto self = weak.lock();
        if (!confirmed || !self || !browser) return;
        auto deleter = self->environment_.deleteFiles;
        self->environment_.background([weak, browser, paths, deleter] {
            std::exception_ptr error;
            const auto outcomes = ResultDeletion::deleteInBatches(paths, deleter, error);
            QMetaObject::invokeMethod(browser, [weak, paths, outcomes, error] {
                if (auto provider = weak.lock()) provider->finishDeletion(paths, outcomes, error);
            }, Qt::QueuedConnection);
        });
    });
}

void DeletingResultsProvider::finishDeletion(const std::vector<std::string>& paths,
                                             const std::vector<ResultDeletion::Outcome>& outcomes,
                                             std::exception_ptr error) {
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
    // The alert first; the list changes once it has been dismissed.
    std::weak_ptr<DeletingResultsProvider> weak = self_;
    environment_.alert(resultsViewController, alert->first, alert->second, [weak, summary] {
        if (auto self = weak.lock()) self->removeDeleted(summary);
    });
}

void DeletingResultsProvider::removeDeleted(const ResultDeletion::Summary& summary) {
    if (summary.leaving.empty() || !resultsViewController) return;
    // A path that left leaves every group that lists it, and so does everything listed inside it.
    resultsViewController->removeItems(ResultDeletion::entriesAt(allGroups(), summary.leaving));
    if (summary.deleted == 0) return;
    MessageOverlayView::Model message;
    message.animation = KorvelAnimationKind::success;
    message.message = successMessage(summary.deleted);
    showMessageOverlay(resultsViewController, message, environment_.overlayScheduler);
}

}  // namespace korvel
