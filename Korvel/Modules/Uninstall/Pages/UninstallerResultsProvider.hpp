#pragma once

#include <memory>
#include <string>

#include <QWidget>

#include "Korvel/Legacy/LegacyUI/GroupedResults/DeletingResultsProvider.hpp"
#include "Korvel/Modules/Uninstall/Applications/ApplicationScanner.hpp"
#include "Korvel/Modules/Uninstall/Pages/UninstallerResultNodes.hpp"

namespace korvel {

/// The uninstaller's results page in the grouped-results browser: starts the shared application scan when
/// nothing has been scanned yet, shows its progress in a loading overlay, turns the applications into the
/// result tree (kept for the whole run in `sharedState`), lets the user search the applications by name, and
/// deletes the ticked files through the daemon after the user confirmed (DeletingResultsProvider). GUI thread only.
///
/// What a deletion deletes is every ticked file of every application, also of those a search hides: the
/// confirmation and the delete sheet count them all, so nothing goes that the user was not told of.
class UninstallerResultsProvider final : public DeletingResultsProvider, public ApplicationScannerListener {
public:
    /// Deletes for an uninstall; the uninstaller's confirmation title.
    static Environment programEnvironment();

    static std::shared_ptr<UninstallerResultsProvider> make(std::shared_ptr<ApplicationScanner> scanner = nullptr,
                                                            Environment environment = programEnvironment());
    UninstallerResultsProvider(std::shared_ptr<ApplicationScanner> scanner, Environment environment);

    /// The result tree of the last scan, kept for the whole run; the intro page reads it, its "New Scan" clears it.
    static std::shared_ptr<GroupedResultsState>& sharedState();

    std::shared_ptr<GroupedResultsState> state() override { return sharedState(); }
    void filterDidChange() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;

    std::string listenerIdentifier() const override { return *identifier; }
    void scannerDidStart() override;
    void scannerDidFinish() override;
    void scannerDidUpdate(const std::string& status, double progress) override;

    /// Every ticked file of every application (the search notwithstanding), application by application.
    static GroupedNodeList selectedFiles(const GroupedResultsState& state);

protected:
    GroupedNodeList chosenEntries() override;
    GroupedNodeList allGroups() override;
    bool isFileEntry(const GroupedNodePtr& node) const override;
    QString failureTitle() const override;
    QString failureMessage(const std::string& description) const override;
    QString successMessage(std::size_t deleted) const override;

private:
    std::shared_ptr<ApplicationScanner> scanner_;
};

}  // namespace korvel
