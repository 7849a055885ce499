/*
 * Turns the daemon's argument list into a DaemonOptions value in one pass from left to right.
 * Flags set a field directly, while options with a value take the next argument, check it and
 * store it. The first argument that does not fit ends the parse with a DaemonOptionsError, so a
 * caller gets either complete options or none. The rule that ties test settings to user mode spans
 * several arguments and is therefore checked last.
 */
#include "KorvelDaemon/DaemonOptions.hpp"

#include <charconv>
#include <cmath>

namespace korvel {

namespace {

// A positive, finite number written in full ("0.5", "300").
std::optional<double> positiveNumber(const std::string& text) {
    double value = 0;
    // from_chars ignores the locale and stops at the first character it cannot use, so "300s"
    // leaves end before the end of the text and is refused. It also reads "inf" and "nan", which
    // is why isfinite is tested as well.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

}  // namespace

DaemonOptions DaemonOptions::parse(const std::vector<std::string>& arguments) {
    DaemonOptions options;
    // Only noted during the loop and judged after it, so --user may stand before or after the test
    // settings.
    bool usesTestSetting = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Moves i on to the following argument, so the loop does not read the value as an option.
        // The reference named argument was bound before the step and still names the option in
        // error messages. A value that looks like an option is taken too: "--memory-interval
        // --user" fails as an invalid number.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw DaemonOptionsError(DaemonOptionsErrorCode::missingValue, argument + " needs a value");
            return arguments[++i];
        };
        if (argument == "--user") {
            options.userMode = true;
        } else if (argument == "--stderr") {
            options.logToStandardError = true;
        } else if (argument == "--help" || argument == "-h") {
            options.showHelp = true;
        } else if (argument == "--program-path") {
            const std::string& assignment = value();
            // The first '=' splits, so a path may contain more of them. Without one, name is the
            // whole text and path stays empty, which the is_absolute test refuses.
            const std::size_t equals = assignment.find('=');
            const std::string name = assignment.substr(0, equals);
            const std::filesystem::path path =
                equals == std::string::npos ? std::filesystem::path() : std::filesystem::path(assignment.substr(equals + 1));
            if ((name != "korvel" && name != "korvel-monitor") || !path.is_absolute())
                throw DaemonOptionsError(DaemonOptionsErrorCode::invalidValue,
                                         "--program-path takes korvel=PATH or korvel-monitor=PATH with an absolute "
                                         "PATH, not \"" + assignment + "\"");
            // A repeated name replaces the earlier path.
            options.programPaths[name] = path;
            usesTestSetting = true;
        } else if (argument == "--memory-limit-mb" || argument == "--memory-interval") {
            const std::string& text = value();
            const std::optional<double> number = positiveNumber(text);
            if (!number)
                throw DaemonOptionsError(DaemonOptionsErrorCode::invalidValue,
                                         argument + " takes a positive number, not \"" + text + "\"");
            (argument == "--memory-limit-mb" ? options.memoryLimitMB : options.memoryInterval) = number;
            usesTestSetting = true;
        } else {
            throw DaemonOptionsError(DaemonOptionsErrorCode::unknownOption, "unknown option \"" + argument + "\"");
        }
    }
    // The test settings change who is served and when the daemon ends: never for the system daemon.
    if (usesTestSetting && !options.userMode)
        throw DaemonOptionsError(DaemonOptionsErrorCode::needsUserMode, "test settings are only accepted with --user");
    return options;
}

std::string DaemonOptions::usage() {
    return "usage: korvel-daemon [--user] [--stderr]\n"
           "  --user     run as the calling user, with the sockets in $XDG_RUNTIME_DIR/korvel\n"
           "  --stderr   also write the log to standard error\n";
}

}  // namespace korvel
