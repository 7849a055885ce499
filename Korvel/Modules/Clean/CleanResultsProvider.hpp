#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultsProvider.hpp"
#include "Korvel/Modules/Clean/CleanResultNodes.hpp"
#include "Korvel/Modules/Clean/Scanner/CleanScanner.hpp"

class QKeyEvent;

namespace korvel {

/// The cleaner's results page in the grouped-results browser: starts the shared clean scan when nothing has
/// been scanned yet, shows its progress in a loading overlay, turns its categories into the result tree (kept
/// for the whole run in `sharedState`), and deletes the chosen entries through the daemon after the user
/// confirmed. GUI thread only.
class CleanResultsProvider final : public GroupedResultsProvider, public CleanScannerListener {
public:
    /// What the page does outside itself; tests replace them.
    struct Environment {
        /// Asks whether to delete `count` items permanently; answers on the GUI thread.
        std::function<void(QWidget* parent, int count, std::function<void(bool confirmed)> answer)> confirm;
        /// A warning with a title and a message.
        std::function<void(QWidget* parent, const QString& title, const QString& message)> alert;
        /// Runs blocking work off the GUI thread.
        std::function<void(std::function<void()> work)> background;
        /// Deletes one batch of at most `kBatchLimit` paths; one flag per path. May throw.
        std::function<std::vector<bool>(const std::vector<std::string>& paths)> deleteFiles;
        std::function<void(const QString& path)> reveal;
        std::function<void(const QString& path)> open;
        /// Schedules the dismissal of the success message (seconds); none: the overlays' own timer.
        std::function<void(double seconds, std::function<void()> work)> overlayScheduler;

        /// Message boxes, a queue of its own, the shared daemon client, the file manager and the desktop's
        /// default applications.
        static Environment program();
    };

    /// The daemon takes at most this many paths in one request.
    static constexpr std::size_t kBatchLimit = 200;

    static std::shared_ptr<CleanResultsProvider> make(std::shared_ptr<CleanScanner> scanner = nullptr,
                                                      Environment environment = Environment::program());
    CleanResultsProvider(std::shared_ptr<CleanScanner> scanner, Environment environment);

    /// The result tree of the last scan, kept for the whole run; the intro page reads it, its "New Scan" clears it.
    static std::shared_ptr<GroupedResultsState>& sharedState();

    std::shared_ptr<GroupedResultsState> state() override { return sharedState(); }
    std::optional<LoginItemDeleteViewModel> deleteViewModel() override;
    std::optional<GroupedResultsMenu> entryMenuItems(const GroupedNodePtr& node) override;
    void keyDown(QKeyEvent* event, const GroupedNodePtr& node) override;
    void viewWillAppear() override;
    void viewDidDisappear() override;
    void deleteAction() override;

    std::string listenerIdentifier() const override { return *identifier; }
    void scannerDidStart() override;
    void scannerDidFinish() override;
    void scannerDidUpdate(const std::string& status, double progress) override;

    void selectPress();
    void openPress();
    void showInFinderPress();
    void previewPress();

    /// The paths a deletion of these file entries sends: each once, and none that lies inside another one.
    static std::vector<std::string> deletionPaths(const GroupedNodeList& entries);
    /// Every path sent in batches of at most kBatchLimit, the answers merged in order. A batch that throws ends
    /// the deletion: its paths and the later ones count as not deleted and `error` holds what it threw.
    static std::vector<bool> deleteInBatches(const std::vector<std::string>& paths,
                                             const std::function<std::vector<bool>(const std::vector<std::string>&)>& deleter,
                                             std::exception_ptr& error);
    /// The groups of a finished scan, largest first.
    static GroupedNodeList makeGroups(const CleanScanGroups& groups);

    const std::shared_ptr<CleanScanResultItem>& selectedItem() const { return selectedItem_; }

private:
    void finishDeletion(const std::vector<std::string>& paths, const std::vector<bool>& flags, std::exception_ptr error);

    std::weak_ptr<CleanResultsProvider> self_;
    std::shared_ptr<CleanScanner> scanner_;
    Environment environment_;
    std::shared_ptr<CleanScanResultItem> selectedItem_;
};

/// Shows a scan's progress in the results page's loading overlay ("Scanning…"): without a status the radar
/// animation (the scan has just started), else the status under the progress. Nothing without a page.
void presentScanProgress(QWidget* controller, std::optional<std::string> status, double progress);

}  // namespace korvel
