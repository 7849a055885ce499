/*
 * Runs the disk benchmark engine against small files on tmpfs, and once against a real file system
 * on a loop device, and checks its speeds, notifications and clean-up. The engine reaches the
 * system through a replaceable set of file calls and a replaceable clock, so a test can shorten,
 * interrupt or fail a transfer and still know the exact speed to expect. Notifications are posted
 * to a queue that the test drains, and a listener stores what arrives. A test therefore drains
 * until the run has ended, waits for the engine to be idle, and only then looks at the folder and
 * the records.
 */
#include <gtest/gtest.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <linux/magic.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "Korvel/Modules/Storage/Benchmark/DiskBenchmark.hpp"
#include "Platform/Core/ProcessRunner.hpp"
#include "Platform/TestSupport/PostedWork.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using testsupport::TemporaryFolder;
using Code = DiskBenchmarkFailure::Code;

// This is 65,536 bytes, a multiple of 4096. Most engines here move four of these per pass, 262,144
// bytes.
constexpr std::uint64_t chunk = 64 * 1024;

/// The main thread of the tests: notifications queue up here and run when the test drains them.
using MainStandIn = testsupport::PostedWork;

// Keeps what the engine reports, in order of arrival. Both a stop and a finish set ended, so a
// test that waits on it wakes whichever way the run goes, while a failed clean-up alone does not
// set it. A stop without a failure leaves stopped empty, so events is what shows that the stop
// happened.
class Recorder : public DiskBenchmarkListener {
public:
    void benchmarkDidStart() override { events.push_back("start"); }
    void benchmarkDidMeasureWrite(std::uint64_t speed) override { writes.push_back(speed); }
    void benchmarkDidMeasureRead(std::uint64_t speed) override { reads.push_back(speed); }
    // Progress is left out of events, so the exact comparisons of that list do not depend on how
    // often the engine reports it.
    void benchmarkDidUpdateProgress(double) override {}
    void benchmarkDidStop(const std::optional<DiskBenchmarkFailure>& failure) override {
        events.push_back("stop");
        stopped = failure;
        ended = true;
    }
    void benchmarkCleanupDidFail(const DiskBenchmarkFailure& failure) override {
        events.push_back("cleanupFailed");
        cleanupFailure = failure;
    }
    void benchmarkDidFinish(const std::optional<HardwareDiskCatalogItem>& drive, const BenchResult& value) override {
        events.push_back("finish");
        finishedDrive = drive;
        result = value;
        ended = true;
    }
    std::vector<std::string> events;
    std::vector<std::uint64_t> writes, reads;
    std::optional<DiskBenchmarkFailure> stopped, cleanupFailure;
    std::optional<HardwareDiskCatalogItem> finishedDrive;
    std::optional<BenchResult> result;
    bool ended = false;
};

/// The system's calls, with a hook before each transfer and a record of every descriptor a transfer used.
class ScriptedCalls : public platform::FileCalls {
public:
    int open(const char* path, int flags, mode_t mode) override {
        const int fd = platform::FileCalls::open(path, flags, mode);
        std::lock_guard lock(mutex);
        opened.insert(fd);
        // Holds the path opened last. The write hooks take its parent to find the working folder
        // while a run is still going.
        testFile = path;
        return fd;
    }
    int close(int fd) override {
        std::lock_guard lock(mutex);
        // The number is marked closed under the same lock that note takes, before the real close.
        // It stays in the set even if the system hands it out again, so usedAfterClose has a
        // meaning only while no descriptor number is reused.
        closed.insert(fd);
        return platform::FileCalls::close(fd);
    }
    ssize_t write(int fd, const void* bytes, std::size_t count) override {
        // The descriptor is noted before the hook runs, so a transfer that the hook replaces still
        // counts as a use.
        note(fd);
        if (beforeWrite) {
            if (auto scripted = beforeWrite(count)) return *scripted;
        }
        // A limit of 0 means no limit. With a limit of 21,846 a request for 65,536 bytes moves at
        // most 21,846, and the caller has to ask again for the rest.
        const std::size_t size = writeLimit ? std::min(count, writeLimit) : count;
        const ssize_t moved = platform::FileCalls::write(fd, bytes, size);
        // Only bytes the system really moved are added; scripted results and errors leave the
        // total alone.
        if (moved > 0) written += static_cast<std::uint64_t>(moved);
        return moved;
    }
    ssize_t read(int fd, void* bytes, std::size_t count) override {
        note(fd);
        if (beforeRead) {
            // An empty result and -2 both go on to the real call; any other value is returned as
            // if the system had given it.
            if (auto scripted = beforeRead(count); scripted && *scripted != -2) return *scripted;
        }
        const std::size_t size = readLimit ? std::min(count, readLimit) : count;
        const ssize_t moved = platform::FileCalls::read(fd, bytes, size);
        if (moved > 0) readBytes += static_cast<std::uint64_t>(moved);
        return moved;
    }
    void note(int fd) {
        std::lock_guard lock(mutex);
        used.insert(fd);
        if (closed.count(fd)) usedAfterClose = true;
    }

    std::mutex mutex;
    std::set<int> opened, closed, used;
    std::string testFile;
    bool usedAfterClose = false;
    std::size_t writeLimit = 0, readLimit = 0;
    // A scripted result replaces the call (-2 in beforeRead: make the call after all).
    std::function<std::optional<ssize_t>(std::size_t)> beforeWrite, beforeRead;
    std::atomic<std::uint64_t> written{0}, readBytes{0};
};

bool onTmpfs(const fs::path& path) {
    // A path that cannot be queried counts as not being tmpfs, so the tests that need it are
    // skipped instead of failing.
    struct statfs info {};
    return ::statfs(path.c_str(), &info) == 0 && info.f_type == TMPFS_MAGIC;
}

HardwareDiskCatalogItem drive() {
    HardwareDiskCatalogItem item;
    // The engine hands the drive back with the finish notification, and a test recognises it there
    // by this identifier.
    item.identifier = "vdz";
    item.name = "Test Drive";
    item.kind = HardwareDiskKind::drive;
    return item;
}

/// Entries of a folder by name.
std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class DiskBenchmarkTests : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the bodies may use folder_ without
        // checking that it holds a value.
        if (!onTmpfs("/dev/shm")) GTEST_SKIP() << "/dev/shm is not a tmpfs here";
        folder_.emplace("korvel-bench", "/dev/shm");
    }

    /// A small engine on tmpfs whose passes each take `passNanoseconds` by its clock.
    std::shared_ptr<DiskBenchmark> engine(std::uint64_t passNanoseconds = 10'000'000'000ULL, double budget = 30.0,
                                          bool allowMemory = true) {
        DiskBenchmark::Configuration configuration;
        configuration.chunkSize = chunk;
        configuration.dataSize = 4 * chunk;
        configuration.timeBudget = budget;
        configuration.allowMemoryFileSystems = allowMemory;
        // Each pass reads the clock twice: at its start and at its end.
        auto calls = std::make_shared<std::atomic<std::uint64_t>>(0);
        // The clock moves one whole pass on every reading: with 10 s it gives 0, 10, 20 and 30 s,
        // so the write pass spans 0 to 10 and the read pass 20 to 30. The counter is shared
        // because the lambda is copied into a function object and must outlive this method.
        auto passClock = [calls, passNanoseconds] { return calls->fetch_add(1) * passNanoseconds; };
        auto made = DiskBenchmark::make(configuration, [this](std::function<void()> work) { main_.post(std::move(work)); },
                                        calls_, passClock);
        // The deleter does nothing because the fixture owns recorder_; a normal one would delete a
        // member.
        made->addListener(std::shared_ptr<DiskBenchmarkListener>(&recorder_, [](DiskBenchmarkListener*) {}));
        return made;
    }

    // A failed assertion here leaves only this helper, and the calling test goes on to its own
    // checks.
    void runToEnd(DiskBenchmark& bench) {
        bench.run(drive(), folder_->path());
        ASSERT_TRUE(main_.runUntil([&] { return recorder_.ended; }));
        // The finish can be reported before the closing clean-up is over, so checks on the folder
        // have to wait for this.
        bench.waitUntilIdle();
        main_.runUntil([] { return true; });
    }

    std::optional<TemporaryFolder> folder_;
    MainStandIn main_;
    ScriptedCalls calls_;
    Recorder recorder_;
};

TEST_F(DiskBenchmarkTests, RepeatsCyclesUntilTheBudgetAndAveragesThePasses) {
    auto bench = engine();  // 10 s per pass: two cycles reach 30 s (20 s, then 40 s)
    runToEnd(*bench);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", "finish"}));
    // 262,144 bytes in 10 s are 26,214 bytes per second, the fraction dropped. Each pass has the
    // same length, so the average equals the single speeds.
    const std::uint64_t expected = DiskBenchmark::bytesPerSecond(4 * chunk, 10'000'000'000ULL);
    EXPECT_EQ(recorder_.writes, (std::vector<std::uint64_t>{expected, expected}));
    EXPECT_EQ(recorder_.reads, (std::vector<std::uint64_t>{expected, expected}));
    ASSERT_TRUE(recorder_.result);
    EXPECT_EQ(*recorder_.result, (BenchResult{expected, expected}));
    ASSERT_TRUE(recorder_.finishedDrive);
    EXPECT_EQ(recorder_.finishedDrive->identifier, "vdz");
    EXPECT_FALSE(bench->isRunning());
    EXPECT_TRUE(entries(folder_->path()).empty()) << "the working folder is removed";
    EXPECT_EQ(calls_.written.load(), 2 * 4 * chunk);
    EXPECT_EQ(calls_.readBytes.load(), 2 * 4 * chunk);
}

// The write pass alone takes 40 s, already over the 30 s budget, and the read pass still runs: the
// budget ends the run between cycles, not between the passes of one.
TEST_F(DiskBenchmarkTests, AFirstCycleOverTheBudgetGivesOnePassEach) {
    auto bench = engine(40'000'000'000ULL);
    runToEnd(*bench);
    ASSERT_EQ(recorder_.writes.size(), 1u);
    ASSERT_EQ(recorder_.reads.size(), 1u);
    EXPECT_EQ(*recorder_.result, (BenchResult{recorder_.reads[0], recorder_.writes[0]}));
}

TEST(DiskBenchmarkSpeeds, AreWholeBytesPerSecondOfTheBytesMoved) {
    // The arguments are bytes, then nanoseconds: a billion bytes over two seconds.
    EXPECT_EQ(DiskBenchmark::bytesPerSecond(1'000'000'000, 2'000'000'000), 500'000'000u);
    EXPECT_EQ(DiskBenchmark::bytesPerSecond(3, 1'000'000'000), 3u);
    EXPECT_EQ(DiskBenchmark::bytesPerSecond(7, 2'000'000'000), 3u);  // 3.5 drops the remainder
    EXPECT_EQ(DiskBenchmark::bytesPerSecond(20'000'000'000ULL, 1), 20'000'000'000ULL * 1'000'000'000ULL);
}

/// The system's calls on a stand-in clock that each kind of call moves on by its own number of nanoseconds, so the
/// length of a timed pass tells which calls it covered.
class ClockedCalls : public platform::FileCalls {
public:
    // Each cost is at least ten times the next smaller one, so a few cheap calls cannot add up to
    // a dearer one. A write pass of four writes and a flush lasts 1,004,000 ns; one close counted
    // by mistake would add 100,000,000.
    static constexpr std::uint64_t openCost = 1'000'000'000'000, setupCost = 100'000'000'000,
                                   seekCost = 10'000'000'000, dropCost = 1'000'000'000, closeCost = 100'000'000,
                                   flushCost = 1'000'000, writeCost = 1'000, readCost = 10;
    int open(const char* path, int flags, mode_t mode) override {
        now += openCost;
        return platform::FileCalls::open(path, flags, mode);
    }
    int close(int fd) override {
        now += closeCost;
        return platform::FileCalls::close(fd);
    }
    ssize_t write(int fd, const void* bytes, std::size_t count) override {
        now += writeCost;
        return platform::FileCalls::write(fd, bytes, count);
    }
    ssize_t read(int fd, void* bytes, std::size_t count) override {
        now += readCost;
        return platform::FileCalls::read(fd, bytes, count);
    }
    off_t seek(int fd, off_t offset) override {
        now += seekCost;
        return platform::FileCalls::seek(fd, offset);
    }
    int syncData(int fd) override {
        now += flushCost;
        return platform::FileCalls::syncData(fd);
    }
    int dropCachedPages(int fd) override {
        now += dropCost;
        return platform::FileCalls::dropCachedPages(fd);
    }
    int enableDirectIO(int fd) override {
        // The two setup calls share one cost, since the test only needs to see that neither falls
        // inside a timed pass.
        now += setupCost;
        return platform::FileCalls::enableDirectIO(fd);
    }
    std::int64_t fileSystemType(int fd) override {
        now += setupCost;
        return platform::FileCalls::fileSystemType(fd);
    }
    std::atomic<std::uint64_t> now{0};
};

TEST_F(DiskBenchmarkTests, TheWritePassTimesItsWritesAndTheFlushTheReadPassOnlyItsReads) {
    // A write speed is only a drive's when the data is on it: the flush belongs to the write pass. Opening,
    // rewinding, dropping cached pages and closing belong to neither.
    ClockedCalls calls;
    // Built by hand because the fixture's helper wires in calls_ and a clock that moves per
    // reading, while here the time must come from the calls themselves.
    DiskBenchmark::Configuration configuration;
    configuration.chunkSize = chunk;
    configuration.dataSize = 4 * chunk;
    configuration.timeBudget = 0;  // one cycle
    configuration.allowMemoryFileSystems = true;
    // The engine's clock refers to calls, which is declared before bench and so is destroyed after
    // it.
    auto bench = DiskBenchmark::make(configuration, [this](std::function<void()> work) { main_.post(std::move(work)); },
                                     calls, [&calls] { return calls.now.load(); });
    bench->addListener(std::shared_ptr<DiskBenchmarkListener>(&recorder_, [](DiskBenchmarkListener*) {}));
    runToEnd(*bench);
    ASSERT_EQ(recorder_.events, (std::vector<std::string>{"start", "finish"}));
    ASSERT_EQ(recorder_.writes.size(), 1u);
    ASSERT_EQ(recorder_.reads.size(), 1u);
    // Four writes and one flush take 1,004,000 ns, which gives 261,099,601 bytes per second. The
    // sum holds only if each chunk goes out in a single write call.
    EXPECT_EQ(recorder_.writes[0],
              DiskBenchmark::bytesPerSecond(4 * chunk, 4 * ClockedCalls::writeCost + ClockedCalls::flushCost));
    // Four reads take 40 ns. A rewind or a dropped cache inside the pass would add at least a
    // billion.
    EXPECT_EQ(recorder_.reads[0], DiskBenchmark::bytesPerSecond(4 * chunk, 4 * ClockedCalls::readCost));
}

TEST_F(DiskBenchmarkTests, ShortAndInterruptedTransfersAreCompletedBeforeTheSpeedCounts) {
    // The limit is 21,846 bytes, so a chunk needs three writes: 21,846, 21,846 and 21,844. Reads
    // take two halves of 32,768.
    calls_.writeLimit = chunk / 3 + 1;  // never a whole chunk at once
    calls_.readLimit = chunk / 2;
    int interrupted = 0;
    calls_.beforeWrite = [&](std::size_t) -> std::optional<ssize_t> {
        // The 1st, 6th, 11th call and so on are interrupted. The first comes before anything has
        // moved, the sixth in the middle of the second chunk, so a retry has to resume at the
        // right offset.
        if (interrupted++ % 5 == 0) {
            errno = EINTR;
            return -1;
        }
        return std::nullopt;
    };
    auto bench = engine(40'000'000'000ULL);
    runToEnd(*bench);
    ASSERT_EQ(recorder_.events, (std::vector<std::string>{"start", "finish"}));
    // The total counts moved bytes only, so exactly 262,144 means that nothing was skipped and
    // nothing sent twice after an interruption.
    EXPECT_EQ(calls_.written.load(), 4 * chunk) << "every chunk is written whole";
    EXPECT_EQ(calls_.readBytes.load(), 4 * chunk) << "and read back whole";
    EXPECT_EQ(recorder_.writes[0], DiskBenchmark::bytesPerSecond(4 * chunk, 40'000'000'000ULL));
}

TEST_F(DiskBenchmarkTests, AWriteThatMovesNothingFailsTheRunAndCleansUp) {
    // Every write reports 0 bytes and no error. An engine that simply asked again for the rest
    // would never end, so it has to treat 0 as a failure.
    calls_.beforeWrite = [](std::size_t) -> std::optional<ssize_t> { return 0; };
    auto bench = engine();
    runToEnd(*bench);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", "stop"}));
    ASSERT_TRUE(recorder_.stopped);
    EXPECT_EQ(recorder_.stopped->code, Code::unableToWriteData);
    EXPECT_TRUE(recorder_.writes.empty()) << "a failed pass reports no speed";
    EXPECT_FALSE(bench->isRunning());
    EXPECT_TRUE(entries(folder_->path()).empty());
}

TEST_F(DiskBenchmarkTests, AReadThatRunsIntoTheEndOfTheFileFailsTheRun) {
    // The first chunk is read for real; once 65,536 bytes have arrived, the next read returns 0,
    // which means end of file. The -2 stands for "make the call" because both branches need one
    // type, and an int and nullopt have none in common.
    calls_.beforeRead = [&](std::size_t) -> std::optional<ssize_t> { return calls_.readBytes.load() >= chunk ? 0 : -2; };
    auto bench = engine();
    runToEnd(*bench);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", "stop"}));
    ASSERT_TRUE(recorder_.stopped);
    EXPECT_EQ(recorder_.stopped->code, Code::unableToReadData);
    // The write pass was complete before the read failed, so its speed had already been reported.
    EXPECT_EQ(recorder_.writes.size(), 1u);
    EXPECT_TRUE(recorder_.reads.empty());
    EXPECT_TRUE(entries(folder_->path()).empty());
}

TEST_F(DiskBenchmarkTests, ACancelledPassMakesNoCallAfterTheCleanUpAndStaysSilent) {
    // Declared before the hook, which captures it by reference, and filled in afterwards; the hook
    // first runs once bench holds the engine.
    std::shared_ptr<DiskBenchmark> bench;
    int writes = 0;
    calls_.beforeWrite = [&](std::size_t) -> std::optional<ssize_t> {
        // The cancel comes from inside a transfer of the pass it cancels. That second write still
        // goes through, and no third of the four may follow.
        if (++writes == 2) bench->cancel();  // from the middle of the first pass
        return std::nullopt;
    };
    bench = engine();
    runToEnd(*bench);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", "stop"}));
    EXPECT_FALSE(recorder_.stopped) << "a cancelled run reports no failure";
    EXPECT_EQ(writes, 2) << "the pass ends at its next call";
    EXPECT_FALSE(calls_.usedAfterClose);
    EXPECT_EQ(calls_.used.count(0), 0u) << "standard input is never written";
    // Transfers used exactly the descriptors that were opened, so none went to a number left over
    // or never set.
    EXPECT_EQ(calls_.used, calls_.opened);
    EXPECT_TRUE(entries(folder_->path()).empty());
    EXPECT_FALSE(bench->isRunning());
}

TEST_F(DiskBenchmarkTests, ARunWhileOneRunsIsIgnored) {
    auto bench = engine();
    bench->run(drive(), folder_->path());
    // The first run has not ended yet, as its end only shows once the queue is drained below.
    bench->run(drive(), folder_->path());
    ASSERT_TRUE(main_.runUntil([&] { return recorder_.ended; }));
    bench->waitUntilIdle();
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", "finish"}));
    // Two passes are what a single run gives at 10 s each; a second run would have added its own,
    // and a second start.
    EXPECT_EQ(recorder_.writes.size(), 2u);
}

TEST_F(DiskBenchmarkTests, WorksInAFolderOfItsOwnAndLeavesTheUsersFoldersAlone) {
    // The user's own folders with the engine's old name, and one that only looks like ours.
    folder_->write("BenchmarkTest/thesis.txt", "mine");
    // This folder has the right kind of name and a file called temp but no README, and the next
    // one has a README with other text. Both must survive, so the name alone does not make a
    // folder the engine's.
    folder_->write("BenchmarkTest-abcdef/temp", "mine too");
    folder_->write("BenchmarkTest-uvwxyz/README.txt", "not the engine's text");
    // A leftover of an interrupted run: our README and test file.
    folder_->write("BenchmarkTest-000001/README.txt", DiskBenchmark::readmeText());
    folder_->write("BenchmarkTest-000001/temp", std::string(100, 'x'));
    std::optional<fs::path> workingFolder;
    std::string readme;
    calls_.beforeWrite = [&](std::size_t) -> std::optional<ssize_t> {
        // The hook looks at the first write because the folder is gone when the run ends. It also
        // shows that the README is in place before any data is written.
        if (!workingFolder) {
            workingFolder = fs::path(calls_.testFile).parent_path();
            std::ifstream in(*workingFolder / "README.txt");
            readme.assign(std::istreambuf_iterator<char>(in), {});
        }
        return std::nullopt;
    };
    auto bench = engine();
    runToEnd(*bench);
    ASSERT_EQ(recorder_.events, (std::vector<std::string>{"start", "finish"}));
    ASSERT_TRUE(workingFolder);
    EXPECT_EQ(workingFolder->parent_path(), folder_->path());
    EXPECT_EQ(workingFolder->filename().string().rfind("BenchmarkTest-", 0), 0u);
    EXPECT_EQ(readme, DiskBenchmark::readmeText());
    // Only the folder whose README matches the engine's text has been removed, together with the
    // run's own folder.
    EXPECT_EQ(entries(folder_->path()),
              (std::set<std::string>{"BenchmarkTest", "BenchmarkTest-abcdef", "BenchmarkTest-uvwxyz"}));
    EXPECT_EQ(testsupport::readFile(folder_->path() / "BenchmarkTest/thesis.txt"), "mine");
    EXPECT_EQ(testsupport::readFile(folder_->path() / "BenchmarkTest-abcdef/temp"), "mine too");
}

TEST_F(DiskBenchmarkTests, AFileTheUserPutInTheWorkingFolderIsKeptAndTheCleanUpFails) {
    bool added = false;
    calls_.beforeWrite = [&](std::size_t) -> std::optional<ssize_t> {
        if (!added) {
            added = true;
            // The file is added once, during the first write, so the clean-up at the end finds
            // something it did not create.
            testsupport::writeFile(fs::path(calls_.testFile).parent_path() / "notes.txt", "keep me");
        }
        return std::nullopt;
    };
    auto bench = engine();
    bench->run(drive(), folder_->path());
    // This waits for the stop and not for ended, which the finish has already set before the
    // clean-up fails.
    ASSERT_TRUE(main_.runUntil([&] { return recorder_.stopped.has_value(); }));
    bench->waitUntilIdle();
    // The finish comes first; the failed closing clean-up then ends the run as a failure, which the stop's own
    // clean-up meets again.
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", "finish", "cleanupFailed", "stop"}));
    ASSERT_TRUE(recorder_.cleanupFailure);
    ASSERT_TRUE(recorder_.stopped);
    // This failure carries only a message and no code, unlike a failed transfer.
    EXPECT_EQ(recorder_.stopped->code, std::nullopt);
    EXPECT_NE(recorder_.stopped->message.find("Unable to remove the benchmark folder"), std::string::npos)
        << recorder_.stopped->message;
    const fs::path working = fs::path(calls_.testFile).parent_path();
    EXPECT_EQ(entries(working), (std::set<std::string>{"notes.txt"})) << "only the engine's own files are gone";
    EXPECT_EQ(testsupport::readFile(working / "notes.txt"), "keep me");
    EXPECT_FALSE(bench->isRunning());
    EXPECT_FALSE(bench->benchmarkDirectory()) << "the engine gave the folder up";

    // The next run, in the same folder and in another, does not fail on the folder it left.
    calls_.beforeWrite = {};
    testsupport::TemporaryFolder other("korvel-bench-other", "/dev/shm");
    // The first target still holds the folder left above, now with notes.txt but no README, so the
    // new run must pass it over. The second target starts empty.
    for (const fs::path& target : {folder_->path(), other.path()}) {
        recorder_.events.clear();
        recorder_.stopped.reset();
        // Still true from the run before; without the reset the wait below could end before the
        // new run does.
        recorder_.ended = false;
        bench->run(drive(), target);
        ASSERT_TRUE(main_.runUntil([&] { return recorder_.ended; }));
        bench->waitUntilIdle();
        main_.runUntil([] { return true; });
        EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", "finish"})) << target;
        // The message is evaluated only when the expectation fails, and then stopped holds a
        // value.
        EXPECT_FALSE(recorder_.stopped) << recorder_.stopped->message;
    }
    EXPECT_EQ(testsupport::readFile(working / "notes.txt"), "keep me");
}

TEST_F(DiskBenchmarkTests, RefusesAMemoryFileSystemInWords) {
    auto bench = engine(10'000'000'000ULL, 30.0, /*allowMemory=*/false);
    runToEnd(*bench);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", "stop"}));
    ASSERT_TRUE(recorder_.stopped);
    EXPECT_EQ(recorder_.stopped->code, Code::unableToConfigureFileDescriptor);
    EXPECT_NE(recorder_.stopped->message.find("keeps files in memory"), std::string::npos)
        << recorder_.stopped->message;
    // Only reads and writes enter this set, so a descriptor opened merely to ask for the file
    // system type would not show here.
    EXPECT_TRUE(calls_.used.empty()) << "nothing is transferred";
    EXPECT_TRUE(entries(folder_->path()).empty());
}

TEST_F(DiskBenchmarkTests, AMissingTargetFolderFailsTheRun) {
    auto bench = engine();
    // The subfolder is never created, and the engine must report that instead of making it.
    bench->run(drive(), folder_->path() / "gone");
    ASSERT_TRUE(main_.runUntil([&] { return recorder_.ended; }));
    bench->waitUntilIdle();
    ASSERT_TRUE(recorder_.stopped);
    EXPECT_EQ(recorder_.stopped->code, std::nullopt);
    EXPECT_NE(recorder_.stopped->message.find("Unable to create a working folder"), std::string::npos);
    EXPECT_FALSE(bench->isRunning());
}

TEST(DiskBenchmarkConfiguration, RefusesSizesDirectIOCannotCarry) {
    auto post = [](std::function<void()>) {};
    DiskBenchmark::Configuration unaligned;
    // 10,000,000 is 2441.4 times 4096, so the chunk is not aligned. The data size is exactly 100
    // chunks, which leaves the chunk as the only reason to refuse.
    unaligned.chunkSize = 10'000'000;
    unaligned.dataSize = 1'000'000'000;
    EXPECT_THROW(DiskBenchmark::make(unaligned, post), std::invalid_argument);
    DiskBenchmark::Configuration partial;
    partial.chunkSize = 4096;
    // 12,289 bytes are three aligned chunks and one byte over.
    partial.dataSize = 4096 * 3 + 1;
    EXPECT_THROW(DiskBenchmark::make(partial, post), std::invalid_argument);
    // The default configuration has to pass the same checks, so a change of the defaults is caught
    // here too.
    EXPECT_NO_THROW(DiskBenchmark::make(DiskBenchmark::Configuration{}, post));
}

/// A file system on a loop device, made and mounted for one test (root only).
class LoopDevice {
public:
    // Each step returns early on failure with reason_ set and mounted_ still false, so the caller
    // can skip the test and say why.
    explicit LoopDevice(const fs::path& folder) : image_(folder / "disk.img"), mount_(folder / "mnt") {
        if (::geteuid() != 0) {
            reason_ = "loop devices need root";
            return;
        }
        fs::create_directories(mount_);
        { std::ofstream create(image_); }
        // The file has to exist before it can be resized, and the block above has created and
        // closed it. At 48 MiB it has ample room for the 8 MiB the test writes.
        fs::resize_file(image_, 48 * 1024 * 1024);
        // The -F is needed because the target is a regular file and not a block device.
        if (!run("/usr/sbin/mkfs.ext4", {"-q", "-F", image_.string()})) return;
        // Called directly and not through run, because the name of the chosen device is read from
        // its output.
        const auto attached = platform::ProcessRunner::run({"/usr/sbin/losetup", {"-f", "--show", image_.string()}});
        if (!attached.succeeded()) {
            reason_ = "losetup refused: " + attached.standardError;
            return;
        }
        // Keeps the first line: "/dev/loop0" followed by a newline becomes "/dev/loop0". It is
        // stored before the mount is tried, so the destructor detaches the device even if mounting
        // fails.
        device_ = attached.standardOutput.substr(0, attached.standardOutput.find('\n'));
        if (!run("/usr/bin/mount", {device_, mount_.string()})) return;
        mounted_ = true;
    }
    ~LoopDevice() {
        // Unmounting comes before detaching, since a mounted file system still holds the device.
        // Each step runs only if its counterpart in the constructor succeeded.
        if (mounted_) run("/usr/bin/umount", {mount_.string()});
        if (!device_.empty()) run("/usr/sbin/losetup", {"-d", device_});
    }
    const std::string& reason() const { return reason_; }
    bool ready() const { return mounted_; }
    const fs::path& mountPoint() const { return mount_; }

private:
    bool run(const std::string& program, std::vector<std::string> arguments) {
        // Checked first so that a machine without the tool gets a plain reason for the skip.
        if (!fs::exists(program)) {
            reason_ = program + " is missing";
            return false;
        }
        const auto result = platform::ProcessRunner::run({program, std::move(arguments)});
        if (!result.succeeded()) reason_ = program + " failed: " + result.standardError;
        return result.succeeded();
    }
    fs::path image_, mount_;
    std::string device_, reason_;
    bool mounted_ = false;
};

TEST(DiskBenchmarkOnALoopDevice, MeasuresWithDirectIOAndCleansUp) {
    TemporaryFolder folder("korvel-bench-loop", "/var/tmp");
    // Declared after folder, so it is unmounted and detached before the folder with the image and
    // the mount point goes away.
    LoopDevice loop(folder.path());
    if (!loop.ready()) GTEST_SKIP() << "no loop device: " << loop.reason();
    MainStandIn main;
    Recorder recorder;
    DiskBenchmark::Configuration configuration;
    configuration.chunkSize = 1024 * 1024;
    configuration.dataSize = 8 * 1024 * 1024;
    configuration.timeBudget = 0;  // one cycle
    // No calls and no clock are passed, so this run uses the engine's defaults and real time. The
    // speeds cannot be predicted, and the test asks only that they are above zero.
    auto bench = DiskBenchmark::make(configuration, [&](std::function<void()> work) { main.post(std::move(work)); });
    bench->addListener(std::shared_ptr<DiskBenchmarkListener>(&recorder, [](DiskBenchmarkListener*) {}));
    bench->run(drive(), loop.mountPoint());
    ASSERT_TRUE(main.runUntil([&] { return recorder.ended; }));
    bench->waitUntilIdle();
    ASSERT_EQ(recorder.events, (std::vector<std::string>{"start", "finish"}))
        << (recorder.stopped ? recorder.stopped->message : "");
    EXPECT_GT(recorder.result->readBytesPerSecond, 0u);
    EXPECT_GT(recorder.result->writeBytesPerSecond, 0u);
    // mkfs.ext4 creates lost+found itself, so this is what the volume held before the run.
    EXPECT_EQ(entries(loop.mountPoint()), (std::set<std::string>{"lost+found"}));
}

}  // namespace
}  // namespace korvel
