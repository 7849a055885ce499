/*
 * Checks how processor times are read from proc/stat, and how the readers behave when used
 * repeatedly. Fixture captures and a table of short texts pin down the parsed values and the
 * rejected forms. Two further tests keep one reader alive over several readings: on the real
 * procfs it must hold a single descriptor yet deliver fresh figures, and in a temporary tree it
 * must notice that the file was replaced or removed.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>

#include "Platform/Hardware/Proc/MemInfoReader.hpp"
#include "Platform/Hardware/Proc/ProcStatReader.hpp"
#include "Platform/Hardware/Proc/VmStatReader.hpp"

namespace {

using platform::ProcessorTimes;

std::string fixture(const std::string& name) { return std::string(KORVEL_TEST_SOURCE_DIR) + "/fixtures/" + name; }

TEST(ProcStatReader, ReadsTotalAndEveryCoreOfALiveCapture) {
    const auto statistics = platform::ProcStatReader(fixture("live-15cpu")).read();
    ASSERT_TRUE(statistics);
    // The values stand in the order user, nice, system, idle, iowait, irq, softirq, steal, the
    // order of the kernel's columns.
    EXPECT_EQ(statistics->total, (ProcessorTimes{2387, 0, 2637, 1006601, 429, 0, 115, 338}));
    ASSERT_EQ(statistics->cores.size(), 15u);
    EXPECT_EQ(statistics->cores.front(), (ProcessorTimes{77, 0, 256, 67056, 4, 0, 39, 52}));
    EXPECT_EQ(statistics->cores.back(), (ProcessorTimes{1191, 0, 928, 64860, 385, 0, 33, 42}));
}

TEST(ProcStatReader, OlderKernelWithFourCountersLeavesTheRestZero) {
    const auto statistics = platform::ProcStatReader(fixture("old-kernel")).read();
    ASSERT_TRUE(statistics);
    // Counters left out of the braces are zero, so this also checks that the four missing columns
    // were read as zero.
    EXPECT_EQ(statistics->total, (ProcessorTimes{400, 10, 200, 4000}));
    ASSERT_EQ(statistics->cores.size(), 2u);
    EXPECT_EQ(statistics->cores[1], (ProcessorTimes{300, 5, 150, 3000}));
}

TEST(ProcStatReader, MissingOrDamagedFileIsAbsent) {
    EXPECT_FALSE(platform::ProcStatReader(fixture("missing")).read());
    EXPECT_FALSE(platform::ProcStatReader(fixture("damaged")).read());
}

// The descriptors of this process open on `path`.
int descriptorsOn(const std::string& path) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        // A descriptor can close between the listing and this call, the iterator's own among them.
        // The error overload then returns an empty path, which matches nothing, instead of
        // throwing.
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError) == path) ++count;
    }
    return count;
}

std::uint64_t allTicks(const platform::ProcessorTimes& t) {
    return t.user + t.nice + t.system + t.idle + t.iowait + t.irq + t.softirq + t.steal;
}

// The system's figures are sampled every second: each reader keeps one descriptor of its file from one reading
// to the next, and every reading is the kernel's figures of that moment.
TEST(ProcStatReader, ReadingTheSystemsFilesAgainKeepsOneDescriptorEachAndReadsTheFiguresOfNow) {
    platform::ProcStatReader processors("/");
    platform::MemInfoReader memory("/");
    platform::VmStatReader virtualMemory("/");
    std::uint64_t lastTicks = 0;
    for (int reading = 0; reading < 4; ++reading) {
        const auto statistics = processors.read();
        ASSERT_TRUE(statistics) << reading;
        ASSERT_TRUE(memory.read()) << reading;
        ASSERT_TRUE(virtualMemory.read()) << reading;
        // Zero would mean the file is opened anew for each reading, two or more that descriptors
        // pile up. The count covers the whole test process, so another live reader of the same
        // file would upset it.
        EXPECT_EQ(descriptorsOn("/proc/stat"), 1) << reading;
        EXPECT_EQ(descriptorsOn("/proc/meminfo"), 1) << reading;
        EXPECT_EQ(descriptorsOn("/proc/vmstat"), 1) << reading;
        // Every processor's clock ticks on, busy or idle: a reading that repeated the last one would stand still.
        const std::uint64_t ticks = allTicks(statistics->total);
        EXPECT_GT(ticks, lastTicks) << reading;
        lastTicks = ticks;
        // The counters move in whole ticks. At the usual 100 a second, 60 ms is about six ticks
        // per processor, enough for the next total to be strictly greater.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
}

// A file outside procfs (a fixture tree) is read anew each time, also when it was replaced in between.
TEST(ProcStatReader, AReplacedFileOutsideProcIsReadAnew) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-procstat-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the string must be writable and the root is taken
    // from it only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path root = pattern;
    std::filesystem::create_directories(root / "proc");
    // The temporary stream is closed at the end of its statement, so the text is complete before
    // the rename. Renaming puts a different file under the same path; a descriptor kept on the old
    // one would go on giving the old figures.
    const auto write = [&](const std::string& text) {
        const auto next = root / "proc/stat.next";
        std::ofstream(next) << text;
        std::filesystem::rename(next, root / "proc/stat");
    };
    platform::ProcStatReader reader(root);
    write("cpu 1 2 3 4\ncpu0 1 2 3 4\n");
    const auto first = reader.read();
    write("cpu 5 6 7 8\ncpu0 5 6 7 8\ncpu1 0 0 0 0\n");
    const auto second = reader.read();
    std::filesystem::remove(root / "proc/stat");
    const auto third = reader.read();
    // The folder is removed before the checks, because a failing ASSERT returns at once and would
    // leave it behind.
    std::filesystem::remove_all(root);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->total, (ProcessorTimes{1, 2, 3, 4}));
    EXPECT_EQ(second->total, (ProcessorTimes{5, 6, 7, 8}));
    // The number of cores follows each reading: one in the first text, two in the second.
    EXPECT_EQ(second->cores.size(), 2u);
    EXPECT_FALSE(third);
}

struct ParseCase {
    const char* name;
    const char* text;
    bool valid;
    // Compared only for valid cases; the zero in rejected ones is a filler.
    std::size_t cores;
};

class ProcStatParse : public testing::TestWithParam<ParseCase> {};

TEST_P(ProcStatParse, AcceptsOnlyWellFormedProcessorLines) {
    const auto& c = GetParam();
    const auto statistics = platform::parseProcStat(c.text);
    ASSERT_EQ(statistics.has_value(), c.valid);
    if (statistics) {
        EXPECT_EQ(statistics->cores.size(), c.cores);
    }
}

// A total line with at least four counters is required, so an empty text fails here.
// 18446744073709551616 is one more than 64 bits hold. "cpufreq" starts like a processor line but
// has no number after "cpu", so it is skipped, not rejected. A lone cpu7 counts as one core:
// numbering may have gaps.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcStatParse,
    testing::Values(
        ParseCase{"empty", "", false, 0},
        ParseCase{"no_total_line", "cpu0 1 2 3 4\n", false, 0},
        ParseCase{"total_only", "cpu 1 2 3 4", true, 0},
        ParseCase{"no_final_newline", "cpu 1 2 3 4\ncpu0 1 2 3 4", true, 1},
        ParseCase{"three_counters", "cpu 1 2 3\n", false, 0},
        ParseCase{"negative_counter", "cpu 1 -2 3 4\n", false, 0},
        ParseCase{"counter_beyond_64_bits", "cpu 1 2 3 18446744073709551616\n", false, 0},
        ParseCase{"twice_the_total", "cpu 1 2 3 4\ncpu 1 2 3 4\n", false, 0},
        ParseCase{"other_lines_ignored", "cpu 1 2 3 4\ncpufreq x\nsoftirq 1 2\nintr 5\ncpu7 1 2 3 4\n", true, 1},
        ParseCase{"tabs_and_extra_counters", "cpu\t1 2 3 4 5 6 7 8 9 10 11\n", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcStatParse, KeepsGuestOutOfTheKeptCounters) {
    // guest and guest_nice are already counted inside user and nice by the kernel
    const auto statistics = platform::parseProcStat("cpu 10 20 30 40 50 60 70 80 90 100\n");
    ASSERT_TRUE(statistics);
    EXPECT_EQ(statistics->total, (ProcessorTimes{10, 20, 30, 40, 50, 60, 70, 80}));
}

}  // namespace
