// korvel-daemon: the privileged service of Korvel, or with --user the same service run as the user.

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelDaemon/CatalogRoutes/CatalogRoutes.hpp"
#include "KorvelDaemon/DaemonOptions.hpp"
#include "KorvelDaemon/DaemonServer.hpp"
#include "KorvelDaemon/Privileged/PrivilegedRoutes.hpp"
#include "KorvelDaemon/ShutdownSignals.hpp"
#include "KorvelDaemon/StatsRoutes/StatsRoutes.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/DispatchTimer.hpp"
#include "Platform/Core/Logging/StreamLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "Platform/Core/RunLoop.hpp"

namespace {

// The exit status of a command line we do not accept (EX_USAGE).
constexpr int kUsageStatus = 64;

// What the service unit gives the system daemon (LimitNOFILE): the process table keeps each process's files open
// up to half of the limit, and a user session's soft limit (often 1024) would have it reopen them every second.
constexpr rlim_t kOpenFileLimit = 16384;

// Grows the descriptor table to hold `slots` descriptors at once. The kernel doubles the table as descriptors are
// opened, and in a process with threads each doubling first waits out a grace period of the whole system (10-30
// ms on a busy machine): the process table's first reading (a stat file and a pidfd for each process, about 500
// descriptors for 250 processes) doubled it three or four times, most of a first collection's 60-100 ms, which
// the first client waits for. While only this thread runs there is no wait; the table never shrinks.
void reserveDescriptorTable(rlim_t slots) {
    if (slots < 2) return;
    const int root = ::open("/", O_PATH | O_CLOEXEC);
    if (root < 0) return;
    const rlim_t highest = std::min<rlim_t>(slots - 1, 1 << 20);
    if (const int high = ::fcntl(root, F_DUPFD_CLOEXEC, static_cast<int>(highest)); high >= 0) ::close(high);
    ::close(root);
}

// The daemon's threads mostly wait; one malloc arena keeps the few kilobytes each of them allocates in one heap
// instead of a separate mapping per thread that is never given back. Blocks of 128 KiB and more (the process
// sampler's lists at a thousand processes) are mappings of their own, given back when freed: glibc would
// otherwise raise that threshold past the first one freed and keep the next ones in the heap. Called before any
// thread starts.
void settleMemoryAndLimits() {
    ::mallopt(M_ARENA_MAX, 1);
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return;
    if (files.rlim_cur < kOpenFileLimit) {
        files.rlim_cur = files.rlim_max == RLIM_INFINITY ? kOpenFileLimit : std::min(files.rlim_max, kOpenFileLimit);
        if (::setrlimit(RLIMIT_NOFILE, &files) != 0) ::getrlimit(RLIMIT_NOFILE, &files);
    }
    // What the process table may keep open (half of the limit), the rest grows as it must.
    if (files.rlim_cur != RLIM_INFINITY) reserveDescriptorTable(files.rlim_cur / 2);
}

// Start-up and the rare requests (catalogues, privileged routes) touch code the steady state never runs again, and
// the kernel maps code in 64 KB at a time. Now and then the daemon lets go of its mapped code and of the free
// pages of its heap: the code that still runs comes back from the page cache at its next use (no disk read), the
// rest stops counting as resident. Only executable mappings of files are dropped; they are never written, so
// nothing is lost (relocated data, which is written, lives in other mappings).
void releaseIdlePages() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long start = 0, end = 0;
        char permissions[5] = {};
        char path[2] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %*s %*s %*s %1s", &start, &end, permissions, path) != 4) continue;
        if (std::string_view(permissions) != "r-xp" || path[0] != '/') continue;
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
    }
    ::malloc_trim(0);
}

// The start (the routes, the services, the first readings) is over within a few hundred milliseconds and its code is
// not run again: it is let go soon after, and once more when the first clients have settled in.
constexpr auto kStartRelease = std::chrono::seconds(2);
constexpr auto kFirstRelease = std::chrono::seconds(15);
constexpr auto kReleaseInterval = std::chrono::seconds(60);

korvel::DaemonServer::Settings settingsFrom(const korvel::DaemonOptions& options) {
    korvel::DaemonServer::Settings settings;
    settings.userMode = options.userMode;
    settings.programPaths = options.programPaths;
    settings.memoryLimitMB = options.memoryLimitMB.value_or(korvel::DaemonServer::memoryLimitMB);
    settings.memoryInterval = options.memoryInterval.value_or(korvel::DaemonServer::watchdogInterval);
    return settings;
}

}  // namespace

int main(int argc, char** argv) {
    korvel::DaemonOptions options;
    try {
        options = korvel::DaemonOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const korvel::DaemonOptionsError& error) {
        std::fprintf(stderr, "korvel-daemon: %s\n%s", error.what(), korvel::DaemonOptions::usage().c_str());
        return kUsageStatus;
    }
    if (options.showHelp) {
        std::fputs(korvel::DaemonOptions::usage().c_str(), stdout);
        return EXIT_SUCCESS;
    }

    settleMemoryAndLimits();
    // A client or log reader that hangs up must not end the daemon; writes report EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);
    if (options.logToStandardError) platform::UnifiedLog::addSink(std::make_shared<platform::StreamLogSink>(2));
    // The release form of the privileged service name, in debug builds too.
    brenlow::AppLogger::configure(std::string(korvel::MonitorAppIdentity::daemonReleaseMachService),
                                  std::string("daemon"), std::nullopt);

    try {
        korvel::DaemonServer::setSharedSettings(settingsFrom(options));
        korvel::DaemonServer& server = korvel::DaemonServer::shared();
        // The areas that own routes of the two services add them here, before start.
        // Deletion, launch items, TRIM and the legacy clean-up; the catalogues from the inventory cache, which
        // is emptied after a wake before the engine refreshes its subscribers.
        korvel::installPrivilegedRoutes(server);
        const auto inventory = korvel::installCatalogRoutes(server);
        korvel::StatsServiceOptions stats;
        stats.beforeWakeRefresh = [inventory] { inventory->invalidate(); };
        korvel::installStatsService(server, std::move(stats));
        // SIGTERM (systemctl stop) and SIGINT (Ctrl-C) stop the daemon in order; a signal that comes during the
        // start waits in the pipe and is handled once the main loop runs.
        korvel::ShutdownSignals::install(platform::RunLoop::main(), [&server](int signal) {
            brenlow::AppLogger::infoWithCategory(std::string("Received ") + korvel::ShutdownSignals::name(signal) +
                                                     "; stopping.",
                                                 "lifecycle");
            server.stop();
        });
        platform::DispatchTimer release(platform::DispatchQueue::main());
        release.setEventHandler(releaseIdlePages);
        release.scheduleAfter(kFirstRelease, kReleaseInterval, std::chrono::seconds(5));
        release.resume();
        platform::DispatchTimer startRelease(platform::DispatchQueue::main());
        startRelease.setEventHandler(releaseIdlePages);
        startRelease.scheduleAfter(kStartRelease, std::nullopt, std::chrono::milliseconds(200));
        startRelease.resume();
        server.start();
    } catch (const std::exception& error) {
        // No service answers after a failed start; the service manager restarts the daemon.
        brenlow::AppLogger::critical(std::string("Daemon start failed: ") + error.what());
        std::fprintf(stderr, "korvel-daemon: %s\n", error.what());
        return EXIT_FAILURE;
    }
    // Stopped in order: every stream was finished and the sockets are gone. The engine's and the watchdog's
    // queues still run, so the process ends here rather than through static destructors they might meet.
    std::fflush(nullptr);
    ::_exit(EXIT_SUCCESS);
}
