#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "Platform/Hardware/Processes/ProcessTable.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace {

namespace fs = std::filesystem;
using platform::ProcessFileSelection;
using platform::ProcessStatFields;
using platform::ProcessStatusFields;
using platform::ProcessTable;

const fs::path fixture = fs::path(KORVEL_TEST_SOURCE_DIR) / "fixtures/small-proc";

// A copy of the small /proc the test may change.
class ProcCopy {
public:
    ProcCopy() : root_(fs::temp_directory_path() / ("korvel-proc-" + std::to_string(std::random_device{}()))) {
        fs::copy(fixture, root_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    ~ProcCopy() { fs::remove_all(root_); }
    const fs::path& path() const { return root_; }
    // Rewrites a file in place, as the kernel's files change under an open descriptor.
    void rewrite(const std::string& relative, const std::string& text) const {
        std::ofstream(root_ / relative, std::ios::trunc) << text;
    }
    // A sleeping single-threaded process under `processID`.
    void addProcess(std::int32_t processID) const {
        const fs::path folder = root_ / "proc" / std::to_string(processID);
        fs::create_directories(folder);
        std::ofstream(folder / "stat") << processID << " (worker) S 1 " << processID << " " << processID
                                       << " 0 -1 4194304 10 0 0 0 5 5 0 0 20 0 1 0 700 1000 20\n";
    }
    // The pid last handed out, as /proc/loadavg gives it.
    void setCounter(std::int32_t lastProcessID) const {
        rewrite("proc/loadavg", "0.52 0.48 0.40 2/310 " + std::to_string(lastProcessID) + "\n");
    }

private:
    fs::path root_;
};

std::vector<std::int32_t> listedProcesses(ProcessTable& table) {
    std::vector<std::int32_t> processIDs;
    const auto listing = table.read(ProcessFileSelection{true, false, false});
    for (const auto& sample : listing->samples) processIDs.push_back(sample.processID);
    std::sort(processIDs.begin(), processIDs.end());
    return processIDs;
}

std::vector<platform::ProcessSample> sorted(std::vector<platform::ProcessSample> samples) {
    std::sort(samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.processID < b.processID; });
    return samples;
}

TEST(ProcessFileParsers, StatLines) {
    EXPECT_EQ(platform::parseProcessStat("7 (a) S 1 7 7 0 -1 4194560 5 9 3 9 11 22 0 0 20 0 1 0 33 100 44 0 0"),
              (ProcessStatFields{'S', 11, 22, 33, 44, "a", 1, 4194560, 8}));
    // The name may hold blanks and brackets; it ends at the last ')'.
    EXPECT_EQ(platform::parseProcessStat("7 (a) b) (c) R 1 7 7 0 -1 0 0 0 0 0 11 22 0 0 20 0 1 0 33 100 44\n"),
              (ProcessStatFields{'R', 11, 22, 33, 44, "a) b) (c", 1, 0, 0}));
    EXPECT_EQ(platform::parseProcessStat("9 () S 1 9 9 0 -1 0 0 0 0 0 1 2 0 0 20 0 1 0 3 4 5")->commandName, "");
    EXPECT_FALSE(platform::parseProcessStat("7 (a) S -1 7 7 0 -1 0 0 0 0 0 11 22 0 0 20 0 1 0 33 100 44"));
    EXPECT_FALSE(platform::parseProcessStat("7 (a) S 1 7 7 0 -1 0 0 0 0 0 11 22 0 0 20 0 1 0 33 100"));  // no rss
    EXPECT_FALSE(platform::parseProcessStat("7 (a) S 1 7 7 0 -1 0 0 0 0 0 x 22 0 0 20 0 1 0 33 100 44"));
    EXPECT_FALSE(platform::parseProcessStat("7 a S 1"));
    EXPECT_FALSE(platform::parseProcessStat(""));
}

TEST(ProcessFileParsers, KernelThreads) {
    struct Case {
        const char* what;
        std::int32_t processID, parent;
        std::uint32_t flags;
        bool kernel;
    };
    const Case cases[] = {
        {"flagged worker", 40, 2, 0x00208040, true},
        {"kthreadd itself", 2, 0, 0x00208040, true},
        {"child of kthreadd without the flag", 41, 2, 0, true},
        {"init", 1, 0, 0x00400100, false},
        {"program", 800, 1, 0x00400000, false},
    };
    for (const auto& c : cases) {
        ProcessStatFields fields;
        fields.parentProcessID = c.parent;
        fields.flags = c.flags;
        EXPECT_EQ(fields.isKernelThread(c.processID), c.kernel) << c.what;
    }
}

TEST(ProcessFileParsers, KernelImage) {
    const korvel::testsupport::TemporaryFolder scratch("korvel-kernel");
    const fs::path& root = scratch.path();
    const auto write = [&](const std::string& relative, const std::string& text) { scratch.write(relative, text); };
    write("proc/sys/kernel/osrelease", "6.1.0-13-amd64\n");
    EXPECT_EQ(platform::kernelImagePath(root), "");  // nothing on disk
    write("boot/vmlinuz-6.1.0-13-amd64", "image");
    EXPECT_EQ(platform::kernelImagePath(root), "/boot/vmlinuz-6.1.0-13-amd64");
    // The boot loader's word wins; a device prefix and a separate /boot partition are understood.
    write("boot/vmlinuz-custom", "image");
    write("proc/cmdline", "BOOT_IMAGE=(hd0,gpt2)/vmlinuz-custom root=/dev/mapper/vg-root ro quiet\n");
    EXPECT_EQ(platform::kernelImagePath(root), "/boot/vmlinuz-custom");
    write("proc/cmdline", "BOOT_IMAGE=/../../etc/shadow\n");
    EXPECT_EQ(platform::kernelImagePath(root), "/boot/vmlinuz-6.1.0-13-amd64");
}

TEST(ProcessFileParsers, StatusAndIO) {
    EXPECT_EQ(platform::parseProcessStatus("Name:\tx\nRssAnon:\t  10 kB\nRssShmem:\t2 kB\nVmSwap:\t1 kB\n"
                                           "voluntary_ctxt_switches:\t5\nnonvoluntary_ctxt_switches:\t6\n"),
              (ProcessStatusFields{10240, 2048, 1024, 5, 6}));
    EXPECT_EQ(platform::parseProcessStatus("Name:\tkworker/0:1\nvoluntary_ctxt_switches:\t5\n"),
              (ProcessStatusFields{0, 0, 0, 5, 0}));
    EXPECT_FALSE(platform::parseProcessStatus("RssAnon:\tlots kB\n"));
    EXPECT_EQ(platform::parseProcessIO("rchar: 9\nread_bytes: 4096\nwrite_bytes: 0\n"), (platform::ProcessIOFields{4096, 0}));
    EXPECT_FALSE(platform::parseProcessIO("rchar: 9\nread_bytes: 4096\n"));
    EXPECT_FALSE(platform::parseProcessIO("read_bytes: -1\nwrite_bytes: 0\n"));
}

TEST(ProcessFileParsers, PathsBecomeValidText) {
    struct Case {
        std::string bytes, text;
    };
    const Case cases[] = {
        {"/usr/bin/plain", "/usr/bin/plain"},
        {"/opt/caf\xC3\xA9", "/opt/caf\xC3\xA9"},
        {"/opt/caf\xE9", "/opt/caf\xEF\xBF\xBD"},                       // Latin-1 byte
        {"/x\xC0\xAF", "/x\xEF\xBF\xBD\xEF\xBF\xBD"},                   // overlong '/'
        {"/x\xED\xA0\x80", "/x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},   // surrogate
        {"/x\xF0\x9F\x98\x80", "/x\xF0\x9F\x98\x80"},
        {"/x\xF0\x9F", "/x\xEF\xBF\xBD\xEF\xBF\xBD"},                   // cut short
    };
    for (const auto& c : cases) EXPECT_EQ(platform::repairedUTF8(c.bytes), c.text);
}

TEST(ProcessTable, ReadsOnlyTheSelectedFilesAndKeepsThemOpen) {
    ProcCopy proc;
    ProcessTable table(proc.path());

    const auto statOnly = table.read(ProcessFileSelection{true, false, false});
    ASSERT_TRUE(statOnly);
    EXPECT_TRUE(statOnly->failures.empty());
    const auto samples = sorted(statOnly->samples);
    ASSERT_EQ(samples.size(), 3u);  // "sys" and "uptime" are no processes
    EXPECT_EQ(samples[0].processID, 1);
    EXPECT_EQ(samples[0].stat, (ProcessStatFields{'S', 1200, 800, 5, 3000, "systemd", 0, 4194560, 50100}));
    EXPECT_FALSE(samples[0].status);
    EXPECT_FALSE(samples[0].io);
    EXPECT_EQ(samples[2].stat->startTicks, 98765u);
    EXPECT_EQ(table.openDescriptorCount(), 3u);

    const auto everything = table.read(ProcessFileSelection{true, true, true});
    ASSERT_TRUE(everything);
    const auto full = sorted(everything->samples);
    EXPECT_EQ(full[0].status, (ProcessStatusFields{4096 * 1024, 0, 128 * 1024, 500, 20}));
    EXPECT_EQ(full[0].io, (platform::ProcessIOFields{1048576, 2048}));
    EXPECT_EQ(full[1].status, (ProcessStatusFields{0, 0, 0, 80, 0}));  // a kernel thread owns no memory
    EXPECT_EQ(table.openDescriptorCount(), 9u);

    // The kept descriptor sees what the file says now.
    proc.rewrite("proc/1/stat", "1 (systemd) S 0 1 1 0 -1 0 0 0 0 0 1300 850 0 0 20 0 1 0 5 1 3100\n");
    const auto again = sorted(table.read(ProcessFileSelection{true, false, false})->samples);
    EXPECT_EQ(again[0].stat, (ProcessStatFields{'S', 1300, 850, 5, 3100, "systemd", 0, 0, 0}));
    EXPECT_EQ(table.openDescriptorCount(), 9u);

    // A process that is no longer listed loses its descriptors.
    fs::remove_all(proc.path() / "proc/4242");
    EXPECT_EQ(table.read(ProcessFileSelection{true, false, false})->samples.size(), 2u);
    EXPECT_EQ(table.openDescriptorCount(), 6u);
}

// After its first stat, a kernel thread's run time is read from schedstat (in clock ticks, as system time) and its
// stat no more; user processes are read from stat. Where schedstat is missing, says nothing (a kernel without
// scheduler statistics) or less than stat, stat is read.
TEST(ProcessTable, AKernelThreadsRunTimeComesFromSchedstatAfterItsFirstStat) {
    const std::uint64_t nanosecondsPerTick = 1'000'000'000 / ProcessTable::clockTicksPerSecond();
    const ProcessFileSelection statAndRunTimes{true, false, false, true};
    const ProcessStatFields kthreadd{'S', 0, 3, 5, 0, "kthreadd", 0, 2129984, 0};  // proc/2/stat as written
    const auto withSystemTicks = [&](std::uint64_t ticks) {
        ProcessStatFields fields = kthreadd;
        fields.systemTicks = ticks;
        return fields;
    };
    struct Case {
        const char* what;
        std::optional<std::string> schedstat;  // of pid 2
        std::uint64_t firstTicks, secondTicks;  // after stat's stime goes from 3 to 4, schedstat to 90 ticks
    };
    const Case cases[] = {
        {"schedstat", std::to_string(12 * nanosecondsPerTick + 5) + " 4000 7\n", 12, 90},
        {"missing", std::nullopt, 3, 4},
        {"no scheduler statistics", "0 0 0\n", 3, 4},
        {"less than stat", std::to_string(1 * nanosecondsPerTick) + " 0 1\n", 3, 4},
        {"malformed", "runtime\n", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcCopy proc;
        if (c.schedstat) proc.rewrite("proc/2/schedstat", *c.schedstat);
        ProcessTable table(proc.path());
        const auto first = sorted(table.read(statAndRunTimes)->samples);
        ASSERT_EQ(first.size(), 3u);
        EXPECT_EQ(first[1].stat, withSystemTicks(c.firstTicks));
        EXPECT_EQ(first[0].stat->systemTicks, 800u);  // a user process keeps its stat
        EXPECT_EQ(table.openDescriptorCount(), 3u);   // the thread's schedstat or stat

        proc.rewrite("proc/2/stat", "2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 4 0 0 20 0 1 0 5 0 0\n");
        if (c.schedstat) proc.rewrite("proc/2/schedstat", std::to_string(90 * nanosecondsPerTick) + " 0 9\n");
        const auto second = sorted(table.read(statAndRunTimes)->samples);
        ASSERT_EQ(second.size(), 3u);
        ProcessStatFields expected = withSystemTicks(c.secondTicks);
        if (c.secondTicks == 90) expected.commandName.clear();  // left out once read from schedstat
        EXPECT_EQ(second[1].stat, expected);
    }

    // Without the selection a kernel thread is read like any process.
    ProcCopy proc;
    proc.rewrite("proc/2/schedstat", std::to_string(12 * nanosecondsPerTick) + " 0 1\n");
    ProcessTable table(proc.path());
    EXPECT_EQ(sorted(table.read({true, false, false})->samples)[1].stat, kthreadd);
}

// A single-threaded process whose run time (schedstat) stood still since its last stat did not run: that stat
// holds and is not read again, but for one reading in ten by pid. A process of several threads, one whose
// schedstat moved or says nothing, and any process where schedstat gives no run times are read from stat.
TEST(ProcessTable, ASingleThreadedProcessThatDidNotRunKeepsItsStat) {
    const std::uint64_t nanosecondsPerTick = 1'000'000'000 / ProcessTable::clockTicksPerSecond();
    const ProcessFileSelection selection{true, false, false, true, true};
    const std::string moved = "1 (systemd) S 0 1 1 0 -1 4194560 50000 900000 100 300 1300 850 0 0 20 0 1 0 5 1 3100\n";
    const std::string threadsMoved = "4242 (Web (Content) x) R 1 4242 4242 0 -1 4194304 900 0 0 0 310 100 0 0 20 0 12 0 98765 1 25000\n";
    struct Case {
        const char* what;
        std::optional<std::string> kernelSchedstat;  // of pid 2: whether this kernel gives run times
        std::optional<std::string> firstSchedstat, laterSchedstat;  // of pid 1
        bool kept;  // pid 1's first stat holds after its stat changed
    };
    const std::string still = "5000000 100 10\n";
    const std::string kernel = std::to_string(12 * nanosecondsPerTick) + " 0 1\n";
    const Case cases[] = {
        {"it stood still", kernel, still, still, true},
        {"it ran", kernel, still, "5000001 100 11\n", false},
        {"no schedstat of its own", kernel, std::nullopt, std::nullopt, false},
        {"schedstat says nothing", kernel, "0 0 0\n", "0 0 0\n", false},
        {"no run times on this kernel", "0 0 0\n", still, still, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcCopy proc;
        if (c.kernelSchedstat) proc.rewrite("proc/2/schedstat", *c.kernelSchedstat);
        if (c.firstSchedstat) proc.rewrite("proc/1/schedstat", *c.firstSchedstat);
        proc.rewrite("proc/4242/schedstat", still);
        ProcessTable table(proc.path());
        // The first two readings find the stats standing still, the third takes the run times with them.
        const auto first = sorted(table.read(selection)->samples);
        ASSERT_EQ(first.size(), 3u);
        for (int reading = 2; reading <= 3; ++reading) {
            const auto again = sorted(table.read(selection)->samples);
            ASSERT_EQ(again.size(), 3u);
            EXPECT_EQ(again[0].stat, first[0].stat);
            EXPECT_EQ(again[2].stat, first[2].stat);
        }

        proc.rewrite("proc/1/stat", moved);
        proc.rewrite("proc/4242/stat", threadsMoved);
        if (c.laterSchedstat) proc.rewrite("proc/1/schedstat", *c.laterSchedstat);
        const auto fourth = sorted(table.read(selection)->samples);
        const bool runTimes = c.kernelSchedstat && *c.kernelSchedstat != "0 0 0\n";
        ASSERT_EQ(fourth.size(), 3u);
        EXPECT_EQ(fourth[0].stat->userTicks, c.kept ? 1200u : 1300u);
        EXPECT_EQ(fourth[2].stat->userTicks, 310u);  // twelve threads: schedstat is only the first one's
        // The run time read goes with the sample: the kernel thread's, and the single thread's where it is known.
        EXPECT_EQ(fourth[2].runTime, 0u);
        if (c.kept) {
            EXPECT_EQ(fourth[0].runTime, 5000000u);
        }
        if (runTimes) {
            EXPECT_EQ(fourth[1].runTime, 12 * nanosecondsPerTick);
        }
        // The kernel thread comes from schedstat where it can; what is kept is not read.
        EXPECT_EQ(table.statReadCount(), (runTimes ? 1u : 2u) + (c.kept ? 0u : 1u));
        if (!c.kept) continue;
        // Read again in its turn, within ten readings: a sleeping process's resident size can shrink.
        std::uint64_t readings = 1;
        for (; readings <= ProcessTable::stillStatInterval; ++readings)
            if (sorted(table.read(selection)->samples)[0].stat->userTicks == 1300u) break;
        EXPECT_LE(readings, ProcessTable::stillStatInterval);
    }

    // Without the selection every process's stat is read.
    ProcCopy proc;
    proc.rewrite("proc/2/schedstat", std::to_string(12 * nanosecondsPerTick) + " 0 1\n");
    proc.rewrite("proc/1/schedstat", still);
    ProcessTable table(proc.path());
    for (int i = 0; i < 3; ++i) table.read({true, false, false, true});
    proc.rewrite("proc/1/stat", moved);
    EXPECT_EQ(sorted(table.read({true, false, false, true})->samples)[0].stat->userTicks, 1300u);
}

// The first reading, at which every process's details are read too, gives the run time of each process that has
// one (a kernel thread, a single thread), so that one that did not run is not read again at its first turn. Later
// readings give a single thread's only where it was read before its stat (once its stat stood still).
TEST(ProcessTable, TheFirstReadingGivesTheRunTimesThereAre) {
    const std::uint64_t nanosecondsPerTick = 1'000'000'000 / ProcessTable::clockTicksPerSecond();
    const ProcessFileSelection selection{true, false, false, true, true};
    struct Case {
        const char* what;
        ProcessFileSelection files;
        std::optional<std::string> singleSchedstat;  // of pid 1, single-threaded
        std::uint64_t kernelThread, singleThread;    // run times of the first reading (pid 2, pid 1)
    };
    const Case cases[] = {
        {"both", selection, "5000000 100 10\n", 12 * nanosecondsPerTick, 5000000},
        {"no schedstat of the single thread", selection, std::nullopt, 12 * nanosecondsPerTick, 0},
        {"its schedstat says nothing", selection, "0 0 0\n", 12 * nanosecondsPerTick, 0},
        {"still single threads not watched", {true, false, false, true}, "5000000 100 10\n", 12 * nanosecondsPerTick, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcCopy proc;
        proc.rewrite("proc/2/schedstat", std::to_string(12 * nanosecondsPerTick) + " 0 1\n");
        if (c.singleSchedstat) proc.rewrite("proc/1/schedstat", *c.singleSchedstat);
        proc.rewrite("proc/4242/schedstat", "7000 0 1\n");  // twelve threads: only the first one's
        ProcessTable table(proc.path());
        const auto first = sorted(table.read(c.files)->samples);
        ASSERT_EQ(first.size(), 3u);
        EXPECT_EQ(first[0].runTime, c.singleThread);
        EXPECT_EQ(first[1].runTime, c.kernelThread);
        EXPECT_EQ(first[2].runTime, 0u);
        EXPECT_EQ(first[0].stat->userTicks, 1200u);  // the stat as read
        // The second reading reads the single thread's stat, its run time not with it.
        const auto second = sorted(table.read(c.files)->samples);
        ASSERT_EQ(second.size(), 3u);
        EXPECT_EQ(second[0].runTime, 0u);
        EXPECT_EQ(second[1].runTime, c.kernelThread);
    }
}

// Where /proc/loadavg names the pid last handed out, a reading lists the pids above the one it named two readings
// back and keeps the processes it had; the whole folder is listed at the first two readings, when the counter went
// back and one reading in ten. Each case reads three times with the counter at 4242, changes the copy of /proc and
// reads again. (A process that ended is found gone when its kept descriptor fails, which only procfs does: see
// the test on this machine below.)
TEST(ProcessTable, WithThePidCounterAReadingListsTheNewPidsAndKeepsTheOthers) {
    using IDs = std::vector<std::int32_t>;
    struct Case {
        const char* what;
        std::optional<std::string> loadavg;  // as first written; absent: none
        std::function<void(const ProcCopy&)> change;
        IDs next;                        // listed at the next reading
        std::size_t wholeListingsAfter;  // of the four readings
        std::optional<std::string> pidMax = std::nullopt;
    };
    const Case cases[] = {
        {"a new process above the counter", "0.1 0.1 0.1 1/90 4242\n",
         [](const ProcCopy& proc) {
             proc.addProcess(5000);
             proc.setCounter(5000);
         },
         {1, 2, 4242, 5000}, 2},
        {"the counter went back: pids wrapped around", "0.1 0.1 0.1 1/90 4242\n",
         [](const ProcCopy& proc) {
             proc.addProcess(300);
             proc.setCounter(300);
         },
         {1, 2, 300, 4242}, 3},
        {"a pid given out of turn waits for the whole listing", "0.1 0.1 0.1 1/90 4242\n",
         [](const ProcCopy& proc) { proc.addProcess(3000); },
         {1, 2, 4242}, 2},
        {"pids that may wrap around unseen between readings (a pid_max of 1)", "0.1 0.1 0.1 1/90 4242\n",
         [](const ProcCopy& proc) { proc.addProcess(3000); },
         {1, 2, 3000, 4242}, 4, "1\n"},
        {"without the counter", std::nullopt,
         [](const ProcCopy& proc) { proc.addProcess(3000); },
         {1, 2, 3000, 4242}, 4},
        {"a counter that cannot be read", "0.1 0.1 0.1\n",
         [](const ProcCopy& proc) { proc.addProcess(3000); },
         {1, 2, 3000, 4242}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcCopy proc;
        if (c.loadavg) proc.rewrite("proc/loadavg", *c.loadavg);
        if (c.pidMax) {
            fs::create_directories(proc.path() / "proc/sys/kernel");
            proc.rewrite("proc/sys/kernel/pid_max", *c.pidMax);
        }
        ProcessTable table(proc.path());
        for (int reading = 0; reading < 3; ++reading) {
            ASSERT_EQ(listedProcesses(table), (IDs{1, 2, 4242}));
            // A pid_max of 1 gives the readings 100 µs: these are further apart.
            if (c.pidMax) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        c.change(proc);
        EXPECT_EQ(listedProcesses(table), c.next);
        EXPECT_EQ(table.wholeListingCount(), c.wholeListingsAfter);
    }

    // A process forked while the last reading listed the folder: its pid was handed out (the counter names it) but
    // it was not listed yet. It is found at the next reading, and the one after.
    ProcCopy proc;
    proc.setCounter(4242);
    ProcessTable table(proc.path());
    for (int reading = 0; reading < 2; ++reading) listedProcesses(table);
    proc.setCounter(5000);
    ASSERT_EQ(listedProcesses(table), (IDs{1, 2, 4242}));
    proc.addProcess(4900);
    EXPECT_EQ(listedProcesses(table), (IDs{1, 2, 4242, 4900}));
    EXPECT_EQ(listedProcesses(table), (IDs{1, 2, 4242, 4900}));

    // One given a pid out of turn is found within ten readings, at the next whole listing.
    proc.addProcess(3000);
    std::uint64_t readings = 1;
    for (; readings <= ProcessTable::wholeListingInterval; ++readings)
        if (listedProcesses(table) == IDs{1, 2, 3000, 4242, 4900}) break;
    EXPECT_LE(readings, ProcessTable::wholeListingInterval);
    EXPECT_EQ(table.wholeListingCount(), 3u);

    // A whole listing closes the descriptors of what it no longer lists.
    const std::size_t open = table.openDescriptorCount();
    fs::remove_all(proc.path() / "proc/4900");
    for (readings = 1; readings <= ProcessTable::wholeListingInterval; ++readings)
        if (listedProcesses(table) == IDs{1, 2, 3000, 4242}) break;
    EXPECT_LE(readings, ProcessTable::wholeListingInterval);
    EXPECT_EQ(table.openDescriptorCount(), open - 1);
}

// Whether the pid counter can have wrapped around unseen is a question of each step from one reading to the
// next: readings two seconds apart, each well within what pid_max 32,768 takes to hand out at 10,000 a second
// (3.3 s), list only the new pids, though two such steps together are longer. A step longer than that lists the
// whole folder, and so does the reading after it. The readings' times are the test's own.
TEST(ProcessTable, TheWrapOfThePidCounterIsWeighedStepByStep) {
    using namespace std::chrono_literals;
    struct Case {
        const char* what;
        std::vector<std::chrono::milliseconds> steps;  // from each reading to the next, after the first
        std::size_t wholeListings;                     // of all the readings
    };
    const Case cases[] = {
        {"a second apart", {1s, 1s, 1s, 1s, 1s}, 2},
        {"two seconds apart", {2s, 2s, 2s, 2s, 2s}, 2},
        {"three seconds apart", {3s, 3s, 3s, 3s, 3s}, 2},
        {"a step of four seconds, the others of two", {2s, 2s, 4s, 2s, 2s}, 4},
        {"every step of four seconds", {4s, 4s, 4s, 4s, 4s}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcCopy proc;
        fs::create_directories(proc.path() / "proc/sys/kernel");
        proc.rewrite("proc/sys/kernel/pid_max", "32768\n");
        proc.setCounter(4242);
        auto now = std::chrono::steady_clock::time_point() + 1h;
        ProcessTable table(proc.path(), 0, [&now] { return now; });
        ASSERT_EQ(listedProcesses(table), (std::vector<std::int32_t>{1, 2, 4242}));
        std::int32_t counter = 4242;
        std::vector<std::int32_t> expected{1, 2, 4242};
        for (const auto step : c.steps) {
            now += step;
            // A new process at every step, above the counter: found whichever way the folder is listed.
            counter += 10;
            proc.addProcess(counter);
            proc.setCounter(counter);
            expected.push_back(counter);
            EXPECT_EQ(listedProcesses(table), expected);
        }
        EXPECT_EQ(table.wholeListingCount(), c.wholeListings);
    }
}

TEST(ProcessTable, AProcessWithoutASelectedFileIsAFailureAndNotASample) {
    ProcCopy proc;
    fs::remove(proc.path() / "proc/2/status");
    ProcessTable table(proc.path());
    const auto withStatus = table.read(ProcessFileSelection{true, true, false});
    ASSERT_TRUE(withStatus);
    EXPECT_EQ(withStatus->samples.size(), 2u);
    ASSERT_EQ(withStatus->failures.size(), 1u);
    EXPECT_EQ(withStatus->failures[0].processID, 2);
    EXPECT_EQ(withStatus->failures[0].error, ENOENT);
    // The same process is fine when its status is not asked for.
    EXPECT_EQ(table.read(ProcessFileSelection{true, false, false})->samples.size(), 3u);
}

TEST(ProcessTable, SomeProcessesAloneGetTheirOtherFilesRead) {
    ProcCopy proc;
    ProcessTable table(proc.path());
    ASSERT_TRUE(table.read(ProcessFileSelection{true, false, false}));
    fs::remove_all(proc.path() / "proc/2");
    const auto some = table.readSome({1, 2, 0, -5}, ProcessFileSelection{false, true, true});
    ASSERT_EQ(some.samples.size(), 1u);
    EXPECT_EQ(some.samples[0].processID, 1);
    EXPECT_FALSE(some.samples[0].stat);
    EXPECT_EQ(some.samples[0].status, (ProcessStatusFields{4096 * 1024, 0, 128 * 1024, 500, 20}));
    ASSERT_EQ(some.failures.size(), 1u);  // gone since the listing
    EXPECT_EQ(some.failures[0].processID, 2);
}

// A process's status and io stay open while readings take them; not taken for ten readings, they are closed (the
// stat stays) and opened again when next read.
TEST(ProcessTable, StatusAndIONotReadForTenReadingsAreClosed) {
    struct Case {
        const char* what;
        std::uint64_t readingsWithoutDetails;  // of pid 4242, while pid 1's are read at every reading
        std::size_t descriptors;             // 3 stat, 2 of pid 1, 2 of pid 4242 while kept
    };
    const Case cases[] = {
        {"read at the last reading", 1, 7},
        {"not read for nine readings", 9, 7},
        {"read again at its turn, ten readings on (the collector's shortest)", 10, 7},
        {"not read for eleven readings", 11, 5},
        {"not read for a minute", 60, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessTable table(fixture);
        ASSERT_TRUE(table.read(ProcessFileSelection{true, false, false}));
        ASSERT_EQ(table.readSome({1, 4242}, ProcessFileSelection{false, true, true}).samples.size(), 2u);
        EXPECT_EQ(table.openDescriptorCount(), 7u);
        for (std::uint64_t reading = 0; reading < c.readingsWithoutDetails; ++reading) {
            ASSERT_TRUE(table.read(ProcessFileSelection{true, false, false}));
            ASSERT_EQ(table.readSome({1}, ProcessFileSelection{false, true, true}).samples.size(), 1u);
        }
        EXPECT_EQ(table.openDescriptorCount(), c.descriptors);
        // Read again, they are what the files say.
        const auto again = table.readSome({4242}, ProcessFileSelection{false, true, true});
        ASSERT_EQ(again.samples.size(), 1u);
        EXPECT_TRUE(again.samples[0].status);
        EXPECT_EQ(again.samples[0].io, (platform::ProcessIOFields{4096, 8192}));
        EXPECT_EQ(table.openDescriptorCount(), 7u);
    }
}

// A process whose details are read at every turn of ten readings keeps their descriptors from turn to turn: the
// reading before its turn does not close what the turn opens again. One read a minute apart opens them anew.
TEST(ProcessTable, DetailsReadInTurnEveryTenReadingsAreNotOpenedAgain) {
    struct Case {
        const char* what;
        std::uint64_t turn;      // readings from one reading of pid 4242's details to the next
        std::size_t reopenings;  // status and io of pid 4242 opened again over three more turns
    };
    const Case cases[] = {
        {"every ten readings", 10, 0},
        {"every eleven readings", 11, 6},
        {"every minute", 60, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessTable table(fixture);
        ASSERT_TRUE(table.read(ProcessFileSelection{true, false, false}));
        const auto first = table.readSome({1, 4242}, ProcessFileSelection{false, true, true});
        ASSERT_EQ(first.samples.size(), 2u);
        const std::size_t opened = table.openedFileCount();
        for (int turn = 0; turn < 3; ++turn) {
            for (std::uint64_t reading = 1; reading <= c.turn; ++reading) {
                ASSERT_TRUE(table.read(ProcessFileSelection{true, false, false}));
                const bool inTurn = reading == c.turn;
                const auto some = table.readSome(inTurn ? std::vector<std::int32_t>{1, 4242} : std::vector<std::int32_t>{1},
                                                 ProcessFileSelection{false, true, true});
                ASSERT_EQ(some.samples.size(), inTurn ? 2u : 1u);
                // The figures are the files' whether the descriptors were kept or opened anew.
                EXPECT_EQ(some.samples, inTurn ? first.samples : std::vector<platform::ProcessSample>{first.samples[0]});
            }
        }
        EXPECT_EQ(table.openedFileCount() - opened, c.reopenings);
        EXPECT_EQ(table.openDescriptorCount(), 7u);
    }
}

TEST(ProcessTable, BeyondTheDescriptorBudgetFilesAreReadAndClosed) {
    ProcessTable table(fixture, 2);
    const auto listing = table.read(ProcessFileSelection{true, true, true});
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->samples.size(), 3u);
    for (const auto& sample : listing->samples) {
        EXPECT_TRUE(sample.stat);
        EXPECT_TRUE(sample.status);
        EXPECT_TRUE(sample.io);
    }
    EXPECT_EQ(table.openDescriptorCount(), 2u);
}

TEST(ProcessTable, ExecutablePaths) {
    const ProcessTable table(fixture);
    EXPECT_EQ(table.executablePath(1), "/usr/lib/systemd/systemd");
    EXPECT_EQ(table.executablePath(4242), "/usr/bin/editor");  // replaced on disk while running
    EXPECT_EQ(table.executablePath(2), "");                    // kernel threads have none
    EXPECT_EQ(table.executablePath(99999), "");
}

TEST(ProcessTable, NoProcFolderGivesNoListing) { EXPECT_FALSE(ProcessTable(fixture / "nowhere").read({true, true, true})); }

// On procfs a reading lists the new pids from their place in the folder: children started and ended between
// readings are seen at the next one, as a whole listing would see them.
TEST(ProcessTable, OnThisMachineChildrenStartedAndEndedBetweenReadingsAreSeenAtTheNext) {
    ProcessTable table;
    std::vector<pid_t> children;
    const auto endChild = [&](pid_t child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        children.erase(std::find(children.begin(), children.end(), child));
    };
    struct Ending {
        std::vector<pid_t>& children;
        ~Ending() {
            for (const pid_t child : children) ::kill(child, SIGKILL), ::waitpid(child, nullptr, 0);
        }
    } ending{children};
    const auto listed = [&](pid_t processID, const std::vector<std::int32_t>& processIDs) {
        return std::binary_search(processIDs.begin(), processIDs.end(), processID);
    };
    for (int reading = 0; reading < 2; ++reading) ASSERT_TRUE(listed(::getpid(), listedProcesses(table)));

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 3; ++i) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                for (;;) ::pause();
            }
            children.push_back(child);
        }
        const auto withChildren = listedProcesses(table);
        EXPECT_TRUE(listed(::getpid(), withChildren));
        for (const pid_t child : children) EXPECT_TRUE(listed(child, withChildren)) << child;

        const pid_t ended = children.front();
        endChild(ended);
        const auto afterEnd = listedProcesses(table);
        EXPECT_FALSE(listed(ended, afterEnd));
        for (const pid_t child : children) EXPECT_TRUE(listed(child, afterEnd)) << child;
    }
    // The descriptors of the children that ended were closed: one stat for each process listed.
    const auto last = table.read(ProcessFileSelection{true, false, false});
    EXPECT_EQ(table.openDescriptorCount(), last->samples.size());
    // Eleven readings: the first two, and the pid counter going back (wrapping) at most once on a busy machine.
    EXPECT_LE(table.wholeListingCount(), 5u);
}

// On this machine run times come from the processes' clocks, which count every thread: a process of several
// threads that did not run keeps its stat as one thread does, and is read again as soon as any thread runs.
TEST(ProcessTable, OnThisMachineAStillProcessOfSeveralThreadsKeepsItsStatUntilOneOfItsThreadsRuns) {
    const ProcessFileSelection selection{true, false, false, true, true};
    ProcessTable table;
    const auto machine = table.read(selection);
    ASSERT_TRUE(machine);
    if (std::none_of(machine->samples.begin(), machine->samples.end(),
                     [](const auto& sample) { return sample.stat && sample.stat->isKernelThread(sample.processID); }))
        GTEST_SKIP() << "no kernel thread in view (a pid namespace of its own): no run times to learn";
    if (const long pidfd = ::syscall(SYS_pidfd_open, ::getpid(), 0); pidfd >= 0) ::close(static_cast<int>(pidfd));
    else GTEST_SKIP() << "no pidfds on this kernel: run times come from schedstat, the first thread's";

    // A child whose second thread spins for 50 ms of processor time at each byte it gets, answers, and waits again.
    int toChild[2], fromChild[2];
    pid_t child = -1;
    for (int attempt = 0; attempt < 20; ++attempt) {
        ASSERT_EQ(::pipe(toChild), 0);
        ASSERT_EQ(::pipe(fromChild), 0);
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::thread worker([&] {
                char byte = 0;
                while (::read(toChild[0], &byte, 1) == 1) {
                    timespec start {}, now {};
                    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
                    do ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
                    while ((now.tv_sec - start.tv_sec) * 1'000'000'000L + (now.tv_nsec - start.tv_nsec) < 50'000'000L);
                    if (::write(fromChild[1], &byte, 1) != 1) break;
                }
            });
            for (;;) ::pause();
        }
        // A pid in its turn for a stat at every reading of this table (which counts one reading) would not show it.
        if ((static_cast<std::uint64_t>(child) + 1) % ProcessTable::stillStatInterval != 0) break;
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
        child = -1;
    }
    ASSERT_GT(child, 0);
    struct Ending {
        pid_t child;
        ~Ending() { ::kill(child, SIGKILL), ::waitpid(child, nullptr, 0); }
    } ending{child};
    // Both threads are there before the readings start.
    const auto threads = [&] {
        std::error_code error;
        return std::distance(fs::directory_iterator("/proc/" + std::to_string(child) + "/task", error),
                             fs::directory_iterator());
    };
    for (int wait = 0; wait < 2000 && threads() < 2; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(threads(), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    const auto readChild = [&] {
        const auto listing = table.readSome({child}, selection);
        EXPECT_EQ(listing.samples.size(), 1u);
        return listing.samples.empty() ? std::optional<ProcessStatFields>() : listing.samples.front().stat;
    };
    const std::size_t before = table.statReadCount();
    const auto first = readChild();
    ASSERT_TRUE(first);
    // The second reading finds the stat standing still, the third takes the run time with it; from the fourth on
    // the run time alone is read.
    for (int reading = 2; reading <= 6; ++reading) EXPECT_EQ(readChild(), first) << reading;
    EXPECT_EQ(table.statReadCount() - before, 3u);

    char byte = 1;
    ASSERT_EQ(::write(toChild[1], &byte, 1), 1);
    ASSERT_EQ(::read(fromChild[0], &byte, 1), 1);
    const auto woken = readChild();
    ASSERT_TRUE(woken);
    EXPECT_EQ(table.statReadCount() - before, 4u);
    EXPECT_GE(woken->userTicks + woken->systemTicks, first->userTicks + first->systemTicks + 2);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
}

TEST(ProcessTable, ThisProcessIsListedOnThisMachine) {
    ProcessTable table;
    const auto listing = table.read(ProcessFileSelection{true, true, true});
    ASSERT_TRUE(listing);
    const auto self = std::find_if(listing->samples.begin(), listing->samples.end(),
                                   [](const auto& sample) { return sample.processID == ::getpid(); });
    ASSERT_NE(self, listing->samples.end());
    ASSERT_TRUE(self->stat);
    EXPECT_GT(self->stat->residentPages, 0u);
    ASSERT_TRUE(self->status);
    EXPECT_GT(self->status->anonymousResidentBytes, 0u);
    EXPECT_EQ(table.executablePath(::getpid()), fs::read_symlink("/proc/self/exe").string());
}

}  // namespace
