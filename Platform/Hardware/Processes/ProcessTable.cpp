#include "Platform/Hardware/Processes/ProcessTable.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <fstream>

namespace platform {

namespace {

constexpr std::size_t initialBufferSize = 4096;
constexpr std::size_t folderBufferSize = 32768;  // about 1,300 entries of /proc per call
// A listing of the new pids reads this much at a time: about 170 entries, more than a second brings, and little
// to read past when the pids above the counter are old ones (after a wrap).
constexpr std::size_t newPidsBufferSize = 4096;
// The most a folder entry of /proc takes for a pid (pids have at most 7 digits, pid_max being at most 2^22): the
// listing of the new pids asks for no more entries than pids were handed out, and the kernel, which fills what it
// is given, does not look up the older processes above the counter (after a wrap) that follow them.
constexpr std::size_t largestPidEntry = 32;

std::optional<std::int32_t> processIDFromName(const char* name) {
    const std::string_view text(name);
    if (text.empty() || text.front() < '1' || text.front() > '9') return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::size_t defaultDescriptorBudget() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 256;
    if (limit.rlim_cur == RLIM_INFINITY) return std::size_t{1} << 20;
    return static_cast<std::size_t>(limit.rlim_cur / 2);
}

const char* fileName(int which) {
    static constexpr std::array<const char*, 4> names{"stat", "status", "io", "schedstat"};
    return names[static_cast<std::size_t>(which)];
}

bool processHasGone(int error) { return error == ESRCH || error == ENOENT; }

// The last field of /proc/loadavg ("0.20 0.18 0.12 1/80 11206"): the pid last handed out.
std::optional<std::int32_t> parseLastProcessID(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    const std::size_t blank = text.rfind(' ');
    if (blank == std::string_view::npos || text.substr(0, blank).find('/') == std::string_view::npos) return std::nullopt;
    text.remove_prefix(blank + 1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// The first field of /proc/PID/schedstat: the nanoseconds the task ran.
std::optional<std::uint64_t> parseRunTime(std::string_view text) {
    const std::size_t end = text.find(' ');
    if (end == std::string_view::npos || end == 0) return std::nullopt;
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + end, value);
    if (error != std::errc() || stop != text.data() + end) return std::nullopt;
    return value;
}

}  // namespace

ProcessTable::ProcessTable(std::filesystem::path root, std::size_t descriptorBudget, Now now)
    : root_(std::move(root)),
      descriptorBudget_(descriptorBudget == 0 ? defaultDescriptorBudget() : descriptorBudget),
      nanosecondsPerTick_(1'000'000'000 / clockTicksPerSecond()),
      procPrefix_((root_ / "proc").string() + "/") {
    now_ = now ? std::move(now) : Now([] { return std::chrono::steady_clock::now(); });
    buffer_.resize(initialBufferSize);
    folderBuffer_.resize(folderBufferSize);
    // A wrap of the pid counter between two readings is only seen when the counter ends below where it was; the
    // readings are taken for a listing of the new pids only while each is closer to the one before than the time
    // it takes to hand out all pids at 10,000 a second (pid_max 32,768: 3.3 s; at most a minute).
    std::uint64_t pidMax = 32768;
    std::ifstream limit(root_ / "proc/sys/kernel/pid_max");
    if (std::uint64_t value = 0; limit >> value) pidMax = value;
    counterWindow_ = std::chrono::microseconds(std::min<std::uint64_t>(pidMax * 100, 60'000'000));
}

std::uint64_t ProcessTable::clockTicksPerSecond() {
    const long ticks = ::sysconf(_SC_CLK_TCK);
    return ticks > 0 ? static_cast<std::uint64_t>(ticks) : 100;
}

std::uint64_t ProcessTable::pageSize() {
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::uint64_t>(size) : 4096;
}

UniqueFd& ProcessTable::descriptor(OpenFiles& files, File which) {
    switch (which) {
    case File::stat: return files.stat;
    case File::status: return files.status;
    case File::io: return files.io;
    case File::schedstat: return files.schedstat;
    }
    return files.stat;
}

void ProcessTable::closeKept(UniqueFd& fd) {
    if (!fd.valid()) return;
    fd.reset();
    --openDescriptors_;
}

void ProcessTable::closeAll(OpenFiles& files) {
    for (UniqueFd* fd : {&files.stat, &files.status, &files.io, &files.schedstat}) closeKept(*fd);
}

bool ProcessTable::readFile(std::int32_t processID, OpenFiles& files, File which, std::string& text, int& error) {
    bool replaced = false;
    return readFile(processID, files, which, text, error, replaced);
}

bool ProcessTable::readFile(std::int32_t processID, OpenFiles& files, File which, std::string& text, int& error,
                            bool& replaced) {
    replaced = false;
    UniqueFd& cached = descriptor(files, which);
    // A kept descriptor of an ended process fails; its pid may name a new process now, so open once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool wasKept = cached.valid();
        UniqueFd transient;
        if (!wasKept) {
            // <pid>/<file> below the open /proc folder (else <root>/proc/<pid>/<file>), built in a kept buffer
            const bool below = procFolder_.valid();
            path_.assign(below ? std::string_view() : std::string_view(procPrefix_));
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, processID).ptr;
            path_.append(digits, end).append(1, '/').append(fileName(static_cast<int>(which)));
            UniqueFd opened(below ? ::openat(procFolder_.get(), path_.c_str(), O_RDONLY | O_CLOEXEC)
                                  : ::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
            if (!opened.valid()) {
                error = errno;
                return false;
            }
            ++openedFiles_;
            if (openDescriptors_ < descriptorBudget_) {
                cached = std::move(opened);
                ++openDescriptors_;
            } else {
                transient = std::move(opened);
            }
        }
        const int fd = transient.valid() ? transient.get() : cached.get();
        if (readWhole(fd, text, error)) return true;
        closeKept(cached);
        // Between whole listings pids have not wrapped around: the process ended and no other has its pid.
        if (!wasKept || !processHasGone(error) || !pidsMayBeReused_) return false;
        replaced = true;
    }
    return false;
}

bool ProcessTable::readWhole(int fd, std::string& text, int& error) {
    std::size_t total = 0;
    for (;;) {
        const ssize_t count = ::pread(fd, buffer_.data() + total, buffer_.size() - total, static_cast<off_t>(total));
        if (count < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        total += static_cast<std::size_t>(count);
        // A short read is the end: these files are produced whole at each read.
        if (total < buffer_.size()) break;
        buffer_.resize(buffer_.size() * 2);
    }
    text.assign(buffer_.data(), total);
    return true;
}

bool ProcessTable::openProcFolder() {
    if (procFolder_.valid()) return true;
    const std::string procPath = (root_ / "proc").string();
    procFolder_.reset(::open(procPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!procFolder_.valid()) return false;
    struct statfs system {};
    procfs_ = ::fstatfs(procFolder_.get(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
    clockRunTimes_ = procfs_ && isOwnProcFolder() && clocksTellRunTimes();
    return true;
}

bool ProcessTable::isOwnProcFolder() const {
    // The folder's "self" is this process's pid as the folder's pid namespace numbers it: the one of our clocks.
    char target[32];
    const ssize_t length = ::readlinkat(procFolder_.get(), "self", target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return false;
    const std::string self = std::to_string(::getpid());
    return std::string_view(target, static_cast<std::size_t>(length)) == self;
}

bool ProcessTable::clocksTellRunTimes() {
    // This process's own clock and pidfd, as the other processes' are read.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0));
    if (pidfd < 0) return false;
    const bool signals = ::syscall(SYS_pidfd_send_signal, pidfd, 0, nullptr, 0) == 0;
    ::close(pidfd);
    const auto clock = static_cast<clockid_t>(((~static_cast<std::uint32_t>(::getpid())) << 3) | 2u);
    timespec time {};
    return signals && ::clock_gettime(clock, &time) == 0 && (time.tv_sec > 0 || time.tv_nsec > 0);
}

bool ProcessTable::listProcesses(std::vector<std::int32_t>& into, std::optional<std::int32_t> after, std::int32_t last) {
    into.clear();
    // On procfs the new pids are listed from their place in the folder on; elsewhere (a copy of /proc) the whole
    // folder is read and the pids up to `after` left out.
    const bool seeks = after && procfs_ && pidPosition_ && !positionsUnknown_;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!openProcFolder()) return false;
        const off_t start = seeks ? static_cast<off_t>(*after + 1 + *pidPosition_) : 0;
        bool listed = ::lseek(procFolder_.get(), start, SEEK_SET) == start;
        const std::size_t wanted = seeks ? (static_cast<std::size_t>(std::max(last - *after, 0)) + 2) * largestPidEntry : 0;
        const std::size_t size = seeks ? std::min({wanted, newPidsBufferSize, folderBuffer_.size()}) : folderBuffer_.size();
        bool pastLast = false;
        while (listed && !pastLast) {
            const ssize_t count = ::getdents64(procFolder_.get(), folderBuffer_.data(), size);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) {
                listed = count == 0;
                break;
            }
            std::optional<std::int32_t> previous;
            std::int64_t previousPosition = 0;
            for (std::size_t offset = 0; offset < static_cast<std::size_t>(count);) {
                const auto* entry = reinterpret_cast<const dirent64*>(folderBuffer_.data() + offset);
                offset += entry->d_reclen;
                const auto processID = processIDFromName(entry->d_name);
                if (!processID) {
                    previous.reset();
                    continue;
                }
                // An entry's d_off is the position of the next one: on procfs, the next pid plus a constant.
                if (procfs_ && !after && previous) {
                    const std::int64_t position = previousPosition - *processID;
                    if (!pidPosition_) pidPosition_ = position;
                    else if (*pidPosition_ != position) positionsUnknown_ = true;
                }
                previous = processID;
                previousPosition = entry->d_off;
                if (after && *processID <= *after) continue;
                if (seeks && *processID > last) pastLast = true;
                into.push_back(*processID);
            }
        }
        if (listed) return true;
        into.clear();
        procFolder_.reset();  // opened again once
    }
    return false;
}

std::optional<std::int32_t> ProcessTable::lastProcessID() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!loadFile_.valid()) {
            loadFile_.reset(::open((root_ / "proc/loadavg").c_str(), O_RDONLY | O_CLOEXEC));
            if (!loadFile_.valid()) return std::nullopt;
        }
        char text[128];
        const ssize_t count = ::pread(loadFile_.get(), text, sizeof text, 0);
        if (count > 0 && static_cast<std::size_t>(count) < sizeof text)
            return parseLastProcessID(std::string_view(text, static_cast<std::size_t>(count)));
        loadFile_.reset();
        if (count >= 0) return std::nullopt;
    }
    return std::nullopt;
}

bool ProcessTable::updateListing() {
    const auto now = now_();
    const std::optional<std::int32_t> counter = lastProcessID();
    const std::optional<std::int32_t> since = counterBefore_;
    const std::optional<std::int32_t> previous = counter_;
    const auto sinceTime = counterBeforeTime_;
    const auto previousTime = counterTime_;
    counterBefore_ = counter_;
    counterBeforeTime_ = counterTime_;
    counter_ = counter;
    counterTime_ = now;
    // Pids are handed out upwards until they wrap around: while the counter has not gone back, every process
    // new since two readings back has a pid above the counter of then. Each of the two steps is checked on its
    // own, and a step between readings far apart may not see a wrap.
    const bool onlyNew = listed_ && counter && previous && since && *since <= *previous && *previous <= *counter &&
                         now - previousTime <= counterWindow_ && previousTime - sinceTime <= counterWindow_ &&
                         sinceWholeListing_ + 1 < wholeListingInterval;
    if (onlyNew && listProcesses(newProcessIDs_, *since, *counter)) {
        ++sinceWholeListing_;
        pidsMayBeReused_ = false;
        if (!std::is_sorted(newProcessIDs_.begin(), newProcessIDs_.end()))
            std::sort(newProcessIDs_.begin(), newProcessIDs_.end());
        sortedProcessIDs_.clear();
        std::set_union(processIDs_.begin(), processIDs_.end(), newProcessIDs_.begin(), newProcessIDs_.end(),
                       std::back_inserter(sortedProcessIDs_));
        processIDs_.swap(sortedProcessIDs_);
        return true;
    }

    sinceWholeListing_ = 0;
    pidsMayBeReused_ = true;
    listed_ = listProcesses(processIDs_);
    if (!listed_) {
        counter_.reset();
        counterBefore_.reset();
        return false;
    }
    ++wholeListings_;
    // /proc lists in pid order; a copy of it may not.
    if (!std::is_sorted(processIDs_.begin(), processIDs_.end())) std::sort(processIDs_.begin(), processIDs_.end());
    // Close what belongs to processes that are no longer listed.
    for (auto it = open_.begin(); it != open_.end();) {
        if (std::binary_search(processIDs_.begin(), processIDs_.end(), it->first)) {
            ++it;
        } else {
            closeAll(it->second);
            it = open_.erase(it);
        }
    }
    return true;
}

std::optional<ProcessListing> ProcessTable::read(ProcessFileSelection files) {
    ProcessListing listing;
    listing.samples.reserve(processIDs_.size());
    if (!read(files, [&](const ProcessSample& sample) { listing.samples.push_back(sample); }, listing.failures))
        return std::nullopt;
    return listing;
}

bool ProcessTable::read(ProcessFileSelection files, const std::function<void(const ProcessSample&)>& sample,
                        std::vector<ProcessReadFailure>& failures) {
    if (!updateListing()) return false;
    ++readings_;
    statReads_ = 0;
    detailReads_ = 0;
    // The processes found gone leave the list; the others are listed again at the next reading.
    std::size_t kept = 0;
    for (const std::int32_t processID : processIDs_) {
        sample_ = ProcessSample{processID, std::nullopt, std::nullopt, std::nullopt};
        int error = 0;
        if (readProcess(processID, files, sample_, error)) {
            processIDs_[kept++] = processID;
            sample(sample_);
            continue;
        }
        failures.push_back({processID, error});
        if (!processHasGone(error)) processIDs_[kept++] = processID;
    }
    processIDs_.resize(kept);
    return true;
}

ProcessListing ProcessTable::readSome(const std::vector<std::int32_t>& processIDs, ProcessFileSelection files) {
    ProcessListing listing;
    listing.samples.reserve(processIDs.size());
    readSome(processIDs, files, [&](const ProcessSample& sample) { listing.samples.push_back(sample); }, listing.failures);
    return listing;
}

void ProcessTable::readSome(const std::vector<std::int32_t>& processIDs, ProcessFileSelection files,
                            const std::function<void(const ProcessSample&)>& sample,
                            std::vector<ProcessReadFailure>& failures) {
    for (const std::int32_t processID : processIDs) {
        if (processID <= 0) continue;
        sample_ = ProcessSample{processID, std::nullopt, std::nullopt, std::nullopt};
        int error = 0;
        if (readProcess(processID, files, sample_, error)) sample(sample_);
        else failures.push_back({processID, error});
    }
}

std::optional<std::uint64_t> ProcessTable::readRunTime(std::int32_t processID, OpenFiles& open, bool& replaced) {
    replaced = false;
    if (!clockRunTimes_) {
        int error = 0;
        if (!readFile(processID, open, File::schedstat, text_, error, replaced)) return std::nullopt;
        return parseRunTime(text_);
    }
    // The process's clock names it by pid. Where pids may have been handed out again since the last reading, the
    // pidfd kept for it tells whether the pid still names that process; elsewhere no pid names a new one.
    if (open.schedstat.valid()) {
        if (pidsMayBeReused_ && ::syscall(SYS_pidfd_send_signal, open.schedstat.get(), 0, nullptr, 0) != 0 &&
            errno == ESRCH) {
            closeKept(open.schedstat);
            replaced = true;
            return std::nullopt;
        }
    } else if (openDescriptors_ < descriptorBudget_) {
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, processID, 0));
        if (pidfd < 0) return std::nullopt;  // it ended
        open.schedstat.reset(pidfd);
        ++openDescriptors_;
    } else if (pidsMayBeReused_) {
        return std::nullopt;  // nothing tells whether the pid names the same process: its stat does
    }
    // The process's CPU clock (all its threads), as clock_getcpuclockid makes it without a system call of its own.
    const auto clock = static_cast<clockid_t>(((~static_cast<std::uint32_t>(processID)) << 3) | 2u);
    timespec time {};
    if (::clock_gettime(clock, &time) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(time.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(time.tv_nsec);
}

std::optional<std::uint64_t> ProcessTable::runTimeTicks(std::int32_t processID, OpenFiles& open, bool& replaced,
                                                      std::uint64_t* nanoseconds) {
    const auto runTime = readRunTime(processID, open, replaced);
    if (!runTime) return std::nullopt;
    if (nanoseconds != nullptr) *nanoseconds = *runTime;
    return *runTime / nanosecondsPerTick_;
}

bool ProcessTable::stillSinceLastStat(std::int32_t processID, OpenFiles& open, std::optional<std::uint64_t>& runTime) {
    bool replaced = false;
    const auto nanoseconds = readRunTime(processID, open, replaced);
    if (replaced) {
        // The pid names another process now: what was kept is not its own.
        open.singleThreaded = false;
        open.quiet = false;
        open.kept.reset();
        closeKept(open.schedstat);
        return false;
    }
    // A process that ran has run for some time: 0 is a kernel without scheduler statistics for it.
    if (!nanoseconds || *nanoseconds == 0) {
        open.noRunTime = true;
        closeKept(open.schedstat);
        return false;
    }
    runTime = nanoseconds;
    const bool inTurn = (readings_ + static_cast<std::uint64_t>(processID)) % stillStatInterval == 0;
    return open.lastStat() && open.lastRunTime == *nanoseconds && !inTurn;
}

bool ProcessTable::readStat(std::int32_t processID, OpenFiles& open, ProcessFileSelection files,
                            std::optional<ProcessStatFields>& stat, std::uint64_t& runTimeRead, int& error) {
    const bool kernelThreadRunTime = files.kernelThreadRunTime;
    // A single-threaded process that did not run since its last stat: its run time is read before its stat,
    // so one that runs in between is seen as running at the next reading.
    std::optional<std::uint64_t> runTime;
    const bool watchesRunTime = files.stillSingleThreads && runTimes_ == RunTimes::schedstat;
    if (watchesRunTime && open.singleThreaded && open.quiet && !open.noRunTime && !open.kernelThread()) {
        const bool still = stillSinceLastStat(processID, open, runTime);
        runTimeRead = runTime.value_or(0);
        if (still) {
            stat = *open.lastStat();
            return true;
        }
    }
    if (kernelThreadRunTime && open.kernelThread() && runTimes_ == RunTimes::schedstat) {
        bool replaced = false;
        std::uint64_t nanoseconds = 0;
        const auto ticks = runTimeTicks(processID, open, replaced, &nanoseconds);
        if (ticks && !replaced) {
            stat = *open.kernelThread();
            stat->systemTicks = *ticks;
            runTimeRead = nanoseconds;
            return true;
        }
        // The thread ended (its pid may name another process now) or schedstat failed: stat tells.
        open.kept.reset();
        closeKept(open.schedstat);
    }
    ++statReads_;
    if (!readFile(processID, open, File::stat, text_, error)) return false;
    std::uint64_t threads = 0;
    stat = parseProcessStat(text_, &threads);
    if (files.stillSingleThreads && stat && !stat->isKernelThread(processID)) {
        // The process's clock counts all its threads, schedstat only the first one.
        open.singleThreaded = threads == 1 || clockRunTimes_;
        // At the first reading every process's details are read too: its run time (read after this stat, so
        // not kept with it) goes with them, and one that did not run by its first turn is not read again then.
        if (open.singleThreaded && readings_ == 1 && runTimes_ != RunTimes::stat && !open.noRunTime) {
            bool replaced = false;
            if (const auto nanoseconds = readRunTime(processID, open, replaced); nanoseconds && *nanoseconds > 0 && !replaced)
                runTimeRead = *nanoseconds;
        }
        const ProcessStatFields* last = open.lastStat();
        open.quiet = open.singleThreaded && last && last->startTicks == stat->startTicks &&
                     last->userTicks == stat->userTicks && last->systemTicks == stat->systemTicks &&
                     last->pageFaults == stat->pageFaults;
        if (open.singleThreaded) {
            open.keep(*stat, false);
            open.lastRunTime = runTime.value_or(0);
        } else {
            open.kept.reset();
            closeKept(open.schedstat);
        }
    }
    if (!kernelThreadRunTime || !stat || !stat->isKernelThread(processID) || runTimes_ == RunTimes::stat) return true;

    // A kernel thread: its run time from schedstat from this reading on, so that all its readings agree.
    bool replaced = false;
    std::uint64_t nanoseconds = 0;
    const auto ticks = runTimeTicks(processID, open, replaced, &nanoseconds);
    const std::uint64_t statTicks = stat->userTicks + stat->systemTicks;
    // schedstat may trail stat by the slice running now; without scheduler statistics it says 0 or is missing.
    const bool agrees = ticks && !replaced && *ticks + 1 >= statTicks && (*ticks > 0 || statTicks == 0);
    if (agrees && (*ticks > 0 || runTimes_ == RunTimes::schedstat)) {
        runTimes_ = RunTimes::schedstat;
        stat->userTicks = 0;
        stat->systemTicks = *ticks;
        runTimeRead = nanoseconds;
        open.keep(*stat, true);
        open.kept->commandName = std::string();  // a worker's name changes with its work: left out
        closeKept(open.stat);
        return true;
    }
    if (!agrees && runTimes_ == RunTimes::unknown) runTimes_ = RunTimes::stat;
    closeKept(open.schedstat);
    return true;
}

bool ProcessTable::readProcess(std::int32_t processID, ProcessFileSelection files, ProcessSample& sample, int& error) {
    OpenFiles& open = open_[processID];
    bool gone = false;
    if (files.stat && !readStat(processID, open, files, sample.stat, sample.runTime, error)) gone = true;
    if (!gone && files.status) {
        ++detailReads_;
        if (readFile(processID, open, File::status, text_, error)) sample.status = parseProcessStatus(text_);
        else gone = true;
    }
    if (!gone && files.io && !open.ioUnreadable) {
        ++detailReads_;
        if (readFile(processID, open, File::io, text_, error)) {
            sample.io = parseProcessIO(text_);
        } else if (!processHasGone(error)) {
            open.ioUnreadable = true;  // not ours to read; the rest of the reading stands
        } else {
            gone = true;
        }
    }
    if (gone) {
        closeAll(open);
        open_.erase(processID);
        return false;
    }
    if (files.status || files.io) {
        open.detailsReading = readings_;
    } else if ((open.status.valid() || open.io.valid()) && readings_ - open.detailsReading > keptDetailsReadings) {
        // Not read for a while (a process that sleeps is read at its turn only): its descriptors and the kernel's
        // buffers behind them are let go, and opened again when it is read. A reading comes before the details
        // of its collection, so one read again at its turn ten readings on keeps them.
        closeKept(open.status);
        closeKept(open.io);
    }
    return true;
}

std::string ProcessTable::executablePath(std::int32_t processID) const {
    // <pid>/exe below the open /proc folder (no allocation), else <root>/proc/<pid>/exe
    const bool below = procFolder_.valid();
    std::string path(below ? std::string_view() : std::string_view(procPrefix_));
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, processID).ptr;
    path.append(digits, end).append("/exe");
    std::array<char, 4096> target{};
    const ssize_t length = ::readlinkat(below ? procFolder_.get() : AT_FDCWD, path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return {};
    std::string_view text(target.data(), static_cast<std::size_t>(length));
    constexpr std::string_view deleted = " (deleted)";
    if (text.ends_with(deleted)) text.remove_suffix(deleted.size());
    return repairedUTF8(text);
}

std::string kernelImagePath(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    const auto exists = [&](const std::string& path) {
        std::error_code error;
        return !path.empty() && path.front() == '/' && fs::is_regular_file(root / path.substr(1), error);
    };
    std::vector<std::string> candidates;
    std::ifstream commandLine(root / "proc/cmdline");
    std::string argument;
    while (commandLine >> argument) {
        if (argument.rfind("BOOT_IMAGE=", 0) != 0) continue;
        std::string image = argument.substr(11);
        // GRUB may name the device first: "(hd0,gpt2)/vmlinuz-6.1.0-13-amd64".
        if (!image.empty() && image.front() == '(') {
            const std::size_t close = image.find(')');
            image = close == std::string::npos ? std::string() : image.substr(close + 1);
        }
        if (image.find("/../") != std::string::npos) break;
        candidates.push_back(image);
        candidates.push_back("/boot" + image);
        break;
    }
    std::ifstream releaseFile(root / "proc/sys/kernel/osrelease");
    std::string release;
    if (std::getline(releaseFile, release) && !release.empty() && release.find('/') == std::string::npos)
        candidates.push_back("/boot/vmlinuz-" + release);
    candidates.push_back("/vmlinuz");
    for (const std::string& candidate : candidates)
        if (exists(candidate)) return repairedUTF8(candidate);
    return {};
}

}  // namespace platform
