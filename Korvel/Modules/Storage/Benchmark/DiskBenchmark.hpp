#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Inventory/HardwareDiskCatalogItem.hpp"
#include "KorvelFoundation/Timers/RepeatingTimer.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/FileCalls.hpp"

namespace korvel {

/// The averages of one completed run, in whole bytes per second.
struct BenchResult {
    std::uint64_t readBytesPerSecond = 0;
    std::uint64_t writeBytesPerSecond = 0;
    friend bool operator==(const BenchResult&, const BenchResult&) = default;
};

/// Why a run failed. `code` is one of the engine's own cases, or none for a failure of the file system (the
/// working folder or its README could not be made or removed); `message` says it in words, for the log and alerts.
struct DiskBenchmarkFailure {
    enum class Code { invalidFileDescriptor, unableToConfigureFileDescriptor, unableToReadData, unableToWriteData };
    std::optional<Code> code;
    std::string message;
    friend bool operator==(const DiskBenchmarkFailure&, const DiskBenchmarkFailure&) = default;
};

/// Hears a benchmark, always on the main thread. Listeners are held by the engine until they remove themselves.
class DiskBenchmarkListener {
public:
    virtual ~DiskBenchmarkListener() = default;
    virtual void benchmarkDidStart() = 0;
    virtual void benchmarkDidMeasureWrite(std::uint64_t bytesPerSecond) = 0;
    virtual void benchmarkDidMeasureRead(std::uint64_t bytesPerSecond) = 0;
    virtual void benchmarkDidUpdateProgress(double progress) = 0;
    /// A run ended by a failure (none when it was cancelled meanwhile).
    virtual void benchmarkDidStop(const std::optional<DiskBenchmarkFailure>& failure) = 0;
    virtual void benchmarkCleanupDidFail(const DiskBenchmarkFailure& failure) = 0;
    virtual void benchmarkDidFinish(const std::optional<HardwareDiskCatalogItem>& drive, const BenchResult& result) = 0;
};

/// Measures the sequential write and read speed of a drive: write-then-read passes over one test file in a
/// working folder on one of its volumes, with direct I/O (the page cache is bypassed, so reads come from the drive)
/// and fdatasync after each write pass, until the measured time of all passes reaches the budget.
///
/// The working folder is always one the engine made itself: a uniquely named "BenchmarkTest-XXXXXX" folder in the
/// chosen folder, marked by its README. The clean-ups remove only what the engine wrote there (the README and the
/// test file) and then the folder if it is empty; leftovers of an interrupted run are recognised by name and mark.
///
/// run, cancel, the listener calls and isRunning/benchmarkDisk belong to the main thread; the passes run on the
/// serial queue "DiskBenchmark", the progress ticks on "org.brenlow.KorvelKit.diskBenchmarkUpdate".
class DiskBenchmark : public std::enable_shared_from_this<DiskBenchmark> {
public:
    struct Configuration {
        /// Bytes moved by one pass: whole chunks, so a pass is `dataSize / chunkSize` calls.
        std::uint64_t dataSize = 100 * 10'002'432ULL;
        /// Bytes per call: 10 MB rounded up to whole 4096-byte blocks, the alignment direct I/O asks for.
        std::uint64_t chunkSize = 10'002'432;
        /// Distinct write chunks per cycle.
        int chunksPerCycle = 5;
        /// Measured seconds after which no further cycle starts.
        double timeBudget = 30.0;
        /// Runs on file systems that keep files in memory (tmpfs, ramfs) are refused: they measure memory.
        /// Tests of the engine's logic turn this on.
        bool allowMemoryFileSystems = false;
    };
    using Poster = std::function<void(std::function<void()>)>;
    using Clock = std::function<std::uint64_t()>;  // monotonic nanoseconds

    static constexpr const char* folderPrefix = "BenchmarkTest-";
    static constexpr const char* readmeName = "README.txt";
    static constexpr const char* testFileName = "temp";
    static const std::string& readmeText();

    /// The engine of the program; its notifications go to the main queue.
    static const std::shared_ptr<DiskBenchmark>& shared();
    /// Cancels the program's run, if its engine was ever made and runs: a quitting program leaves nothing
    /// writing into the drive and does not wait for the run's time budget.
    static void cancelSharedRun();

    /// `post` delivers notifications to the main thread; `calls` are the descriptor calls; `clock` times the passes (progress is wall-clock time).
    static std::shared_ptr<DiskBenchmark> make(Configuration configuration, Poster post,
                                               platform::FileCalls& calls = platform::FileCalls::system(),
                                               Clock clock = {});
    ~DiskBenchmark();
    DiskBenchmark(const DiskBenchmark&) = delete;
    DiskBenchmark& operator=(const DiskBenchmark&) = delete;

    const Configuration& configuration() const { return configuration_; }

    void addListener(const std::shared_ptr<DiskBenchmarkListener>& listener);
    void removeListener(const DiskBenchmarkListener& listener);
    std::vector<std::shared_ptr<DiskBenchmarkListener>> listeners() const;

    bool isRunning() const { return running_.load(); }
    /// The drive of the current or last run.
    std::optional<HardwareDiskCatalogItem> benchmarkDisk() const;
    /// The working folder of the current run, once made.
    std::optional<std::filesystem::path> benchmarkDirectory() const;

    /// Starts a run in `targetDirectory` (an existing writable folder); ignored while one runs.
    void run(const HardwareDiskCatalogItem& disk, const std::filesystem::path& targetDirectory);
    /// Ends the pass in progress at its next call, silently, and cleans up on the engine's queue.
    void cancel();
    /// Waits until the engine's queue has done everything handed to it so far (tests, the command-line driver).
    void waitUntilIdle();

    /// `bytes` moved in `nanoseconds`, in whole bytes per second.
    static std::uint64_t bytesPerSecond(std::uint64_t bytes, std::uint64_t nanoseconds);

private:
    DiskBenchmark(Configuration configuration, Poster post, platform::FileCalls& calls, Clock clock);

    // All of these run on queue_.
    void benchmark(const std::filesystem::path& target, std::uint64_t generation);
    void cleanup();
    void removeLeftovers(const std::filesystem::path& target);
    void prepareDirectory(const std::filesystem::path& target);
    void writeTest();
    void readTest();
    void recordPass(std::uint64_t bytes, std::uint64_t nanoseconds, std::vector<std::uint64_t>& results,
                    void (DiskBenchmarkListener::*operation)(std::uint64_t));
    bool transferAll(bool writing, unsigned char* bytes, std::uint64_t count);
    void stopOnQueue(std::uint64_t generation);

    void notify(std::function<void(DiskBenchmarkListener&)> operation);

    Configuration configuration_;
    Poster post_;
    platform::FileCalls& calls_;
    Clock clock_;

    mutable std::mutex mutex_;  // listeners_, benchmarkDisk_, directory_
    std::vector<std::shared_ptr<DiskBenchmarkListener>> listeners_;
    std::optional<HardwareDiskCatalogItem> benchmarkDisk_;
    std::optional<std::filesystem::path> directory_;

    std::atomic<bool> running_{false};
    std::atomic<std::uint64_t> generation_{0};         // the number of the latest accepted run
    std::atomic<std::uint64_t> abortedGeneration_{0};  // the number of the latest cancelled run
    std::atomic<std::uint64_t> startTime_{0};

    // Owned by queue_.
    std::uint64_t runGeneration_ = 0;  // the run the passes belong to
    int fd_ = -1;
    unsigned char* readBuffer_ = nullptr;
    std::vector<unsigned char*> randChunks_;
    std::optional<DiskBenchmarkFailure> error_;
    std::vector<std::uint64_t> writeResults_;
    std::vector<std::uint64_t> readResults_;
    double elapsed_ = 0;

    std::shared_ptr<platform::DispatchQueue> updateQueue_;
    std::unique_ptr<RepeatingTimer> timer_;
    std::shared_ptr<platform::DispatchQueue> queue_;
};

}  // namespace korvel
