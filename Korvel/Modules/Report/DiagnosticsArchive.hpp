#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BrenlowProduct/Feedback/FeedbackRecords.hpp"

namespace korvel {

using brenlow::FeedbackUploadAttachment;

/// The diagnostics archive of a bug report: read-only system tools run one after another, each by absolute path
/// without a shell under its own time limit, their outputs written to text files with a manifest and a summary,
/// zipped in a private temporary folder that is removed afterwards. Blocking: call it off the GUI thread.
class DiagnosticsArchiveBuilder {
public:
    struct DiagnosticCommand {
        std::string path;  // of the output file, inside the archive folder
        std::string executable;
        std::vector<std::string> arguments;
        double timeout = 20;  // seconds
    };

    struct CommandRecord {
        std::string path;
        std::string command;
        std::optional<std::int32_t> exitStatus;  // the exit code, or the signal that ended it; none: not started
        bool timedOut = false;
        double durationSeconds = 0;
        std::int64_t stdoutBytes = 0;
        std::int64_t stderrBytes = 0;
    };

    struct Options {
        std::optional<std::vector<DiagnosticCommand>> commands;  // none: this machine's table
        std::filesystem::path temporaryRoot;  // empty: the system's temporary folder
        std::uint64_t maximumArchiveBytes = 8'000'000;
        /// Where the drive names for the health summaries come from.
        std::filesystem::path blockDevices = "/sys/block";
    };

    static constexpr std::size_t streamLimit = 4'000'000;
    static constexpr const char* archiveFolderName = "KorvelDiagnostics";
    static constexpr const char* note =
        "Automatic Korvel bug-report diagnostics. Commands are limited to non-interactive system tools and should "
        "not request elevated privileges.";

    DiagnosticsArchiveBuilder();
    explicit DiagnosticsArchiveBuilder(Options options);

    /// The archive, or none when the zip is larger than the limit (a warning is logged). Throws
    /// std::runtime_error naming the step when a folder, file or the zip cannot be made.
    std::optional<FeedbackUploadAttachment> makeAttachment();

    /// The command table of this machine: fixed rows, plus a drive-health summary per whole disk of `blockDevices`.
    static std::vector<DiagnosticCommand> commands(const std::filesystem::path& blockDevices = "/sys/block");
    /// Runs one command and writes its output file under `folder`.
    static CommandRecord runCommand(const DiagnosticCommand& command, const std::filesystem::path& folder);
    /// The text kept of one stream: at most streamLimit bytes, invalid UTF-8 replaced, a note when cut.
    static std::string readOutput(const std::string& bytes);
    /// The summary of the records as pretty-printed JSON with sorted keys.
    static std::string summaryJSON(const std::vector<CommandRecord>& records);
    static std::string manifestJSON();

private:
    Options options_;
};

}  // namespace korvel
