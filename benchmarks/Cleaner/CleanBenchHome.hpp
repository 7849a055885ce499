#pragma once

// What the cleaner's drivers share: the home folder a scan reads (the XDG defaults below it, no system places)
// and the program's start-up as Korvel's own, light, on Qt's event loop.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>

#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Modules/Clean/CleanResultsProvider.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace korvel::cleanbench {

/// The home's folders are the XDG defaults below it (.cache, .local/state, .local/share, Downloads, Desktop); the
/// system's places (its logs, its package cache) are not scanned, so the scan reads the home only, as gdu does.
inline CleanScanner::Locations homeLocations(std::filesystem::path home) {
    std::string path = home.string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    home = path;
    CleanScanner::Locations at;
    at.home = home;
    at.caches = home / ".cache";
    at.stateHome = home / ".local/state";
    at.logs = at.stateHome / "log";
    at.dataHome = home / ".local/share";
    at.downloads = home / "Downloads";
    at.desktop = home / "Desktop";
    at.systemLogs = home / ".local/state/korvel-clean-bench-no-system-logs";  // not there: no system logs
    at.applicationFolders = std::vector<std::filesystem::path>{at.dataHome / "applications"};
    return at;
}

/// The results provider over `scanner`, deleting through no daemon.
inline std::shared_ptr<CleanResultsProvider> provider(std::shared_ptr<CleanScanner> scanner) {
    auto environment = CleanResultsProvider::programEnvironment();
    environment.deleteFiles = [](const std::vector<std::string>& paths) {
        return std::vector<PrivilegedFileDeleteOutcome>(paths.size(), PrivilegedFileDeleteOutcome::failed);
    };
    return CleanResultsProvider::make(std::move(scanner), environment);
}

/// Fusion, the light palette and a fixed light appearance: nothing of the machine's own appearance shows.
inline void useLightAppearance() {
    QApplication::setStyle("Fusion");
    QApplication::setPalette(KorvelThemeManager::palette(false));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
}

}  // namespace korvel::cleanbench

namespace korvel::cleanbench {

/// Hears the scan's end (listeners are told in the order they were added).
class FinishListener final : public CleanScannerListener {
public:
    explicit FinishListener(std::function<void()> finished) : finished_(std::move(finished)) {}
    std::string listenerIdentifier() const override { return "korvel-clean-bench"; }
    void scannerDidStart() override {}
    void scannerDidUpdate(const std::string&, double) override {}
    void scannerDidFinish() override { finished_(); }

private:
    std::function<void()> finished_;
};

/// What the last scan listed: its groups, the result rows of every depth, the groups' sizes summed.
struct Totals {
    std::size_t groups = 0;
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
};

inline std::size_t rowsBelow(const TreeNode& node) {
    std::size_t rows = 0;
    for (const auto& child : node.childNodes()) rows += 1 + rowsBelow(*child);
    return rows;
}

inline Totals totals() {
    Totals totals;
    if (const auto state = CleanResultsProvider::sharedState()) {
        totals.groups = state->groups.size();
        for (const auto& group : state->groups) {
            totals.entries += rowsBelow(*group);
            totals.bytes += group->size();
        }
    }
    return totals;
}

}  // namespace korvel::cleanbench
