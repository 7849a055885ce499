/*
 * Measures a drive by timing write and read passes over one test file, repeated until the measured
 * time reaches a budget, and reports averages to listeners. run() accepts a run on the caller's
 * thread and hands the work to a serial queue, where benchmark() clears old folders, prepares a
 * new one, loops over writeTest() and readTest(), then cleans up. Failures in the passes travel as
 * a private exception to the catch in run(), which cleans up through stopOnQueue() and reports the
 * stop. Generation numbers tie a cancel or a late clean-up to its own run, so a new run can be
 * accepted while the previous one is still unwinding.
 */
#include "Korvel/Modules/Storage/Benchmark/DiskBenchmark.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

#include "BrenlowFoundation/Extensions/CollectionExtensions.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/Core/AtomicFile.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using Code = DiskBenchmarkFailure::Code;

constexpr std::uint64_t blockAlignment = 4096;  // direct I/O wants offsets, sizes and buffers on this grid

/// A failure on the engine's queue, carried out of the passes to the run's failure path.
struct FailureThrown {
    DiskBenchmarkFailure failure;
};

// Must be called beneath run()'s or stopOnQueue()'s try block, the two places that catch
// FailureThrown. Pass no code for a failure of the working folder or its README.
[[noreturn]] void fail(std::optional<Code> code, std::string message) {
    throw FailureThrown{DiskBenchmarkFailure{code, std::move(message)}};
}

std::string systemError(int number) { return std::strerror(number); }

// The steady clock has an arbitrary starting point but never jumps back, so differences between
// two readings are meaningful and a single reading is not.
std::uint64_t monotonicNanoseconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

/// A leftover of an interrupted run: a folder named like ours that holds our README and nothing we did not write.
bool isLeftoverWorkingFolder(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    const std::string prefix = DiskBenchmark::folderPrefix;
    // The prefix has 14 characters and mkdtemp fills in 6 more, so a candidate name is exactly 20
    // long.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    std::error_code error;
    // is_directory follows symbolic links, so a link to a folder has to be turned away separately;
    // otherwise files at its destination could be removed.
    if (!entry.is_directory(error) || entry.is_symlink(error)) return false;
    bool marked = false;
    for (const auto& inner : fs::directory_iterator(entry.path(), error)) {
        const std::string innerName = inner.path().filename().string();
        if (innerName == DiskBenchmark::readmeName && inner.is_regular_file(error) && !inner.is_symlink(error)) {
            std::string text;
            if (FILE* file = std::fopen(inner.path().c_str(), "rb")) {
                char buffer[512];
                std::size_t count = 0;
                // Reading stops at about 4096 bytes. The README is far shorter, so a longer file
                // cannot match and need not be read to its end.
                while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < 4096)
                    text.append(buffer, count);
                std::fclose(file);
            }
            marked = text == DiskBenchmark::readmeText();
        } else if (innerName != DiskBenchmark::testFileName || !inner.is_regular_file(error) || inner.is_symlink(error)) {
            // One foreign entry is enough to keep the whole folder, even when the README matches.
            return false;
        }
    }
    return marked && !error;
}

/// Removes the files the engine writes into a working folder, then the folder; anything else in it keeps the
/// folder, and that is an error.
std::optional<std::string> removeWorkingFolder(const fs::path& folder) {
    // The test file goes first and the README last: if the removal is interrupted between the two,
    // the folder still carries its mark and a later run can recognise it. A file that is already
    // gone counts as removed, so the function can be repeated after a partial attempt.
    for (const char* name : {DiskBenchmark::testFileName, DiskBenchmark::readmeName}) {
        const fs::path file = folder / name;
        if (::unlink(file.c_str()) != 0 && errno != ENOENT)
            return "Unable to remove " + file.string() + ": " + systemError(errno);
    }
    // rmdir refuses a folder that is not empty, which is what protects files put there by someone
    // else.
    if (::rmdir(folder.c_str()) != 0 && errno != ENOENT)
        return "Unable to remove the benchmark folder " + folder.string() + ": " + systemError(errno);
    return std::nullopt;
}

}  // namespace

// Serves both as the text written into a new folder and as the mark compared byte for byte in
// leftovers. After a change of wording, folders holding the old text are no longer recognised and
// stay on the drive.
const std::string& DiskBenchmark::readmeText() {
    static const std::string text =
        "This is a directory created by a Brenlow application for benchmarking your drive performance.\n\n"
        "This directory and its contents will automatically be deleted when the app is finished with the "
        "benchmarking.\n\n"
        "If this directory is still present after the benchmark is finished and the app is quit, you may delete "
        "it by dragging it to trash.";
    return text;
}

namespace {
// Lets cancelSharedRun() find out whether the engine exists without calling shared(), which would
// create it.
std::atomic<bool> sharedEngineMade{false};
}  // namespace

const std::shared_ptr<DiskBenchmark>& DiskBenchmark::shared() {
    static const std::shared_ptr<DiskBenchmark> engine = [] {
        auto made = make(Configuration{}, [](std::function<void()> work) {
            platform::DispatchQueue::main().async(std::move(work));
        });
        sharedEngineMade.store(true);
        return made;
    }();
    return engine;
}

void DiskBenchmark::cancelSharedRun() {
    if (sharedEngineMade.load()) shared()->cancel();
}

std::shared_ptr<DiskBenchmark> DiskBenchmark::make(Configuration configuration, Poster post,
                                                   platform::FileCalls& calls, Clock clock) {
    // aligned_alloc and direct I/O both rely on this. The default of 10,002,432 bytes is 2442
    // blocks of 4096.
    if (configuration.chunkSize == 0 || configuration.chunkSize % blockAlignment != 0)
        throw std::invalid_argument("DiskBenchmark: the chunk size must be a positive multiple of 4096 bytes");
    // The passes count calls by integer division, so a remainder would silently go untransferred.
    // The defaults give 100 calls per pass.
    if (configuration.dataSize == 0 || configuration.dataSize % configuration.chunkSize != 0)
        throw std::invalid_argument("DiskBenchmark: the data size must be a positive number of whole chunks");
    if (configuration.chunksPerCycle < 1)
        throw std::invalid_argument("DiskBenchmark: a cycle needs at least one chunk");
    std::shared_ptr<DiskBenchmark> engine(
        new DiskBenchmark(configuration, std::move(post), calls, clock ? std::move(clock) : Clock(monotonicNanoseconds)));
    // Set here and not in the constructor, because a weak pointer to the engine exists only once a
    // shared_ptr owns it. Holding it weakly keeps the timer from prolonging the engine's life.
    engine->timer_->setEventHandler([weak = std::weak_ptr<DiskBenchmark>(engine)] {
        const auto self = weak.lock();
        if (!self || !self->running_.load()) return;
        const double seconds = static_cast<double>(monotonicNanoseconds() - self->startTime_.load()) / 1e9;
        // Progress counts wall time from the start of the passes, 15 s of a 30 s budget giving
        // 0.5. It can exceed 1, because the loop is bounded by measured time alone and finishes
        // the cycle it has begun.
        const double progress = seconds / self->configuration_.timeBudget;
        self->notify([progress](DiskBenchmarkListener& listener) { listener.benchmarkDidUpdateProgress(progress); });
    });
    return engine;
}

DiskBenchmark::DiskBenchmark(Configuration configuration, Poster post, platform::FileCalls& calls, Clock clock)
    : configuration_(configuration),
      post_(std::move(post)),
      calls_(calls),
      clock_(std::move(clock)),
      updateQueue_(std::make_shared<platform::DispatchQueue>("org.brenlow.KorvelKit.diskBenchmarkUpdate")),
      timer_(std::make_unique<RepeatingTimer>(0.1, updateQueue_)),
      queue_(std::make_shared<platform::DispatchQueue>("DiskBenchmark")) {}

DiskBenchmark::~DiskBenchmark() {
    // Items still waiting find their weak pointer expired and return at once. The queue goes
    // before the timer, descriptor and buffers because its work uses all of them.
    queue_.reset();  // lets every handed-over item run first
    timer_.reset();
    if (fd_ >= 0) calls_.close(fd_);
    std::free(readBuffer_);
    for (auto* chunk : randChunks_) std::free(chunk);
}

void DiskBenchmark::addListener(const std::shared_ptr<DiskBenchmarkListener>& listener) {
    if (!listener) return;
    std::lock_guard lock(mutex_);
    // Compared by identity, so adding the same listener twice does not make it hear each event
    // twice.
    for (const auto& present : listeners_)
        if (present.get() == listener.get()) return;
    listeners_.push_back(listener);
}

void DiskBenchmark::removeListener(const DiskBenchmarkListener& listener) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [&](const auto& present) { return present.get() == &listener; });
}

// Returns a copy, so notify() calls listeners without holding the mutex and they may add or remove
// listeners from inside a callback. One removed during a delivery is still in that delivery's
// copy.
std::vector<std::shared_ptr<DiskBenchmarkListener>> DiskBenchmark::listeners() const {
    std::lock_guard lock(mutex_);
    return listeners_;
}

std::optional<HardwareDiskCatalogItem> DiskBenchmark::benchmarkDisk() const {
    std::lock_guard lock(mutex_);
    return benchmarkDisk_;
}

std::optional<fs::path> DiskBenchmark::benchmarkDirectory() const {
    std::lock_guard lock(mutex_);
    return directory_;
}

// The listener list is read on delivery, not on posting: a listener removed in between hears
// nothing, and one added in between does. Pending notifications are dropped if the engine is gone
// by then.
void DiskBenchmark::notify(std::function<void(DiskBenchmarkListener&)> operation) {
    post_([weak = weak_from_this(), operation = std::move(operation)] {
        const auto self = weak.lock();
        if (!self) return;
        for (const auto& listener : self->listeners()) operation(*listener);
    });
}

void DiskBenchmark::run(const HardwareDiskCatalogItem& disk, const fs::path& targetDirectory) {
    // Test and set in one step, so two calls cannot both be accepted.
    if (running_.exchange(true)) return;
    // Numbers start at 1, so the initial 0 in abortedGeneration_ matches no run.
    const std::uint64_t generation = ++generation_;
    {
        std::lock_guard lock(mutex_);
        benchmarkDisk_ = disk;
    }
    notify([](DiskBenchmarkListener& listener) { listener.benchmarkDidStart(); });
    // Everything else happens on the queue, behind the clean-up of a previous run that may still be going on.
    queue_->async([weak = weak_from_this(), targetDirectory, generation] {
        const auto self = weak.lock();
        if (!self) return;
        try {
            self->benchmark(targetDirectory, generation);
        } catch (const FailureThrown& thrown) {
            const bool aborted = self->abortedGeneration_.load() == generation;
            if (!aborted)
                brenlow::AppLogger::error("DiskBenchmark failed: " + thrown.failure.message,
                                          {__FILE__, "run(disk:targetDir:)", __LINE__});
            // Clean-up comes before the stop notification, so by then the folder has been dealt
            // with and running_ cleared, unless a newer run has taken it over.
            self->stopOnQueue(generation);
            std::optional<DiskBenchmarkFailure> failure;
            // The cancel is checked again because it may arrive during the clean-up; in either
            // case the stop carries no failure.
            if (!aborted && self->abortedGeneration_.load() != generation) failure = thrown.failure;
            self->notify([failure](DiskBenchmarkListener& listener) { listener.benchmarkDidStop(failure); });
        }
    });
}

void DiskBenchmark::cancel() {
    if (!running_.load()) return;
    // Noted before running_ is cleared, since from then on a new run may be accepted and raise
    // generation_. The queue notices the number in transferAll(), so a call already in progress
    // finishes first.
    abortedGeneration_.store(generation_.load());
    running_.store(false);
}

void DiskBenchmark::waitUntilIdle() {
    // The queue is serial, so an empty item returns once the earlier ones are done. Notifications
    // they posted may still be waiting for delivery.
    queue_->sync([] {});
}

void DiskBenchmark::benchmark(const fs::path& target, std::uint64_t generation) {
    runGeneration_ = generation;
    error_.reset();
    // Usually finds nothing to do. The order of the next steps matters: removeLeftovers() has to
    // run before prepareDirectory(), or it would recognise this run's own new folder and delete
    // it.
    cleanup();
    removeLeftovers(target);
    prepareDirectory(target);
    // Set before the timer resumes, so that no tick measures from an earlier run's start.
    startTime_.store(monotonicNanoseconds());
    timer_->resume();
    do {  // at least one cycle
        // Write buffers are renewed every cycle; with the defaults, five chunks take about 50 MB.
        for (auto* chunk : randChunks_) std::free(chunk);
        randChunks_.clear();
        for (int i = 0; i < configuration_.chunksPerCycle; ++i) {
            auto* chunk = static_cast<unsigned char*>(std::aligned_alloc(blockAlignment, configuration_.chunkSize));
            if (!chunk) fail(Code::unableToWriteData, "Unable to allocate the benchmark's write buffers");
            // Stored straight after allocation, so a failure on a later chunk still leaves this
            // one to be freed by cleanup().
            randChunks_.push_back(chunk);
            const std::uint32_t random = ::arc4random();
            // The whole chunk repeats one byte, the second lowest of the random number: 0x12345678
            // gives 0x56.
            std::memset(chunk, static_cast<int>((random >> 8) & 0xFF), configuration_.chunkSize);
        }
        writeTest();
        // elapsed_ sums the write and read times. With 4 s writes and 2 s reads it grows by 6 per
        // cycle, reaches 30 after the fifth and ends the loop.
        readTest();
    } while (elapsed_ < configuration_.timeBudget);
    // Compared because a cancel can free the engine for a newer run, whose running_ this one must
    // not clear.
    if (generation_.load() == generation) running_.store(false);
    // At least one cycle has completed, so neither list is empty. This is the mean of the pass
    // speeds, not total bytes over total time.
    const BenchResult result{brenlow::integerAverage(readResults_), brenlow::integerAverage(writeResults_)};
    const auto disk = benchmarkDisk();
    // Posted before the clean-up, so a folder that cannot be removed does not cost the result;
    // that failure is then reported through run()'s catch.
    notify([disk, result](DiskBenchmarkListener& listener) { listener.benchmarkDidFinish(disk, result); });
    cleanup();
}

// Can be called repeatedly: the descriptor and buffers are reset as they are released. The
// descriptor is closed before the file is unlinked, so the file's space can be given back.
void DiskBenchmark::cleanup() {
    timer_->suspend();
    if (fd_ >= 0) {
        calls_.close(fd_);
        fd_ = -1;
    }
    std::free(readBuffer_);
    readBuffer_ = nullptr;
    for (auto* chunk : randChunks_) std::free(chunk);
    randChunks_.clear();
    const auto folder = benchmarkDirectory();
    if (!folder) return;
    // On failure directory_ keeps its value, so the call from stopOnQueue() tries the same folder
    // again. The removal runs outside the mutex and does not hold up threads asking for the
    // engine's state.
    if (auto problem = removeWorkingFolder(*folder)) fail(std::nullopt, *problem);
    std::lock_guard lock(mutex_);
    directory_.reset();
}

void DiskBenchmark::removeLeftovers(const fs::path& target) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(target, error)) {
        if (!isLeftoverWorkingFolder(entry)) continue;
        // An old folder that resists removal is logged and does not stop the new run.
        if (auto problem = removeWorkingFolder(entry.path()))
            brenlow::AppLogger::warning("DiskBenchmark left an old working folder: " + *problem,
                                        {__FILE__, "prepareDirectory(_:)", __LINE__});
    }
}

void DiskBenchmark::prepareDirectory(const fs::path& target) {
    std::string pattern = (target / (std::string(folderPrefix) + "XXXXXX")).string();
    // mkdtemp creates the folder and writes its unique name over the six X characters in place.
    if (::mkdtemp(pattern.data()) == nullptr)
        fail(std::nullopt, "Unable to create a working folder in " + target.string() + ": " + systemError(errno));
    const fs::path folder(pattern);
    {
        std::lock_guard lock(mutex_);
        // Recorded at once, so that a failure in any later step still has this folder cleaned up.
        directory_ = folder;
    }
    try {
        // Written before the test file exists, so an interrupted run leaves its large file in a
        // marked folder. Exceptions are converted because run() catches FailureThrown alone.
        platform::AtomicFile::write(folder / readmeName, readmeText());
    } catch (const std::exception& error) {
        fail(std::nullopt, "Unable to write " + (folder / readmeName).string() + ": " + error.what());
    }
    const fs::path file = folder / testFileName;
    fd_ = calls_.open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        fd_ = -1;
        fail(Code::invalidFileDescriptor, "Unable to open the test file " + file.string() + ": " + systemError(errno));
    }
    const std::int64_t type = calls_.fileSystemType(fd_);
    const bool inMemory = platform::isMemoryFileSystem(type);
    if (inMemory && !configuration_.allowMemoryFileSystems)
        fail(Code::unableToConfigureFileDescriptor,
             "The folder " + target.string() +
                 " is on a file system that keeps files in memory (tmpfs), so a benchmark there would measure "
                 "memory, not a drive");
    // A memory file system that got this far was explicitly allowed, so there the lack of direct
    // I/O is tolerated.
    if (calls_.enableDirectIO(fd_) != 0 && !inMemory)
        fail(Code::unableToConfigureFileDescriptor,
             "Direct I/O (bypassing the page cache) is not available for " + file.string() + ": " + systemError(errno));
    readBuffer_ = static_cast<unsigned char*>(std::aligned_alloc(blockAlignment, configuration_.chunkSize));
    if (!readBuffer_) fail(Code::unableToReadData, "Unable to allocate the benchmark's read buffer");
    // Touches every page now, so first-use page faults do not fall into the timed read pass.
    std::memset(readBuffer_, 0, configuration_.chunkSize);
    writeResults_.clear();
    readResults_.clear();
    elapsed_ = 0;
}

// Moves exactly `count` bytes or returns false with the reason in error_. It does not throw;
// recordPass() raises the error once the pass has ended.
bool DiskBenchmark::transferAll(bool writing, unsigned char* bytes, std::uint64_t count) {
    std::uint64_t done = 0;
    while (done < count) {
        // Checked before every system call, including retries after an interruption.
        if (abortedGeneration_.load() == runGeneration_) {
            error_ = DiskBenchmarkFailure{writing ? Code::unableToWriteData : Code::unableToReadData,
                                          "The benchmark was cancelled"};
            return false;
        }
        if (fd_ < 0) {
            error_ = DiskBenchmarkFailure{Code::invalidFileDescriptor, "The test file is not open"};
            return false;
        }
        const std::size_t left = static_cast<std::size_t>(count - done);
        const ssize_t moved = writing ? calls_.write(fd_, bytes + done, left) : calls_.read(fd_, bytes + done, left);
        if (moved < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, since repeating such a call could loop for ever.
        if (moved <= 0) {
            const std::string reason = moved == 0 ? (writing ? std::string("nothing was written")
                                                             : std::string("the test file ended early"))
                                                  : systemError(errno);
            error_ = writing ? DiskBenchmarkFailure{Code::unableToWriteData, "Unable to write the test file: " + reason}
                             : DiskBenchmarkFailure{Code::unableToReadData, "Unable to read the test file: " + reason};
            return false;
        }
        // Short transfers continue where they stopped: if 4,096,000 of 10,002,432 bytes moved, the
        // next call asks for the remaining 5,906,432.
        done += static_cast<std::uint64_t>(moved);
    }
    return true;
}

void DiskBenchmark::writeTest() {
    if (fd_ < 0) fail(Code::invalidFileDescriptor, "The test file is not open");
    // Each pass overwrites the file from the beginning, so it does not grow beyond dataSize
    // however many cycles run.
    if (calls_.seek(fd_, 0) != 0)
        fail(Code::unableToWriteData, "Unable to rewind the test file: " + systemError(errno));
    const std::uint64_t calls = configuration_.dataSize / configuration_.chunkSize;
    std::uint64_t bytes = 0;
    const std::uint64_t start = clock_();
    for (std::uint64_t i = 0; i < calls; ++i) {
        // The chunks are used in rotation; with 100 calls and 5 chunks, each is written 20 times.
        if (!transferAll(true, randChunks_[i % randChunks_.size()], configuration_.chunkSize)) break;
        bytes += configuration_.chunkSize;
    }
    // Flushed before the clock is read again, so the time to get the data onto the drive counts
    // towards the write speed. An earlier error is kept and not overwritten.
    if (!error_ && fd_ >= 0 && calls_.syncData(fd_) != 0)
        error_ = DiskBenchmarkFailure{Code::unableToWriteData, "Unable to flush the test file: " + systemError(errno)};
    const std::uint64_t duration = clock_() - start;
    recordPass(bytes, duration, writeResults_, &DiskBenchmarkListener::benchmarkDidMeasureWrite);
}

// Relies on a completed writeTest() in the same cycle: a shorter file would end the pass early as
// a failure.
void DiskBenchmark::readTest() {
    if (fd_ < 0) fail(Code::invalidFileDescriptor, "The test file is not open");
    // Done before the clock starts, so its cost is not measured.
    calls_.dropCachedPages(fd_);  // only matters where the page cache could not be bypassed
    if (calls_.seek(fd_, 0) != 0)
        fail(Code::unableToReadData, "Unable to rewind the test file: " + systemError(errno));
    const std::uint64_t calls = configuration_.dataSize / configuration_.chunkSize;
    std::uint64_t bytes = 0;
    const std::uint64_t start = clock_();
    for (std::uint64_t i = 0; i < calls; ++i) {
        if (!transferAll(false, readBuffer_, configuration_.chunkSize)) break;
        bytes += configuration_.chunkSize;
    }
    const std::uint64_t duration = clock_() - start;
    recordPass(bytes, duration, readResults_, &DiskBenchmarkListener::benchmarkDidMeasureRead);
}

void DiskBenchmark::recordPass(std::uint64_t bytes, std::uint64_t nanoseconds, std::vector<std::uint64_t>& results,
                               void (DiskBenchmarkListener::*operation)(std::uint64_t)) {
    // A failed or cancelled pass is thrown from here before anything is recorded, so partial byte
    // counts reach neither the averages nor the listeners.
    if (error_) throw FailureThrown{*error_};
    elapsed_ += static_cast<double>(nanoseconds) / 1e9;
    const std::uint64_t speed = bytesPerSecond(bytes, nanoseconds);
    results.push_back(speed);
    notify([operation, speed](DiskBenchmarkListener& listener) { (listener.*operation)(speed); });
}

void DiskBenchmark::stopOnQueue(std::uint64_t generation) {
    try {
        cleanup();
    } catch (const FailureThrown& thrown) {
        brenlow::AppLogger::error("DiskBenchmark clean-up failed: " + thrown.failure.message,
                                  {__FILE__, "stop()", __LINE__});
        const auto failure = thrown.failure;
        // Posted before the mutex is taken: a poster that ran its work immediately would lock the
        // same mutex in listeners().
        notify([failure](DiskBenchmarkListener& listener) { listener.benchmarkCleanupDidFail(failure); });
        // The folder stays with what the user put there (said in the alert); the engine gives it up, so the
        // next run's opening clean-up does not fail on it, in this folder or another.
        std::lock_guard lock(mutex_);
        directory_.reset();
    }
    // If run 1 was cancelled and run 2 accepted meanwhile, generation_ is 2 and running_ is left
    // to run 2.
    if (generation_.load() == generation) running_.store(false);
    timer_->suspend();
}

std::uint64_t DiskBenchmark::bytesPerSecond(std::uint64_t bytes, std::uint64_t nanoseconds) {
    // In 64 bits the product would overflow above about 18.4 GB, hence the wider type. The
    // division rounds down: 10 bytes in 3 ns give 3,333,333,333. A duration of zero is counted as
    // 1 ns to avoid dividing by zero.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(bytes) * 1'000'000'000u;
    return static_cast<std::uint64_t>(scaled / (nanoseconds == 0 ? 1 : nanoseconds));
}

}  // namespace korvel
