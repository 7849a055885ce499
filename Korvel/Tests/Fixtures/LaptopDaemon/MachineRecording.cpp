/*
 * Turns a recorded machine's JSON into catalogues and frames, then serves those frames through the
 * collector interfaces of the daemon. Text goes through parse into a MachineRecording, which a
 * RecordingPlayer shares without changing it. The four collectors hold the same player and ask it
 * for the current frame on each call, so they move through the recording together with no signal
 * between them. Records leave as copies carrying a current time, and parsing or playback setup
 * refuses a recording without frames.
 */
#include "MachineRecording.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "KorvelFoundation/Coding/DecodingError.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel::fixtures {

namespace {

// A frame may leave out any part: a missing list becomes empty and a missing battery stays
// nullopt, so {} is a valid frame. A DecodingError passes through to parse, which adds the frame's
// index.
RecordedFrame decodeFrame(const JSON& json) {
    KeyedDecoder decoder(json);
    RecordedFrame frame;
    frame.fans = decoder.defaulted<std::vector<StatsFanSnapshot>>("fans", {});
    frame.temperatures = decoder.defaulted<std::vector<StatsTemperatureSnapshot>>("temperatures", {});
    frame.gpuUsages = decoder.defaulted<std::vector<StatsGPUUsageSnapshot>>("gpuUsages", {});
    frame.battery = decoder.optional<StatsBatterySnapshot>("battery");
    frame.values = decoder.defaulted<std::vector<StatsValueSnapshot>>("values", {});
    return frame;
}

// Takes the record by value, so the time is written to a copy and the shared recording keeps its
// own.
template <class Record>
Record stamped(Record record, Date now) {
    record.updatedAt = now;
    return record;
}

class RecordedFans final : public FanStatsCollecting {
public:
    explicit RecordedFans(std::shared_ptr<const RecordingPlayer> player) : player_(std::move(player)) {}
    std::int64_t fanCount() override { return static_cast<std::int64_t>(player_->frame().fans.size()); }
    // The time comes from the caller here, not from the player. The index is checked against the
    // frame of this moment, which may have fewer fans than the one fanCount saw.
    std::optional<StatsFanSnapshot> fanSnapshot(std::int64_t index, Date updatedAt) override {
        const auto& fans = player_->frame().fans;
        if (index < 0 || index >= static_cast<std::int64_t>(fans.size())) return std::nullopt;
        return stamped(fans[static_cast<std::size_t>(index)], updatedAt);
    }

private:
    std::shared_ptr<const RecordingPlayer> player_;
};

class RecordedTemperatures final : public TemperatureStatsCollecting {
public:
    explicit RecordedTemperatures(std::shared_ptr<const RecordingPlayer> player) : player_(std::move(player)) {}
    std::vector<StatsTemperatureSnapshot> readings(const StatisticSet& statistics) override {
        std::vector<StatsTemperatureSnapshot> readings;
        // One time is read for the whole pass, so the readings of a call agree. The loop asks for
        // the frame once and stays in it even if a second ends meanwhile.
        const Date now = player_->now();
        for (const auto& reading : player_->frame().temperatures)
            if (statistics.contains(reading.statistic)) readings.push_back(stamped(reading, now));
        return readings;
    }

private:
    std::shared_ptr<const RecordingPlayer> player_;
};

class RecordedGraphics final : public GPUStatsCollecting {
public:
    explicit RecordedGraphics(std::shared_ptr<const RecordingPlayer> player) : player_(std::move(player)) {}
    // The requested statistics are ignored: the frame's usages are all returned.
    std::vector<StatsGPUUsageSnapshot> gpuUsageSnapshots(const StatisticSet&) override {
        std::vector<StatsGPUUsageSnapshot> usages;
        const Date now = player_->now();
        for (const auto& usage : player_->frame().gpuUsages) usages.push_back(stamped(usage, now));
        return usages;
    }

private:
    std::shared_ptr<const RecordingPlayer> player_;
};

class RecordedBattery final : public BatteryStatsCollecting {
public:
    explicit RecordedBattery(std::shared_ptr<const RecordingPlayer> player) : player_(std::move(player)) {}
    std::vector<StatsValueSnapshot> valueSnapshots(const StatisticSet& statistics) override {
        std::vector<StatsValueSnapshot> values;
        const Date now = player_->now();
        for (const auto& value : player_->frame().values)
            if (statistics.contains(value.statistic)) values.push_back(stamped(value, now));
        return values;
    }
    std::optional<StatsBatterySnapshot> batterySnapshot() override {
        const auto& battery = player_->frame().battery;
        if (!battery) return std::nullopt;
        return stamped(*battery, player_->now());
    }

private:
    std::shared_ptr<const RecordingPlayer> player_;
};

}  // namespace

MachineRecording MachineRecording::parse(const std::string& text) {
    JSON json;
    // Syntax errors have the JSON library's own type, so they are converted here for callers that
    // catch only RecordingError.
    try {
        json = JSON::parse(text);
    } catch (const JSON::parse_error& error) {
        throw RecordingError(std::string("not JSON: ") + error.what());
    }
    try {
        KeyedDecoder decoder(json);
        MachineRecording recording;
        decoder.required("hardwareCatalog", recording.hardwareCatalog);
        decoder.required("displayCatalog", recording.displayCatalog);
        decoder.required("systemInventory", recording.systemInventory);
        const JSON& frames = decoder.required<JSON>("frames");
        if (!frames.is_array()) throw RecordingError("\"frames\" is not a list");
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // The index counts from 0, so a fault in the second frame reads "frame 1: ...". The
            // RecordingError thrown here is not a DecodingError, so the outer handler leaves it
            // alone.
            try {
                recording.frames.push_back(decodeFrame(frames[i]));
            } catch (const DecodingError& error) {
                throw RecordingError("frame " + std::to_string(i) + ": " + error.what());
            }
        }
        if (recording.frames.empty()) throw RecordingError("the recording has no frames");
        return recording;
    } catch (const DecodingError& error) {
        throw RecordingError(error.what());
    }
}

MachineRecording MachineRecording::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecordingError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // parse knows no file name, so the path is put in front of its message here.
    try {
        return parse(text.str());
    } catch (const RecordingError& error) {
        throw RecordingError(file.string() + ": " + error.what());
    }
}

// A null clock means the system clock. start_ reads clock_, so clock_ must stay declared before
// start_ in the class.
RecordingPlayer::RecordingPlayer(std::shared_ptr<const MachineRecording> recording,
                                 std::shared_ptr<platform::Clock> clock)
    : recording_(std::move(recording)), clock_(clock ? std::move(clock) : platform::Clock::system()),
      start_(clock_->monotonicNow()) {
    // frameIndex divides by the number of frames, so an empty recording must not get past
    // construction.
    if (!recording_ || recording_->frames.empty()) throw RecordingError("a recording to play needs frames");
}

std::size_t RecordingPlayer::frameIndex() const {
    // The cast drops fractions: with two frames, 1.9 seconds give index 1 and 2 seconds give 2 % 2
    // = 0. A negative count is raised to 0, as it would become a huge index once unsigned.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(clock_->monotonicNow() - start_).count();
    return static_cast<std::size_t>(std::max<std::int64_t>(elapsed, 0)) % recording_->frames.size();
}

Date RecordingPlayer::now() const { return Date::fromTimePoint(clock_->now()); }

StatsCollectorFactory recordedCollectorFactory(std::shared_ptr<const RecordingPlayer> player,
                                               StatsCollectorFactory machine) {
    // Makers that are not replaced below stay as the caller supplied them. Each lambda holds a
    // share of the player, which keeps the recording alive as long as the factory or a collector
    // needs it.
    StatsCollectorFactory factory = std::move(machine);
    factory.makeBatteryCollector = [player] { return std::make_unique<RecordedBattery>(player); };
    factory.makeGPUCollector = [player] { return std::make_unique<RecordedGraphics>(player); };
    factory.makeFanCollector = [player] { return std::make_unique<RecordedFans>(player); };
    factory.makeTemperatureCollector = [player] { return std::make_unique<RecordedTemperatures>(player); };
    return factory;
}

}  // namespace korvel::fixtures
