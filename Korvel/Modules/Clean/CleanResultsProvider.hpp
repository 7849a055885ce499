#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "Korvel/Legacy/LegacyUI/GroupedResults/DeletingResultsProvider.hpp"
#include "Korvel/Modules/Clean/CleanResultNodes.hpp"
#include "Korvel/Modules/Clean/Scanner/CleanScanner.hpp"

namespace korvel {

/// The cleaner's results page in the grouped-results browser: starts the shared clean scan when nothing has
/// been scanned yet, shows its progress in a loading overlay, turns its categories into the result tree (kept
/// for the whole run in `sharedState`), and deletes the chosen entries through the daemon after the user
/// confirmed (DeletingResultsProvider). GUI thread only.
class CleanResultsProvider final : public DeletingResultsProvider, public CleanScannerListener {
public:
    /// Deletes for a clean-up; the cleaner's confirmation title.
    static Environment programEnvironment();

    static std::shared_ptr<CleanResultsProvider> make(std::shared_ptr<CleanScanner> scanner = nullptr,
                                                      Environment environment = programEnvironment());
    CleanResultsProvider(std::shared_ptr<CleanScanner> scanner, Environment environment);

    /// The result tree of the last scan, kept for the whole run; the intro page reads it, its "New Scan" clears it.
    static std::shared_ptr<GroupedResultsState>& sharedState();

    std::shared_ptr<GroupedResultsState> state() override { return sharedState(); }
    void viewWillAppear() override;
    void viewDidDisappear() override;

    std::string listenerIdentifier() const override { return *identifier; }
    void scannerDidStart() override;
    void scannerDidFinish() override;
    void scannerDidUpdate(const std::string& status, double progress) override;

    /// The groups of a finished scan, largest first.
    static GroupedNodeList makeGroups(const CleanScanGroups& groups);

protected:
    /// The browser's top-most fully selected nodes.
    GroupedNodeList chosenEntries() override;
    GroupedNodeList allGroups() override;
    bool isFileEntry(const GroupedNodePtr& node) const override;
    std::string openName(const GroupedNodePtr& node) const override;

private:
    std::shared_ptr<CleanScanner> scanner_;
};

/// The identifier of the scan's loading overlay: the one overlay of its kind over the results page.
inline constexpr const char* scanProgressOverlay = "clean scan progress";

/// Shows a scan's progress in the results page's loading overlay ("Scanning…"): without a status the radar
/// animation (the scan has just started), else the status under the progress. Nothing without a page.
void presentScanProgress(QWidget* controller, std::optional<std::string> status, double progress);

}  // namespace korvel
