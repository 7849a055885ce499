/*
 * Holds the monitor layout open for editing and turns edits into saves and exports. Construction
 * loads the layout, migrating or storing it where needed, exports it, builds the editor state
 * around the same model and lastly subscribes to changes. From then on an edit starts a debounce,
 * and when edits pause the model is stored in the defaults and exported; explicit saves do both at
 * once. Live preview data is switched by a counted hold, and the device's capabilities are
 * corrected once a background query has answered.
 */
#include "Korvel/New/MonitorBridge/MonitorCoordinator.hpp"

#include <map>
#include <optional>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/General/SaveFailureAlert.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/New/MonitorBridge/MonitorConfigurationExporter.hpp"
#include "Korvel/New/MonitorPage/MonitorEditorDataProvider.hpp"
#include "KorvelFoundation/Monitor/MonitorConfigurationStore.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"
#include "KorvelUI/Panel/PanelStyle.hpp"
#include "Platform/Core/Defaults/UnreportedWrites.hpp"

namespace korvel {

namespace {

void info(std::string_view message) { brenlow::AppLogger::info(message); }

}  // namespace

MonitorCoordinator::MonitorCoordinator(Environment environment, ShellScheduler scheduler)
    : environment_(std::move(environment)), scheduler_(std::move(scheduler)) {
    // The machine as the system reports it, so defaults made now (and "changed" judged against them) are this
    // device's; the daemon's inventory confirms it later.
    const auto capabilities = MonitorDeviceCapabilities::detected(environment_.systemRoot);
    auto loaded = MonitorSettingsStorage::loadFromDefaults(*environment_.defaults, environment_.backupFolder,
                                                           capabilities);
    auto model = loaded.settings;
    using Status = MonitorSettingsLoadResult::Status;
    // A layout that loads in the current version is not written back; only a migrated or freshly
    // made one is stored here.
    if (model->version() != MonitorSettings::currentVersion) {
        info("Migrating Monitor model version.");
        model->migrate(MonitorSettings::currentVersion, capabilities);
        store(*model, false);
    } else if (loaded.status == Status::missing || loaded.status == Status::unreadable) {
        // Defaults made afresh get new panel ids each time: stored now, every later export (the monitor
        // controller's too) names the panels this editor shows.
        store(*model, false);
    }
    environment_.exportConfiguration(*model, runAtLogin());
    // The editor state is built on the very model that was just exported. trackStatistics and
    // subscribe both read through it, so they must come after this line.
    editorState_ = WidgetEditorState::make(model, capabilities, environment_.editorScheduler);
    trackStatistics();
    refreshDeviceCapabilities();
    subscribe();
}

// Saves nothing: a debounced save that fires later finds the lifetime over and does not run.
// Whoever destroys a coordinator with edits pending calls savePendingChanges first.
MonitorCoordinator::~MonitorCoordinator() = default;

namespace {
MonitorCoordinator* madeCoordinator = nullptr;
}  // namespace

// Null until shared() has been used. This lets a caller reach an existing coordinator without
// causing one to be made, with its load and export.
MonitorCoordinator* MonitorCoordinator::sharedIfMade() { return madeCoordinator; }

MonitorCoordinator& MonitorCoordinator::shared() {
    static auto* coordinator = [] {
        Environment environment;
        environment.defaults = appDefaults();
        environment.backupFolder = MonitorConfigurationStore::directoryURL();
        environment.exportConfiguration = [](const MonitorSettings& settings, bool runAtLogin) {
            MonitorConfigurationExporter::exportConfiguration(settings, runAtLogin);
        };
        environment.systemInventory = [](std::stop_token stop) { return StatsClient::shared()->systemInventory(stop); };
        // One provider is shared by the environment and the two closures below, so the tracked
        // statistics and the feeding switch act on the same object.
        auto provider = makeMonitorEditorDataProvider();
        environment.dataProvider = provider;
        environment.reportSaveFailure = [](const std::string& detail) { showSaveFailureAlert(detail); };
        environment.trackStatistics = [provider](const std::set<WidgetStatistic>& statistics) {
            provider->updateTrackedStatistics(statistics);
        };
        environment.feedPreviews = [provider](bool feeding) { provider->setFeeding(feeding); };
        // The pointer is set once the constructor has returned, so sharedIfMade still gives null
        // during construction.
        return madeCoordinator = new MonitorCoordinator(std::move(environment), ShellScheduler::program());
    }();
    return *coordinator;
}

// Only the first hold switches feeding on and only the last release switches it off. With two
// holds, the count goes 1, 2, 1, 0 and the environment is called at the first 1 and at 0. The
// lifetime check lets a hold outlive the coordinator.
platform::AnyCancellable MonitorCoordinator::holdPreviews() {
    if (previewHolds_++ == 0 && environment_.feedPreviews) environment_.feedPreviews(true);
    return platform::AnyCancellable([this, life = lifetime_.watch()] {
        if (!life.alive()) return;
        if (--previewHolds_ == 0 && environment_.feedPreviews) environment_.feedPreviews(false);
    });
}

bool MonitorCoordinator::runAtLogin() const { return environment_.defaults->value(SettingsKeys::runMonitorAtLogin); }

void MonitorCoordinator::trackStatistics() {
    if (environment_.trackStatistics) environment_.trackStatistics(editorState_->requiredStatistics());
}

// Exceptions derived from std::exception end here, so the export that follows a store still runs
// with the layout in memory. A failure is reported to the user only for a user's change.
void MonitorCoordinator::store(const MonitorSettings& model, bool userChange) {
    try {
        // A layout the program stores by itself (made afresh, migrated) is not the user's change to be told of.
        std::optional<platform::UnreportedDefaultsWrites> unreported;
        // Must exist before the save and last until it is over, hence the optional declared
        // outside the condition.
        if (!userChange) unreported.emplace();
        MonitorSettingsStorage::saveToDefaults(model, *environment_.defaults);
    } catch (const std::exception& error) {
        // The layout stays as the user sees it for this run; the old file is kept and the defaults logged why.
        if (userChange && environment_.reportSaveFailure) environment_.reportSaveFailure(error.what());
    }
}

// Each call raises the counter, and a timer does its work only if the counter still has its
// number. Three edits in quick succession get 5, 6 and 7; the timers of 5 and 6 find 7 and do
// nothing, so work runs once, after the last edit. The counter is shared because a timer may fire
// after the coordinator is gone.
void MonitorCoordinator::debounce(std::shared_ptr<std::uint64_t> generation, std::function<void()> work) {
    const auto mine = ++*generation;
    const platform::Lifetime::Watch life = lifetime_.watch();
    scheduler_.after(debounceInterval, [life, generation, mine, work = std::move(work)] {
        if (*generation == mine && life.alive()) work();
    });
}

void MonitorCoordinator::subscribe() {
    // The values the publishers replay at subscription are not edits: they are dropped.
    subscribing_ = true;
    // Changes of the editor state only update which statistics are tracked; nothing is saved.
    // Their own counter keeps them from pushing back a save that is due.
    auto onPreview = [this](const auto&) {
        if (!subscribing_) debounce(previewGeneration_, [this] { trackStatistics(); });
    };
    auto onEdit = [this](const auto&) {
        if (subscribing_) return;
        // Set at the edit, not when the timer fires, so savePendingChanges knows during the wait
        // that there is something to save.
        savePending_ = true;
        debounce(saveGeneration_, [this] {
            info("Monitor Coordinator changed");
            saveOnEdit();
        });
    };
    // The subscriptions below belong to the objects this model holds now, which are the ones the
    // editor changes.
    const auto& model = *editorState_->model();
    cancellables_.push_back(editorState_->objectWillChange().publisher().sink(onPreview));
    cancellables_.push_back(model.panelStyle()->objectWillChange().publisher().sink(onEdit));
    cancellables_.push_back(model.statusStyle()->objectWillChange().publisher().sink(onEdit));
    cancellables_.push_back(model.panelStore()->enabledIdsPublisher().sink(onEdit));
    cancellables_.push_back(model.panelStore()->panels()->itemsPublisher().sink(onEdit));
    subscribing_ = false;
}

// Saves at once what the debounce would save later, and does nothing when no edit is waiting.
void MonitorCoordinator::savePendingChanges() {
    if (!savePending_) return;
    ++*saveGeneration_;  // the debounced save has nothing left to do
    saveOnEdit();
}

void MonitorCoordinator::saveOnEdit() {
    // Cleared first, so an edit arriving while the save runs marks itself as pending again.
    savePending_ = false;
    ++savesOnEdit_;
    trackStatistics();
    info("Saved Monitor model due to editing.");
    store(*editorState_->model(), true);
    environment_.exportConfiguration(*editorState_->model(), runAtLogin());
}

// The editor state's own save goes first, so whatever it changes in the model is part of what is
// stored and exported. A debounced save already waiting is left to run.
void MonitorCoordinator::saveChanges() {
    editorState_->saveChanges();
    store(*editorState_->model(), true);
    environment_.exportConfiguration(*editorState_->model(), runAtLogin());
    info("Saved Monitor model due to save action.");
}

// A name the editor state refuses returns false, with nothing stored or exported.
bool MonitorCoordinator::renameEditedPanel(const std::string& name) {
    if (!editorState_->renamePanel(name)) return false;
    saveChanges();
    return true;
}

void MonitorCoordinator::refreshDeviceCapabilities(std::function<void()> done) {
    if (!environment_.systemInventory) {
        if (done) done();
        return;
    }
    // The background half fills exactly one of the two, and the reply relies on that.
    struct Outcome {
        std::optional<MonitorDeviceCapabilities> capabilities;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    const platform::Lifetime::Watch life = lifetime_.watch();
    scheduler_.background(
        [outcome, load = environment_.systemInventory, root = environment_.systemRoot] {
            try {
                // A default stop_token can never request a stop, so the query runs to its end even
                // if the coordinator goes away.
                const auto inventory = load(std::stop_token{});
                outcome->capabilities = MonitorDeviceCapabilities::from(inventory, SystemBatteryEvidence::read(root));
            } catch (...) {
                // Carried over to the reply instead of being thrown on the background thread, and
                // logged there only if the coordinator still exists.
                outcome->error = std::current_exception();
            }
        },
        [this, life, outcome, done = std::move(done)] {
            if (life.alive()) {
                if (outcome->capabilities) {
                    editorState_->updateCapabilities(*outcome->capabilities);
                } else {
                    try {
                        // Reached only without capabilities, so an exception is present, as
                        // rethrow_exception requires. The editor keeps the capabilities it had.
                        std::rethrow_exception(outcome->error);
                    } catch (const std::exception& error) {
                        brenlow::AppLogger::logError(error);
                    } catch (...) {
                        brenlow::AppLogger::error("The system inventory could not be read");
                    }
                }
            }
            // Runs after success, failure and even the coordinator's end, so `done` must not
            // assume that the coordinator still exists.
            if (done) done();
        });
}

}  // namespace korvel
