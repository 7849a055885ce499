#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stop_token>
#include <vector>

#include "Korvel/New/Coordinator/ShellScheduler.hpp"
#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"
#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "KorvelUI/Editor/WidgetEditorState.hpp"
#include "KorvelUI/Panel/MonitorSettings.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/Lifetime.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"

namespace korvel {

/// The state behind the monitor page: the user's layout, loaded from Korvel's defaults and brought to the
/// current version, inside the editor's state. Every change of the styles, of the panel list or of which panels
/// are on is saved and exported 0.1 s after the last one (a burst makes one save); the editor's own panel edits
/// reach the layout through saveChanges. Made and used on the GUI thread.
class MonitorCoordinator : public platform::ObservableObject {
public:
    static constexpr double debounceInterval = 0.1;

    struct Environment {
        std::shared_ptr<platform::UserDefaults> defaults;
        std::filesystem::path backupFolder;  // receives a stored layout that cannot be read
        std::function<void(const MonitorSettings&, bool runAtLogin)> exportConfiguration;
        /// Asks the daemon for the system inventory; runs off the GUI thread, throws on failure.
        std::function<SystemInventorySnapshot(std::stop_token)> systemInventory;
        /// Where the battery and chassis facts are read (also off the GUI thread).
        std::filesystem::path systemRoot = "/";
        /// Tells the editor's preview data which statistics to follow; none: nothing follows them.
        std::function<void(const std::set<WidgetStatistic>&)> trackStatistics;
        /// The live data the editor's previews show (the page hands it to the editor).
        std::shared_ptr<WidgetDataProvider> dataProvider;
        /// Told true when the first preview hold is taken and false when the last one goes: the preview data
        /// subscribes only in between. None: nothing to tell.
        std::function<void(bool)> feedPreviews;
        std::shared_ptr<EditorScheduler> editorScheduler;  // none: the GUI loop's
        /// Told, with the reason, when a change the user made could not be saved; none: only the log says so.
        std::function<void(const std::string&)> reportSaveFailure;
    };

    MonitorCoordinator(Environment environment, ShellScheduler scheduler);
    ~MonitorCoordinator() override;
    /// The program's coordinator; made on first use on the GUI thread, never destroyed.
    static MonitorCoordinator& shared();

    const std::shared_ptr<WidgetEditorState>& editorState() const { return editorState_; }
    const std::shared_ptr<WidgetDataProvider>& dataProvider() const { return environment_.dataProvider; }

    /// Commits the edited panel into the layout, stores the layout and exports it.
    void saveChanges();
    /// Renames the edited panel and saves; false (and nothing saved) when the name is refused.
    bool renameEditedPanel(const std::string& name);
    /// Asks the daemon for the inventory and hands the device's capabilities to the editor; a failure is logged
    /// and leaves the defaults. `done` runs on the GUI thread.
    void refreshDeviceCapabilities(std::function<void()> done = {});

    /// Keeps the previews' live data coming while the handle lives: a page that shows the editor holds one. With
    /// none held the data's subscription is stopped and its readings dropped; the tracked set is kept.
    [[nodiscard]] platform::AnyCancellable holdPreviews();
    int previewHolds() const { return previewHolds_; }

    int savesOnEdit() const { return savesOnEdit_; }
    /// Saves at once an edit whose debounced save has not run yet (the program is quitting).
    void savePendingChanges();
    /// The program's coordinator when it was made; none before.
    static MonitorCoordinator* sharedIfMade();

private:
    void subscribe();
    /// Runs `work` once `debounceInterval` has passed with no newer call for the same `generation`.
    void debounce(std::shared_ptr<std::uint64_t> generation, std::function<void()> work);
    void saveOnEdit();
    /// Saves the layout; a failure is logged by the defaults and, after the user's own change, reported.
    void store(const MonitorSettings& model, bool userChange);
    void trackStatistics();
    bool runAtLogin() const;

    Environment environment_;
    ShellScheduler scheduler_;
    std::shared_ptr<WidgetEditorState> editorState_;
    std::vector<platform::AnyCancellable> cancellables_;
    std::shared_ptr<std::uint64_t> previewGeneration_ = std::make_shared<std::uint64_t>(0);
    std::shared_ptr<std::uint64_t> saveGeneration_ = std::make_shared<std::uint64_t>(0);
    bool subscribing_ = false;
    bool savePending_ = false;
    int savesOnEdit_ = 0;
    int previewHolds_ = 0;
    platform::Lifetime lifetime_;  // last: late callbacks see the owner gone before anything else goes
};

}  // namespace korvel
