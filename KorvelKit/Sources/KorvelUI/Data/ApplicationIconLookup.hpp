#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "KorvelUI/Data/ProcessUsageIconProvider.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

// The icons of applications, found through their desktop entries: the entry whose Exec (or TryExec) program is
// the process's executable names the icon, a theme name or a file. The entries are read once, on a queue of
// the lookup's own, never on the GUI thread; until that is done, or when no entry names the executable, a
// process has no icon here and the caller's fallback applies. Results are kept per executable path.
class ApplicationIconLookup : public std::enable_shared_from_this<ApplicationIconLookup> {
public:
    // $XDG_DATA_HOME/applications, then each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
    static std::vector<std::filesystem::path> xdgApplicationFolders();

    static std::shared_ptr<ApplicationIconLookup> make(std::vector<std::filesystem::path> folders = xdgApplicationFolders(),
                                                       std::vector<std::filesystem::path> searchPath = {});

    // The icon of the process's application when its entry is known (GUI thread).
    std::optional<WidgetIcon> icon(const StatsProcessUsageSnapshot& snapshot);
    // The callback for WidgetDataProvider::apply: the application's icon, else `fallback`.
    ProcessIconCallback callback(std::optional<WidgetIcon> fallback = std::nullopt);
    // The icon name or file an entry gives for the executable; none while unknown or without an entry.
    std::optional<std::string> iconName(const std::string& executablePath);
    // Waits until the entries have been read (tests).
    void waitUntilReady();

    // Executable (absolute path or bare program name) to icon, read from the entries of the folders; the first
    // folder that names a program wins. Pure file reading, exposed for tests.
    static std::map<std::string, std::string> readEntries(const std::vector<std::filesystem::path>& folders,
                                                          const std::vector<std::filesystem::path>& searchPath);

private:
    ApplicationIconLookup(std::vector<std::filesystem::path> folders, std::vector<std::filesystem::path> searchPath);
    void startReading();

    // Shared with the reading work, so that the work never holds the lookup itself.
    struct State {
        std::mutex mutex;
        bool started = false;
        bool ready = false;
        std::map<std::string, std::string> entries;
    };

    std::vector<std::filesystem::path> folders_;
    std::vector<std::filesystem::path> searchPath_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    // GUI thread only.
    std::unordered_map<std::string, std::optional<WidgetIcon>> icons_;
};

}  // namespace korvel
