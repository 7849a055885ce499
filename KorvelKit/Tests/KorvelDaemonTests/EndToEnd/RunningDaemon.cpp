/*
 * Starts the daemon in a fresh temporary runtime folder and hands out clients for it. The
 * constructor only spawns the process, so waitUntilServing has to succeed before other calls can
 * be expected to work. The runtime folder ties both sides together: the daemon gets it through its
 * environment, and clients look for the socket beneath it.
 */
#include "RunningDaemon.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/IPC/IPCError.hpp"

extern char** environ;

namespace korvel {
namespace {

using namespace std::chrono_literals;
using platform::ipc::PeerRequirement;
using platform::ipc::SocketDirectory;

const std::string kDaemon = KORVEL_DAEMON_EXECUTABLE;

std::string statsServiceName() {
    return MonitorAppIdentity::statsMachServiceIdentifier(MonitorAppIdentity::isDebugBuild());
}

std::map<std::string, std::string> environmentWith(const std::string& name, const std::string& value) {
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Split at the first "=" only, so "A=b=c" keeps the value "b=c".
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // Set after the copy, so it replaces an inherited value of that name.
    environment[name] = value;
    return environment;
}

}  // namespace

RunningDaemon::RunningDaemon() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-e2e-XXXXXX").string();
    // mkdtemp writes the final name into the pattern itself, hence the mutable string.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    runtime_ = pattern;
    logPath_ = runtime_ / "daemon.log";
    logFile_.reset(::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));

    platform::Subprocess::Options options;
    options.executable = kDaemon;
    // /proc/self/exe resolves to this test program, whose path is passed to the daemon for the
    // name korvel.
    options.arguments = {"--user", "--stderr", "--program-path",
                         "korvel=" + std::filesystem::read_symlink("/proc/self/exe").string()};
    options.environment = environmentWith("XDG_RUNTIME_DIR", runtime_.string());
    options.standardError = platform::StdioChoice::descriptor(logFile_.get());
    process_.emplace(platform::Subprocess::spawn(options));
}

RunningDaemon::~RunningDaemon() {
    // The daemon must be gone before its folder is removed, as it may still be writing its log
    // there.
    process_.reset();  // kills and reaps
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
}

bool RunningDaemon::waitUntilServing() {
    const platform::ipc::Client client = statsClient();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        // A daemon that ended early is reported at once instead of after the full 10 s.
        if (process_->hasExited()) return false;
        // The socket's file appears when it is bound, a moment before it listens: until then connecting fails.
        try {
            return client.call(ipcRoute(Routes::ping()), std::string("end-to-end test")) == Routes::pingReply();
        } catch (const platform::ipc::IPCError& error) {
            // Only a failed connection is worth another try; other errors go to the caller.
            if (error.code() != platform::ipc::IPCErrorCode::connectionInvalid) throw;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

platform::ipc::Client RunningDaemon::statsClient() const {
    // Both requirements must hold for the peer: our effective user and the daemon's executable.
    return platform::ipc::Client(statsServiceName(), SocketDirectory(runtime_ / "korvel", SocketDirectory::Scope::user),
                                 PeerRequirement::user(::geteuid()) && PeerRequirement::executable(kDaemon));
}

std::string RunningDaemon::log() const {
    // Opened anew on each call, so the text includes what the daemon has written up to then.
    std::ifstream file(logPath_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace korvel
