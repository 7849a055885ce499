#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The figures of /proc/PID/stat that the usage readings need.
struct ProcessStatFields {
    char state = '?';
    std::uint64_t userTicks = 0;     // utime, in clock ticks
    std::uint64_t systemTicks = 0;   // stime
    std::uint64_t startTicks = 0;    // starttime, clock ticks after boot
    std::uint64_t residentPages = 0; // rss
    std::string commandName;         // comm: the kernel's name of the task, at most 15 bytes, as written
    std::int32_t parentProcessID = 0;  // ppid
    std::uint32_t flags = 0;         // the kernel's task flags (PF_*)
    std::uint64_t pageFaults = 0;    // minflt + majflt: every page the task mapped in

    // A thread of the kernel itself: the PF_KTHREAD flag, or kthreadd and its children on kernels that do not
    // show the flag.
    bool isKernelThread(std::int32_t processID) const;

    bool operator==(const ProcessStatFields&) const = default;
};

// Absent when the line does not have the fields up to rss (the command name may hold blanks and brackets; it
// starts after the first '(' and ends at the last ')'). `threads`, when given, gets num_threads.
std::optional<ProcessStatFields> parseProcessStat(std::string_view text, std::uint64_t* threads = nullptr);

// The figures of /proc/PID/status that the usage readings need. Kernel threads have no memory lines, which
// read as 0.
struct ProcessStatusFields {
    std::uint64_t anonymousResidentBytes = 0;  // RssAnon
    std::uint64_t sharedMemoryResidentBytes = 0;  // RssShmem
    std::uint64_t swappedBytes = 0;            // VmSwap
    std::uint64_t voluntaryContextSwitches = 0;
    std::uint64_t involuntaryContextSwitches = 0;

    bool operator==(const ProcessStatusFields&) const = default;
};

// Absent when a line it needs is malformed (an empty text has none and gives zeros).
std::optional<ProcessStatusFields> parseProcessStatus(std::string_view text);

// The storage bytes of /proc/PID/io.
struct ProcessIOFields {
    std::uint64_t readBytes = 0;   // read_bytes
    std::uint64_t writtenBytes = 0;  // write_bytes

    bool operator==(const ProcessIOFields&) const = default;
};

// Absent when either line is missing or malformed.
std::optional<ProcessIOFields> parseProcessIO(std::string_view text);

// Text as valid UTF-8: every byte that does not begin a well-formed sequence becomes U+FFFD. Paths are bytes
// on Linux; the records carry text.
std::string repairedUTF8(std::string_view bytes);
// The same appended to `text`.
void appendRepairedUTF8(std::string_view bytes, std::string& text);

}  // namespace platform
