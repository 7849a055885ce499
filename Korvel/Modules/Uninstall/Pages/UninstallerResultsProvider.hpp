#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultsProvider.hpp"
#include "Korvel/Modules/Uninstall/Applications/ApplicationScanner.hpp"
#include "Korvel/Modules/Uninstall/Pages/UninstallerResultNodes.hpp"

class QKeyEvent;

namespace korvel {

/// The uninstaller's results page in the grouped-results browser: starts the shared application scan when
/// nothing has been scanned yet, shows its progress in a loading overlay, turns the applications into the
/// result tree (kept for the whole run in `sharedState`), lets the user search the applications by name, and
/// deletes the ticked files through the daemon after the user confirmed. GUI thread only.
///
/// What a deletion deletes is every ticked file of every application, also of those a search hides: the
/// confirmation and the delete sheet count them all, so nothing goes that the user was not told of.
class UninstallerResultsProvider final : public GroupedResultsProvider, public ApplicationScannerListener {
public:
    /// What the page does outside itself; tests replace them.
    struct Environment {
        /// Asks whether to delete `count` items permanently; answers on the GUI thread.
        std::function<void(QWidget* parent, int count, std::function<void(bool confirmed)> answer)> confirm;
        std::function<void(QWidget* parent, const QString& title, const QString& message)> alert;
        /// Runs blocking work off the GUI thread.
        std::function<void(std::function<void()> work)> background;
        /// Deletes one batch of at most 200 paths for an uninstall; one flag per path. May throw.
        std::function<std::vector<bool>(const std::vector<std::string>& paths)> deleteFiles;
        std::function<void(const QString& path)> reveal;
        std::function<void(const QString& path)> open;
        /// Schedules the dismissal of the success message (seconds); none: the overlays' own timer.
        std::function<void(double seconds, std::function<void()> work)> overlayScheduler;

        /// Message boxes, a queue of its own, the shared daemon client, the file manager and the desktop's
        /// default applications.
        static Environment program();
    };

    static std::shared_ptr<UninstallerResultsProvider> make(std::shared_ptr<ApplicationScanner> scanner = nullptr,
                                                            Environment environment = Environment::program());
    UninstallerResultsProvider(std::shared_ptr<ApplicationScanner> scanner, Environment environment);

    /// The result tree of the last scan, kept for the whole run; the intro page reads it, its "New Scan" clears it.
    static std::shared_ptr<GroupedResultsState>& sharedState();

    std::shared_ptr<GroupedResultsState> state() override { return sharedState(); }
    std::optional<LoginItemDeleteViewModel> deleteViewModel() override;
    std::optional<GroupedResultsMenu> entryMenuItems(const GroupedNodePtr& node) override;
    void keyDown(QKeyEvent* event, const GroupedNodePtr& node) override;
    void filterDidChange() override;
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

    /// Every ticked file of every application (the search notwithstanding), application by application.
    static GroupedNodeList selectedFiles(const GroupedResultsState& state);

    const std::shared_ptr<ApplicationResultResourceItem>& selectedItem() const { return selectedItem_; }

private:
    void finishDeletion(const std::vector<std::string>& paths, const std::vector<bool>& flags, std::exception_ptr error);

    std::weak_ptr<UninstallerResultsProvider> self_;
    std::shared_ptr<ApplicationScanner> scanner_;
    Environment environment_;
    std::shared_ptr<ApplicationResultResourceItem> selectedItem_;
};

}  // namespace korvel
