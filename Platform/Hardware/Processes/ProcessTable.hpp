#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Core/UniqueFd.hpp"
#include "Platform/Hardware/Processes/ProcessFileParsers.hpp"

namespace platform {

// Which of a process's files one reading takes; a reading reads nothing it was not asked for.
struct ProcessFileSelection {
    bool stat = false;
    bool status = false;
    bool io = false;
    // With stat: a kernel thread's stat is read once; afterwards only its run time is read, from schedstat
    // (about a third of the cost), as system ticks. Its other stat fields stay as first read (a kernel thread
    // has no memory and takes no faults) but for its name, left empty after the first reading, and its state,
    // not kept current. Where schedstat gives nothing (a kernel without scheduler statistics) stat is read as
    // usual.
    bool kernelThreadRunTime = false;
    // With stat, where schedstat gives run times: a single-threaded process whose run time has not moved since
    // its last stat did not run, so that stat holds (times, faults, threads, name) and is not read again but one
    // reading in `stillStatInterval` by pid (a sleeping process's resident size can still shrink, as pages are
    // reclaimed). Its run time is read once its stat stood still between two readings, so a busy process costs
    // its stat alone.
    bool stillSingleThreads = false;

    bool operator==(const ProcessFileSelection&) const = default;
};

// One process's figures. A selected file that could not be parsed is absent; io is absent also when the
// file is not readable to us (another user's process when we are not root), which is no failure.
struct ProcessSample {
    std::int32_t processID = 0;
    std::optional<ProcessStatFields> stat;
    std::optional<ProcessStatusFields> status;
    std::optional<ProcessIOFields> io;
    // The nanoseconds the task ran (schedstat), where this reading read them: a kernel thread's, a watched
    // single thread's. 0: not read.
    std::uint64_t runTime = 0;

    bool operator==(const ProcessSample&) const = default;
};

struct ProcessReadFailure {
    std::int32_t processID = 0;
    int error = 0;  // errno of the failed open or read

    bool operator==(const ProcessReadFailure&) const = default;
};

struct ProcessListing {
    std::vector<ProcessSample> samples;          // in the order of the /proc listing
    std::vector<ProcessReadFailure> failures;    // processes that went away or could not be read
};

// The processes under <root>/proc. The files of each process stay open between readings, so a reading costs
// one read per file instead of an open, a read and a close; a descriptor that belongs to a process that has
// ended (its pid may already name a new one) fails with ESRCH and is opened again. Beyond the descriptor
// budget files are opened for one read only.
//
// The /proc folder stays open. Where <root>/proc/loadavg names the pid last handed out, a reading lists only the
// pids above the one named two readings before (a process being forked at the last listing had its pid but
// was not listed yet) and keeps the processes it listed before that were still there at their last reading; on
// procfs such a listing starts at that pid's place in the folder, so it costs what the new processes cost.
// The whole folder is listed at the first two readings, when the counter went back (pids wrap around at
// pid_max), when the readings were further apart than pid_max pids take to hand out at 10,000 a second (a wrap
// may have gone unseen), and one reading in `wholeListingInterval`, where a process given a pid out of turn (a
// restored checkpoint) is found. Without the counter every reading lists the whole folder. Descriptors of processes that went away are
// closed when a reading finds them gone, and those of processes not listed at each whole listing; a kept
// descriptor that fails is opened again (the pid may name a new process) only where pids may have wrapped
// around since the last reading.
// Not thread-safe.
class ProcessTable {
public:
    // The monotonic time of a reading; tests hand their own.
    using Now = std::function<std::chrono::steady_clock::time_point()>;

    // descriptorBudget 0: half of the soft limit on open files. now none: the steady clock.
    explicit ProcessTable(std::filesystem::path root = "/", std::size_t descriptorBudget = 0, Now now = {});

    // Absent when <root>/proc cannot be listed.
    std::optional<ProcessListing> read(ProcessFileSelection files);
    // The same with each sample handed to `sample` as it is read (valid during the call only), so that a reading
    // keeps no list of them; failures are appended to `failures`. False when <root>/proc cannot be listed.
    bool read(ProcessFileSelection files, const std::function<void(const ProcessSample&)>& sample,
              std::vector<ProcessReadFailure>& failures);
    // The selected files of the listed processes only (those of the last listing keep their descriptors);
    // processes that went away or cannot be read are failures.
    ProcessListing readSome(const std::vector<std::int32_t>& processIDs, ProcessFileSelection files);
    void readSome(const std::vector<std::int32_t>& processIDs, ProcessFileSelection files,
                  const std::function<void(const ProcessSample&)>& sample, std::vector<ProcessReadFailure>& failures);

    // The target of /proc/PID/exe as valid UTF-8, without the " (deleted)" of a replaced executable; empty when
    // there is none (kernel threads) or it cannot be read.
    std::string executablePath(std::int32_t processID) const;

    std::size_t openDescriptorCount() const { return openDescriptors_; }
    // How many stat files the last readings opened or read: what the still processes were spared.
    std::size_t statReadCount() const { return statReads_; }
    // How many status and io files the readings since the last listing opened or read.
    std::size_t detailReadCount() const { return detailReads_; }
    // How many readings listed the whole /proc folder.
    std::size_t wholeListingCount() const { return wholeListings_; }
    // How many process files the readings opened so far (kept or read once).
    std::size_t openedFileCount() const { return openedFiles_; }
    static constexpr std::uint64_t stillStatInterval = 10;
    static constexpr std::uint64_t wholeListingInterval = 10;
    // The status and io descriptors of a process whose status or io no reading took for more than this many
    // readings are closed: those of the processes that run or are read at every turn of ten readings stay open,
    // the sleeping ones' (read at their turn, a minute apart) hold no descriptor and no kernel buffer of a page
    // each.
    static constexpr std::uint64_t keptDetailsReadings = 10;
    static std::uint64_t clockTicksPerSecond();
    static std::uint64_t pageSize();

private:
    enum class File { stat, status, io, schedstat };
    struct OpenFiles {
        UniqueFd stat;
        UniqueFd status;
        UniqueFd io;
        UniqueFd schedstat;  // where run times come from the processes' clocks, a pidfd of the process instead
        bool ioUnreadable = false;  // refused once (permissions do not change for a live process)
        // Of a process whose run time covers all its threads (a single thread; any process where run times come
        // from the processes' clocks): whether its last stat's times and faults were those of the one before
        // (quiet).
        bool singleThreaded = false;
        bool quiet = false;
        bool noRunTime = false;  // its schedstat gave nothing: stat is read as usual
        bool keptKernelThread = false;
        // A kernel thread whose run time is read from schedstat: its stat as first read. A single-threaded
        // process: its last stat, and the run time (ns) read just before it (0: not read).
        std::optional<ProcessStatFields> kept;
        std::uint64_t lastRunTime = 0;
        std::uint64_t detailsReading = 0;  // the reading that last read its status or io

        const ProcessStatFields* kernelThread() const { return kept && keptKernelThread ? &*kept : nullptr; }
        const ProcessStatFields* lastStat() const { return kept && !keptKernelThread ? &*kept : nullptr; }
        void keep(const ProcessStatFields& stat, bool kernel) {
            kept = stat;
            keptKernelThread = kernel;
        }
    };
    // Whether schedstat gives run times on this system: not known until a kernel thread that ran is read.
    enum class RunTimes { unknown, schedstat, stat };

    // The stat of a process, or of a kernel thread its first stat with the run time of now.
    bool readStat(std::int32_t processID, OpenFiles& open, ProcessFileSelection files,
                  std::optional<ProcessStatFields>& stat, std::uint64_t& runTime, int& error);
    // A single-threaded process's run time in ns, when its schedstat gives one; false when its stat holds.
    bool stillSinceLastStat(std::int32_t processID, OpenFiles& open, std::optional<std::uint64_t>& runTime);
    // A process's run time in ns: from its CPU clock (all its threads) where the folder is this system's own /proc,
    // else from schedstat (its first thread's). `replaced`: the pid names another process than at the last reading.
    std::optional<std::uint64_t> readRunTime(std::int32_t processID, OpenFiles& open, bool& replaced);
    bool isOwnProcFolder() const;
    static bool clocksTellRunTimes();
    // A kernel thread's run time from schedstat in clock ticks; absent when schedstat does not give it.
    std::optional<std::uint64_t> runTimeTicks(std::int32_t processID, OpenFiles& open, bool& replaced,
                                              std::uint64_t* nanoseconds = nullptr);

    // The pids of this reading into processIDs_, in pid order: the whole folder or what is new since two readings
    // back; false when the folder cannot be listed.
    bool updateListing();
    // The pids under <root>/proc into `into`; false when the folder cannot be listed. With `after`, only those above
    // it (and on procfs, once pids above `last` are met, no more).
    bool listProcesses(std::vector<std::int32_t>& into, std::optional<std::int32_t> after = std::nullopt,
                       std::int32_t last = 0);
    bool openProcFolder();
    // The pid last handed out, from <root>/proc/loadavg; absent when it cannot be read.
    std::optional<std::int32_t> lastProcessID();
    // One process's selected files into `sample`; false (with the errno) when it went away.
    bool readProcess(std::int32_t processID, ProcessFileSelection files, ProcessSample& sample, int& error);
    // The file's text; on failure the errno.
    // `replaced`: the kept descriptor belonged to a process that ended; the file read is of the process that
    // has its pid now.
    bool readFile(std::int32_t processID, OpenFiles& files, File which, std::string& text, int& error);
    bool readFile(std::int32_t processID, OpenFiles& files, File which, std::string& text, int& error,
                  bool& replaced);
    bool readWhole(int fd, std::string& text, int& error);
    UniqueFd& descriptor(OpenFiles& files, File which);
    // Closes a kept descriptor (none: nothing), counting it off the budget.
    void closeKept(UniqueFd& fd);
    void closeAll(OpenFiles& files);

    std::filesystem::path root_;
    std::size_t descriptorBudget_;
    std::size_t openDescriptors_ = 0;
    RunTimes runTimes_ = RunTimes::unknown;
    std::uint64_t readings_ = 0;
    std::size_t statReads_ = 0;
    std::size_t detailReads_ = 0;
    std::size_t openedFiles_ = 0;
    std::uint64_t nanosecondsPerTick_;
    std::unordered_map<std::int32_t, OpenFiles> open_;
    std::string buffer_;
    std::string text_;
    ProcessSample sample_;  // the sample being read
    // Kept from one reading to the next: the open /proc folder, its listing and the paths of files opened.
    UniqueFd procFolder_;
    UniqueFd loadFile_;
    bool procfs_ = false;
    // Run times from the processes' CPU clocks (a system call, no file, every thread of a process) instead of
    // schedstat: where the folder is this system's own procfs, in the pid namespace of our clocks.
    bool clockRunTimes_ = false;
    // On procfs the folder's position of pid p is p + this (learned from a whole listing; absent until then, or
    // for good when the positions did not follow it).
    std::optional<std::int64_t> pidPosition_;
    bool positionsUnknown_ = false;
    // The pid counter at the last reading and at the one before; absent where it was not read.
    std::optional<std::int32_t> counter_;
    std::optional<std::int32_t> counterBefore_;
    std::chrono::steady_clock::time_point counterTime_;
    std::chrono::steady_clock::time_point counterBeforeTime_;
    // A reading further from the one before than this lists the whole folder (the counter may have wrapped around
    // unseen in between), as does the one after it.
    std::chrono::steady_clock::duration counterWindow_;
    Now now_;
    bool listed_ = false;  // processIDs_ holds the last reading's live processes
    // Whether a pid may name another process than at its last reading: not between whole listings while the
    // counter goes up, where a kept descriptor that fails is a process that ended.
    bool pidsMayBeReused_ = true;
    std::uint64_t sinceWholeListing_ = 0;
    std::size_t wholeListings_ = 0;
    std::vector<char> folderBuffer_;
    std::vector<std::int32_t> processIDs_;
    std::vector<std::int32_t> newProcessIDs_;
    std::vector<std::int32_t> sortedProcessIDs_;
    std::string procPrefix_;
    std::string path_;
};

// The kernel image this system was started from, as a path below <root>: the boot loader's BOOT_IMAGE (as
// given, or below /boot when /boot is a partition of its own), else /boot/vmlinuz-<release>, else /vmlinuz.
// Empty when none of them exists (a kernel started directly by a hypervisor).
std::string kernelImagePath(const std::filesystem::path& root = "/");

}  // namespace platform
