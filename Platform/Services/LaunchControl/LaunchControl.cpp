/*
 * Runs systemctl against the system manager or one user's manager and returns its exit code,
 * timeout flag and output. run() builds the command from the domain, prepares an environment when
 * the domain is a user's, and wraps the call in setpriv when root acts for someone else, before
 * handing it all to ProcessRunner.
 */
#include "Platform/Services/LaunchControl/LaunchControl.hpp"

#include <unistd.h>

#include <map>
#include <string_view>
#include <utility>

#include "Platform/Core/ProcessRunner.hpp"

// POSIX leaves it to the program to declare this variable.
extern "C" char** environ;

namespace platform {
namespace {

// This process's environment, for a tool that runs as the user this process already is.
std::map<std::string, std::string> ownEnvironment() {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        // Skips entries without a name. Only the first '=' separates, so values may contain more
        // of them.
        if (equals != std::string_view::npos && equals > 0)
            variables.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return variables;
}

}  // namespace

std::string LaunchDomain::text() const {
    return kind == Kind::system ? std::string("system") : "user/" + std::to_string(uid);
}

LaunchControl::LaunchControl(Options options) : options_(std::move(options)) {}

LaunchControlResult LaunchControl::run(const LaunchDomain& domain, const std::vector<std::string>& arguments) const {
    LaunchControlResult outcome;
    if (domain.kind == LaunchDomain::Kind::user) outcome.command.push_back("--user");
    outcome.command.insert(outcome.command.end(), arguments.begin(), arguments.end());

    ProcessRequest request;
    request.timeLimit = options_.timeLimit;
    request.executable = options_.systemctl.string();
    // outcome.command holds the systemctl arguments alone; the setpriv wrapping below changes the
    // request but not what is reported.
    request.arguments = outcome.command;
    const uid_t us = options_.effectiveUser.value_or(::geteuid());
    if (domain.kind == LaunchDomain::Kind::user) {
        const std::string runtime = "/run/user/" + std::to_string(domain.uid);
        const bool sameUser = us == domain.uid;
        // Our own user's tool runs in the user's environment (its session's runtime folder and bus, its XDG
        // folders), so that it reaches and asks the manager this session has; another user's gets that user's
        // standard runtime folder and bus and nothing of ours.
        std::map<std::string, std::string> variables;
        if (sameUser) variables = ownEnvironment();
        else variables = {{"PATH", "/usr/sbin:/usr/bin:/sbin:/bin"}};
        // Its messages untranslated, as they are read.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) variables.erase(name);
        // LANG ranks below the variables erased above, so it would have no effect on messages if
        // they stayed.
        variables["LANG"] = "C.UTF-8";
        // Assigned, so it replaces an inherited value, while the two try_emplace calls below keep
        // the session's own values and only fill gaps.
        if (domain.configHome) variables["XDG_CONFIG_HOME"] = *domain.configHome;
        variables.try_emplace("XDG_RUNTIME_DIR", runtime);
        variables.try_emplace("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime + "/bus");
        request.environment = std::move(variables);
        // Changing to another user takes root. For uid 1000 and gid 1000 the command becomes
        // setpriv --reuid=1000 --regid=1000 --init-groups -- systemctl --user, then the arguments.
        if (us == 0 && domain.uid != 0) {
            request.executable = options_.setpriv.string();
            request.arguments = {"--reuid=" + std::to_string(domain.uid), "--regid=" + std::to_string(domain.gid),
                                 "--init-groups", "--", options_.systemctl.string()};
            request.arguments.insert(request.arguments.end(), outcome.command.begin(), outcome.command.end());
        }
    }
    const ProcessResult result = ProcessRunner::run(request);
    outcome.exitCode = result.status.exitCode;
    outcome.timedOut = result.timedOut;
    // All standard output comes first, so the order in which the two streams were written is lost.
    outcome.output = result.standardOutput + result.standardError;
    return outcome;
}

bool isValidUnitName(const std::string& name) {
    // A leading '-' would be read as an option by systemctl.
    if (name.empty() || name.size() > 255 || name.front() == '-' || name.front() == '.') return false;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
                             c == '-' || c == '_' || c == '.' || c == '\\' || c == '@';
        if (!allowed) return false;
    }
    // Requires a type suffix: "ssh.service" passes, "ssh" and "ssh." do not.
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

}  // namespace platform
