#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "KorvelDaemonStats/Hub/StatsCollectorFactory.hpp"
#include "KorvelFoundation/Inventory/DisplayCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"
#include "KorvelFoundation/Stats/StatsBatterySnapshot.hpp"
#include "KorvelFoundation/Stats/StatsFanSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsGPUUsageSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsTemperatureSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsValueSnapshot.hpp"
#include "Platform/Core/Clock.hpp"

namespace korvel::fixtures {

/// What the hardware of a recorded machine read in one second: the parts of a collection that this machine's
/// own collectors cannot give (battery, graphics processors, fans, temperature sensors).
struct RecordedFrame {
    std::vector<StatsFanSnapshot> fans;
    std::vector<StatsTemperatureSnapshot> temperatures;
    std::vector<StatsGPUUsageSnapshot> gpuUsages;
    std::optional<StatsBatterySnapshot> battery;
    std::vector<StatsValueSnapshot> values;  // the battery's statistics
};

/// A machine as the daemon saw it: its three catalogues and a loop of frames, one a second. The file is JSON
/// in the records' own encoding: {"hardwareCatalog", "displayCatalog", "systemInventory", "frames": [...]}.
struct MachineRecording {
    HardwareCatalogSnapshot hardwareCatalog = HardwareCatalogSnapshot::empty();
    DisplayCatalogSnapshot displayCatalog = DisplayCatalogSnapshot::empty();
    SystemInventorySnapshot systemInventory = SystemInventorySnapshot::empty();
    std::vector<RecordedFrame> frames;

    /// Throws RecordingError naming the file and what is wrong with it.
    static MachineRecording load(const std::filesystem::path& file);
    static MachineRecording parse(const std::string& text);
};

class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Plays a recording's frames in a loop, one a second from the moment it was made, on a clock of its own so
/// that tests move through the frames without waiting.
class RecordingPlayer {
public:
    RecordingPlayer(std::shared_ptr<const MachineRecording> recording, std::shared_ptr<platform::Clock> clock);

    std::size_t frameIndex() const;
    const RecordedFrame& frame() const { return recording_->frames[frameIndex()]; }
    /// The clock's time as the records carry it.
    Date now() const;
    const MachineRecording& recording() const { return *recording_; }

private:
    std::shared_ptr<const MachineRecording> recording_;
    std::shared_ptr<platform::Clock> clock_;
    platform::Clock::MonotonicTime start_;
};

/// The collectors of `machine` with the battery, graphics, fan and temperature collectors replaced by ones that
/// serve the player's current frame: the processor, memory, network, storage and processes stay this machine's.
StatsCollectorFactory recordedCollectorFactory(std::shared_ptr<const RecordingPlayer> player,
                                               StatsCollectorFactory machine);

}  // namespace korvel::fixtures
