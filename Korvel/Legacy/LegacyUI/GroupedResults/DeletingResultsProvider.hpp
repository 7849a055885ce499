#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/GroupedResults/ResultDeletion.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultsProvider.hpp"

class QKeyEvent;

namespace korvel {

/// What the cleaner's and the uninstaller's results pages share: the file entries' menu and shortcuts (reveal,
/// open, preview, select), the delete sheet's summary, and the deletion itself: confirmed by the user, sent to
/// the daemon off the GUI thread in requests of at most 200 paths, and then, in this order, the alert of what
/// stayed and why, and once it is dismissed the rows that left and the success message. GUI thread only.
class DeletingResultsProvider : public GroupedResultsProvider {
public:
    /// What the page does outside itself; tests replace them.
    struct Environment {
        /// Asks whether to delete `count` items permanently; answers on the GUI thread.
        std::function<void(QWidget* parent, int count, std::function<void(bool confirmed)> answer)> confirm;
        /// A warning with a title and a message; `dismissed` runs once the user has closed it.
        std::function<void(QWidget* parent, const QString& title, const QString& message, std::function<void()> dismissed)>
            alert;
        /// Runs blocking work off the GUI thread.
        std::function<void(std::function<void()> work)> background;
        /// Deletes one request of at most 200 paths; one outcome per path. May throw.
        ResultDeletion::Deleter deleteFiles;
        std::function<void(const QString& path)> reveal;
        std::function<void(const QString& path)> open;
        /// Schedules the dismissal of the success message (seconds); none: the overlays' own timer.
        std::function<void(double seconds, std::function<void()> work)> overlayScheduler;

        /// Message boxes, a queue of its own, the shared daemon client (deleting for `reason`), the file manager
        /// and the desktop's default applications; `confirmTitle` heads the confirmation.
        static Environment program(PrivilegedFileDeleteRequest::Reason reason, QString confirmTitle);
    };

    explicit DeletingResultsProvider(Environment environment);

    std::optional<LoginItemDeleteViewModel> deleteViewModel() override;
    std::optional<GroupedResultsMenu> entryMenuItems(const GroupedNodePtr& node) override;
    void keyDown(QKeyEvent* event, const GroupedNodePtr& node) override;
    void deleteAction() override;

    void selectPress();
    void openPress();
    void showInFinderPress();
    void previewPress();

    /// The entry the last menu or shortcut was for.
    const GroupedNodePtr& selectedNode() const { return selectedItem_; }

    /// Whether a deletion of this tool (its pages' identifier) is under way: from the press of Delete until the
    /// confirmation is declined or the daemon's answer has come, also when it was pressed on an earlier page of
    /// the tool. Meanwhile a press of Delete sends nothing. Once the confirmation is answered yes (not while it is
    /// open) the sheet's buttons are off and the page shows the progress ("Deleting…", the overlay
    /// `deletionProgressOverlay`). The answer goes to the tool's page made last, if it still exists, and else to
    /// the tool's stored results (`state`), which no page shows then.
    bool isDeleting() const;

protected:
    /// Called by the subclass's maker once the provider is owned, so that late answers find it (or not); it
    /// becomes its tool's page that takes a deletion's answer.
    void setSelf(std::weak_ptr<DeletingResultsProvider> self);
    const std::weak_ptr<DeletingResultsProvider>& self() const { return self_; }

    /// When the page appears: shows a deletion of this tool that is still under way.
    void showDeletionUnderWay();

    /// The entries the user chose, as a deletion takes them.
    virtual GroupedNodeList chosenEntries() = 0;
    /// The groups whose entries leave after a deletion.
    virtual GroupedNodeList allGroups() = 0;
    /// Whether `node` is one of this page's file entries (a row with a menu and shortcuts).
    virtual bool isFileEntry(const GroupedNodePtr& node) const = 0;
    /// The name the "Open" menu item gives an entry.
    virtual std::string openName(const GroupedNodePtr& node) const;
    /// The alert when the daemon could not be asked: its title and message for the error's description.
    virtual QString failureTitle() const;
    virtual QString failureMessage(const std::string& description) const;
    /// The message once `deleted` paths are gone.
    virtual QString successMessage(std::size_t deleted) const;

    Environment environment_;

private:
    void finishDeletion(const std::vector<std::string>& paths, const std::vector<ResultDeletion::Outcome>& outcomes,
                        std::exception_ptr error);
    void removeDeleted(const ResultDeletion::Summary& summary);
    /// Shows that `total` paths are being deleted, `answered` of them answered so far.
    void showDeletionProgress(std::size_t total, std::size_t answered);
    void setDeleting(bool deleting);
    std::string tool() const;

    std::weak_ptr<DeletingResultsProvider> self_;
    QPointer<QWidget> window_;  // the window of the page that asked last, for an answer no page shows
    GroupedNodePtr selectedItem_;
    bool confirming_ = false;  // the confirmation of a deletion is up
};

/// The identifier of the loading overlay of a deletion under way.
inline constexpr const char* deletionProgressOverlay = "deletion progress";

}  // namespace korvel
