#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "KorvelDaemon/DaemonServer.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/Core/ProcessRunner.hpp"
#include "Platform/Core/Subprocess.hpp"
#include "Platform/IPC/Client.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

extern char** environ;

namespace korvel {
namespace {

using namespace std::chrono_literals;
using platform::ipc::Client;
using platform::ipc::IPCError;
using platform::ipc::IPCErrorCode;
using platform::ipc::PeerRequirement;
using platform::ipc::SocketDirectory;

const std::string kDaemon = KORVEL_DAEMON_EXECUTABLE;
const std::string kProbe = KORVEL_IPC_PROBE;
const bool kDebug = MonitorAppIdentity::isDebugBuild();
const std::string kPrivileged = MonitorAppIdentity::daemonMachServiceIdentifier(kDebug);
const std::string kStats = MonitorAppIdentity::statsMachServiceIdentifier(kDebug);

// A runtime folder of its own, as XDG_RUNTIME_DIR of the daemon and its clients.
class RuntimeFolder : public korvel::testsupport::TemporaryFolder {
public:
    RuntimeFolder() : TemporaryFolder("korvel-daemon") {}
};

std::map<std::string, std::string> environmentWith(const std::string& name, const std::string& value) {
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    environment[name] = value;
    return environment;
}

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// korvel-daemon --user running against the runtime folder, its log in a file there; killed at the end.
class DaemonProcess {
public:
    DaemonProcess(const RuntimeFolder& runtime, std::vector<std::string> arguments) : runtime_(runtime) {
        logPath_ = runtime.path() / ("daemon-" + std::to_string(++count_) + ".log");
        log_.reset(::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        arguments.insert(arguments.begin(), {"--user", "--stderr"});
        platform::Subprocess::Options options;
        options.executable = kDaemon;
        options.arguments = std::move(arguments);
        options.environment = environmentWith("XDG_RUNTIME_DIR", runtime.path().string());
        options.standardError = platform::StdioChoice::descriptor(log_.get());
        process_.emplace(platform::Subprocess::spawn(options));
    }

    // True once both sockets exist; calls made from then on wait in the socket's backlog until served.
    bool waitUntilListening() {
        const SocketDirectory directory(runtime_.path() / "korvel", SocketDirectory::Scope::user);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::filesystem::exists(directory.socketPath(kPrivileged)) &&
                std::filesystem::exists(directory.socketPath(kStats)))
                return true;
            if (process_->hasExited()) return false;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::string log() const { return contentsOf(logPath_); }
    platform::Subprocess& process() { return *process_; }

private:
    static inline int count_ = 0;
    const RuntimeFolder& runtime_;
    std::filesystem::path logPath_;
    platform::UniqueFd log_;
    std::optional<platform::Subprocess> process_;
};

class DaemonStartTests : public ::testing::Test {
protected:
    platform::ProcessResult run(const std::string& executable, std::vector<std::string> arguments) {
        platform::ProcessRequest request;
        request.executable = executable;
        request.arguments = std::move(arguments);
        request.environment = environmentWith("XDG_RUNTIME_DIR", runtime.path().string());
        request.timeLimit = 60s;
        return platform::ProcessRunner::run(request);
    }
    platform::ProcessResult probe(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), kDaemon);
        return run(kProbe, std::move(arguments));
    }
    Client clientInThisProcess(const std::string& service) const {
        return Client(service, SocketDirectory(runtime.path() / "korvel", SocketDirectory::Scope::user),
                      PeerRequirement::user(::geteuid()) && PeerRequirement::executable(kDaemon));
    }

    RuntimeFolder runtime;
};

TEST_F(DaemonStartTests, BothServicesAnswerPingWithTheInterfaceVersion) {
    DaemonProcess daemon(runtime, {"--program-path", "korvel=" + kProbe});
    ASSERT_TRUE(daemon.waitUntilListening()) << daemon.log();

    const platform::ProcessResult result = probe({"ping", kPrivileged, kStats});
    EXPECT_EQ(result.status.exitCode, 0) << result.standardOutput;
    EXPECT_EQ(result.standardOutput, kPrivileged + " v19\n" + kStats + " v19\n");
    const std::string log = daemon.log();
    EXPECT_NE(log.find("Starting Daemon service"), std::string::npos) << log;
    EXPECT_NE(log.find("Daemon received ping: Ping from app"), std::string::npos) << log;
    EXPECT_NE(log.find("Stats service received ping: Ping from app"), std::string::npos) << log;
}

TEST_F(DaemonStartTests, ClientThatIsNoAcceptedProgramIsRefusedAsInsecure) {
    DaemonProcess daemon(runtime, {"--program-path", "korvel=" + kProbe});
    ASSERT_TRUE(daemon.waitUntilListening()) << daemon.log();

    // This test program lives in the build tree and runs as our user, but it is neither Korvel nor KorvelMonitor.
    for (const std::string& service : {kPrivileged, kStats}) {
        SCOPED_TRACE(service);
        try {
            clientInThisProcess(service).call(ipcRoute(Routes::ping()), std::string("Ping from a stranger"));
            ADD_FAILURE() << "served";
        } catch (const IPCError& error) {
            EXPECT_EQ(error.code(), IPCErrorCode::insecure) << error.what();
        }
    }
    // The refusals reach the error handlers, which log them; the daemon goes on serving.
    EXPECT_EQ(probe({"ping", kStats}).status.exitCode, 0);
    const std::string log = daemon.log();
    const std::string refusal = "IPCError: insecure \u2013 Peer refused (insecure): refused a client of ";
    EXPECT_NE(log.find("configureErrorHandler(for:) " + refusal + kPrivileged), std::string::npos) << log;
    EXPECT_NE(log.find("configureStatsErrorHandler(for:) " + refusal + kStats), std::string::npos) << log;
    EXPECT_EQ(log.find("Ping from a stranger"), std::string::npos) << log;
}

TEST_F(DaemonStartTests, ARefusedClientsPathCannotForgeLinesInTheLog) {
    DaemonProcess daemon(runtime, {"--program-path", "korvel=" + kProbe});
    ASSERT_TRUE(daemon.waitUntilListening()) << daemon.log();

    // Any local user can name a folder like this and run a copy of a client from it.
    const std::filesystem::path folder = runtime.path() / "x\nFAKE LINE \u202Ereversed";
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "korvel";
    std::filesystem::copy_file(kProbe, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    run(copy.string(), {kDaemon, "ping", kPrivileged, kStats});
    ASSERT_EQ(probe({"ping", kStats}).status.exitCode, 0);

    const std::string log = daemon.log();
    std::istringstream lines(log);
    int refusals = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.rfind("FAKE LINE", 0), 0u) << "a forged line: " << line;
        if (line.find("Peer refused (insecure)") != std::string::npos &&
            line.find("x\\nFAKE LINE \\u{202e}reversed/korvel") != std::string::npos)
            ++refusals;
    }
    EXPECT_EQ(refusals, 2) << log;  // one refusal by each service, each on one line
    EXPECT_EQ(log.find("\u202E"), std::string::npos) << "a raw bidirectional control";
}

// Every text a client sends (a ping's message, the paths to delete, a launch item's path, a route's own path and
// type names) reaches the log escaped: no line break, terminal sequence or bidirectional control gets through.
TEST_F(DaemonStartTests, NoClientTextOfAnyRouteReachesTheLogRaw) {
    // This test program is Korvel here, so that the privileged routes answer it.
    DaemonProcess daemon(runtime,
                         {"--program-path", "korvel=" + std::filesystem::read_symlink("/proc/self/exe").string()});
    ASSERT_TRUE(daemon.waitUntilListening()) << daemon.log();
    const std::string hostile = "x\nFORGED LINE \x1b[31m\u202Eend";
    const std::string path = "/nowhere/" + hostile;
    const auto quietly = [](const auto& call) {
        try {
            call();
        } catch (const IPCError&) {
        }
    };
    Client privileged = clientInThisProcess(kPrivileged);
    Client stats = clientInThisProcess(kStats);
    quietly([&] { privileged.call(ipcRoute(Routes::ping()), hostile); });
    quietly([&] { stats.call(ipcRoute(Routes::ping()), hostile); });
    quietly([&] {
        privileged.call(ipcRoute(Routes::deleteFiles()),
                        PrivilegedFileDeleteRequest{{path}, PrivilegedFileDeleteRequest::Reason::userConfirmedCleanup});
    });
    quietly([&] {
        privileged.call(ipcRoute(Routes::setLaunchItemEnabled()), LaunchItemMutationRequest{path + ".service", true});
    });
    for (Client* client : {&privileged, &stats})
        quietly([&] {
            client->call(platform::ipc::Route<std::string, std::string>({hostile}, "String" + hostile, "String"),
                         hostile);
        });
    // Both services still answer, and what they logged before is in the file.
    EXPECT_EQ(privileged.call(ipcRoute(Routes::ping()), std::string("after")), Routes::pingReply());
    EXPECT_EQ(stats.call(ipcRoute(Routes::ping()), std::string("after")), Routes::pingReply());

    const std::string log = daemon.log();
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(line.rfind("FORGED LINE", 0), 0u) << "a forged line: " << line;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << "a raw escape sequence";
    EXPECT_EQ(log.find("\u202E"), std::string::npos) << "a raw bidirectional control";
    // Each text was logged, escaped: two pings, the deletion, the launch item and the two unknown routes.
    EXPECT_GE(occurrences(log, "x\\nFORGED LINE \\x1b[31m\\u{202e}end"), 6u) << log;
}

TEST_F(DaemonStartTests, MonitorIsServedByTheStatisticsServiceOnly) {
    DaemonProcess daemon(runtime, {"--program-path", "korvel-monitor=" + kProbe});
    ASSERT_TRUE(daemon.waitUntilListening()) << daemon.log();

    const platform::ProcessResult result = probe({"ping", kStats, kPrivileged});
    const std::string& output = result.standardOutput;
    EXPECT_EQ(output.find(kStats + " v19\n"), 0u) << output;
    EXPECT_NE(output.find(kPrivileged + " error insecure"), std::string::npos) << output;
}

TEST_F(DaemonStartTests, GarbageOrAHugeLengthDropsOnlyThatClient) {
    DaemonProcess daemon(runtime, {"--program-path", "korvel=" + kProbe});
    ASSERT_TRUE(daemon.waitUntilListening()) << daemon.log();

    for (const std::string kind : {"bytes", "length"}) {
        for (const std::string& service : {kPrivileged, kStats}) {
            SCOPED_TRACE(kind + " on " + service);
            const platform::ProcessResult result = probe({"garbage", service, kind});
            EXPECT_EQ(result.status.exitCode, 0) << result.standardOutput;
            EXPECT_EQ(result.standardOutput, "meanwhile v19\ndropped\nafterwards v19\n");
        }
    }
    EXPECT_FALSE(daemon.process().hasExited());
    EXPECT_NE(daemon.log().find("Malformed frame"), std::string::npos) << daemon.log();
}

TEST_F(DaemonStartTests, MemoryAboveTheLimitEndsTheDaemonWithStatus137) {
    const platform::ProcessResult result =
        run(kDaemon, {"--user", "--stderr", "--memory-limit-mb", "1", "--memory-interval", "0.1"});
    EXPECT_EQ(result.status.exitCode, DaemonServer::memoryExitStatus) << result.standardError;
    EXPECT_FALSE(result.timedOut);
    EXPECT_NE(result.standardError.find("Memory quota exceeded: "), std::string::npos) << result.standardError;
    EXPECT_NE(result.standardError.find(" MB used. Terminating."), std::string::npos) << result.standardError;
}

TEST_F(DaemonStartTests, StartFailsWhenAnEndpointCannotBeCreated) {
    DaemonProcess first(runtime, {"--program-path", "korvel=" + kProbe});
    ASSERT_TRUE(first.waitUntilListening()) << first.log();

    // The sockets are taken: a second daemon ends at start, and the first goes on serving.
    const platform::ProcessResult second = run(kDaemon, {"--user"});
    EXPECT_EQ(second.status.exitCode, EXIT_FAILURE);
    EXPECT_NE(second.standardError.find("already served by another process"), std::string::npos)
        << second.standardError;
    EXPECT_EQ(probe({"ping", kPrivileged}).standardOutput, kPrivileged + " v19\n");

    // A runtime folder that cannot hold the socket folder.
    std::ofstream(runtime.path() / "file") << "x";
    platform::ProcessRequest request;
    request.executable = kDaemon;
    request.arguments = {"--user"};
    request.environment = environmentWith("XDG_RUNTIME_DIR", (runtime.path() / "file").string());
    request.timeLimit = 60s;
    const platform::ProcessResult blocked = platform::ProcessRunner::run(request);
    EXPECT_EQ(blocked.status.exitCode, EXIT_FAILURE) << blocked.standardError;
    EXPECT_NE(blocked.standardError.find("korvel-daemon: "), std::string::npos) << blocked.standardError;
}

TEST_F(DaemonStartTests, FailureAfterTheFirstServiceLeavesNothingServed) {
    // The statistics service's socket path is taken by a file: the privileged service was already created when
    // the start fails, and must neither answer nor leave its socket behind. The file is not touched.
    const SocketDirectory directory(runtime.path() / "korvel", SocketDirectory::Scope::user);
    directory.prepare();
    std::ofstream(directory.socketPath(kStats)) << "not a socket";

    const platform::ProcessResult result = run(kDaemon, {"--user"});
    EXPECT_EQ(result.status.exitCode, EXIT_FAILURE);
    EXPECT_NE(result.standardError.find("is not a socket"), std::string::npos) << result.standardError;
    EXPECT_FALSE(std::filesystem::exists(directory.socketPath(kPrivileged)));
    EXPECT_EQ(contentsOf(directory.socketPath(kStats)), "not a socket");
}

struct ShutdownSignal {
    const char* name;
    int number;
};

class DaemonShutdownTests : public DaemonStartTests, public ::testing::WithParamInterface<ShutdownSignal> {};

TEST_P(DaemonShutdownTests, SignalFinishesEveryStreamRemovesTheSocketsAndExitsZero) {
    // This test program is Korvel here, so that it can hold a stream of its own.
    DaemonProcess daemon(runtime,
                         {"--program-path", "korvel=" + std::filesystem::read_symlink("/proc/self/exe").string()});
    ASSERT_TRUE(daemon.waitUntilListening()) << daemon.log();
    const SocketDirectory directory(runtime.path() / "korvel", SocketDirectory::Scope::user);
    const StatsSubscriptionRequest request(StatsClientID::random(), StatsSubscriptionID::random(),
                                           std::set<WidgetStatistic>{WidgetStatistic::ramWired}, {},
                                           StatisticUpdateFrequency::veryFast);
    auto stream = clientInThisProcess(kStats).stream(ipcRoute(Routes::statsSubscribe()), request);
    ASSERT_TRUE(stream.next());

    ASSERT_EQ(::kill(daemon.process().pid(), GetParam().number), 0);
    // The stream ends as a stream ends, not as a broken connection (which would throw); batches sent before the
    // signal may come first.
    int batches = 0;
    while (stream.next()) ASSERT_LT(++batches, 100);
    const platform::ExitStatus status = daemon.process().wait();
    EXPECT_EQ(status.exitCode, std::optional<int>(0)) << daemon.log();
    EXPECT_FALSE(std::filesystem::exists(directory.socketPath(kPrivileged)));
    EXPECT_FALSE(std::filesystem::exists(directory.socketPath(kStats)));
    const std::string log = daemon.log();
    EXPECT_NE(log.find("Daemon ready: sockets in " + directory.folder().string()), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("Received ") + GetParam().name + "; stopping."), std::string::npos) << log;
    EXPECT_NE(log.find("Daemon service stopped"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(DaemonStartTests, DaemonShutdownTests,
                         ::testing::Values(ShutdownSignal{"SIGTERM", SIGTERM}, ShutdownSignal{"SIGINT", SIGINT}),
                         [](const ::testing::TestParamInfo<ShutdownSignal>& info) { return std::string(info.param.name); });

std::size_t descriptorsOf(pid_t pid) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        ++count;
    return count;
}

TEST_F(DaemonStartTests, ClientsThatSubscribeAndLeaveLeaveNoDescriptorsAndOneLogLineEach) {
    DaemonProcess daemon(runtime, {"--program-path", "korvel=" + kProbe});
    ASSERT_TRUE(daemon.waitUntilListening()) << daemon.log();
    ASSERT_EQ(probe({"ping", kStats}).status.exitCode, 0);
    const std::size_t before = descriptorsOf(daemon.process().pid());

    constexpr int kClients = 200;
    const platform::ProcessResult left = probe({"leave", kStats, std::to_string(kClients)});
    ASSERT_EQ(left.standardOutput, "left " + std::to_string(kClients) + "\n");
    // Each subscription ends at its next batch, a second later, and its connection's descriptors go with it.
    const std::string gone = "has gone away";
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while ((occurrences(daemon.log(), gone) < kClients || descriptorsOf(daemon.process().pid()) > before) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    EXPECT_LE(descriptorsOf(daemon.process().pid()), before);
    EXPECT_EQ(occurrences(daemon.log(), gone), static_cast<std::size_t>(kClients));
}

// A number from a "Name: value" line of /proc/PID/status, or the soft limit of a /proc/PID/limits line.
std::optional<std::uint64_t> procNumber(pid_t pid, const std::string& file, const std::string& label) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(label, 0) != 0) continue;
        std::istringstream rest(line.substr(label.size()));
        std::uint64_t value = 0;
        if (rest >> value) return value;
        return std::nullopt;
    }
    return std::nullopt;
}

// Sets this process's soft limit on open files (what the daemon inherits) for the life of the object.
class SoftOpenFileLimit {
public:
    explicit SoftOpenFileLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit changed = saved_;
        changed.rlim_cur = std::min(soft, saved_.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &changed);
    }
    ~SoftOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

// The process table keeps up to half of the open-file limit open. Growing the descriptor table while the daemon's
// threads run waits for the whole system each time it doubles, and the first subscriber waited for that, so the
// daemon sizes the table before its threads start, and keeps no descriptor for it.
TEST_F(DaemonStartTests, TheDescriptorTableHoldsWhatTheProcessTableMayKeepOpenFromTheStart) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const struct {
        const char* name;
        rlim_t soft;
    } cases[] = {
        {"a session's soft limit, raised by the daemon", 1024},
        {"a limit above the daemon's own, kept", std::min<rlim_t>(limit.rlim_max, 20000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RuntimeFolder own;  // a daemon of its own, not the sockets of the one before
        std::optional<DaemonProcess> daemon;
        {
            const SoftOpenFileLimit soft(c.soft);
            daemon.emplace(own, std::vector<std::string>{"--program-path", "korvel=" + kProbe});
        }
        ASSERT_TRUE(daemon->waitUntilListening()) << daemon->log();
        const pid_t pid = daemon->process().pid();
        const auto files = procNumber(pid, "limits", "Max open files");
        const auto table = procNumber(pid, "status", "FDSize:");
        ASSERT_TRUE(files && table);
        EXPECT_GE(*files, std::min<rlim_t>(c.soft, limit.rlim_max));
        EXPECT_GE(*table, *files / 2);
        // Only the few descriptors of a daemon that serves nobody yet are open.
        int highest = -1;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        EXPECT_LT(highest, 64);
    }
}

TEST_F(DaemonStartTests, SecondDaemonsCheckOfTheSocketsIsNotLoggedAsARefusedClient) {
    DaemonProcess first(runtime, {"--program-path", "korvel=" + kProbe});
    ASSERT_TRUE(first.waitUntilListening()) << first.log();
    const platform::ProcessResult second = run(kDaemon, {"--user"});
    EXPECT_EQ(second.status.exitCode, EXIT_FAILURE);
    // The first one goes on serving, and has nothing to say about the second one's look at its sockets.
    EXPECT_EQ(probe({"ping", kPrivileged}).standardOutput, kPrivileged + " v19\n");
    EXPECT_EQ(first.log().find("Peer refused"), std::string::npos) << first.log();
}

TEST_F(DaemonStartTests, CommandLineMistakesEndWithTheUsage) {
    const platform::ProcessResult result = run(kDaemon, {"--memory-limit-mb", "1"});
    EXPECT_EQ(result.status.exitCode, 64);
    EXPECT_NE(result.standardError.find("only accepted with --user"), std::string::npos) << result.standardError;
    EXPECT_NE(result.standardError.find("usage: korvel-daemon"), std::string::npos) << result.standardError;
}

}  // namespace
}  // namespace korvel
