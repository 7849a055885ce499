/*
 * Collects system diagnostics into a zip and returns its bytes as an attachment for a feedback
 * upload. makeAttachment() drives the work in a temporary folder: it writes the manifest, runs the
 * command table one by one with a text file for each, writes a summary of the runs, then packs and
 * reads back the result. A command that fails or cannot start is recorded and the next one runs,
 * whereas an error in writing or packing files throws and ends the build. The call blocks for as
 * long as the commands take.
 */
#include "Korvel/Modules/Report/DiagnosticsArchive.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <QDateTime>
#include <QString>
#include <QSysInfo>
#include <QTimeZone>

#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/New/LogArchive.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "Platform/Core/AtomicFile.hpp"
#include "Platform/Core/ProcessRunner.hpp"

namespace korvel {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

/// A folder of our own (mode 0700, a fresh name), removed with everything in it at the end of the build.
class PrivateFolder {
public:
    explicit PrivateFolder(const fs::path& root) {
        // mkdtemp writes the final name over the six X's in place, so it needs a modifiable
        // string, and the root must already exist. If it fails, the constructor throws and the
        // destructor does not run, which is right as there is no folder to remove.
        std::string pattern = (root / "KorvelFeedbackDiagnostics-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("Could not create a temporary folder in " + root.string() + ": " +
                                     std::strerror(errno));
        path_ = pattern;
    }
    ~PrivateFolder() {
        // The error code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the process.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would share the path, and the first of the two to go would delete the folder under
    // the other.
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// For reading only: the parts are joined by spaces without quoting, as in "/usr/bin/uname -a". The
// process itself gets its arguments as a separate list.
std::string commandLine(const DiagnosticsArchiveBuilder::DiagnosticCommand& command) {
    std::string line = command.executable;
    for (const auto& argument : command.arguments) line += " " + argument;
    return line;
}

// Uses the steady clock, so setting the system time during a run does not distort the duration.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void writeFile(const fs::path& file, const std::string& text) {
    std::error_code error;
    // Makes subfolders such as "system" or "storage" when their first file is written; a folder
    // that already exists is no error.
    fs::create_directories(file.parent_path(), error);
    if (error) throw std::runtime_error("Could not create " + file.parent_path().string() + ": " + error.message());
    platform::AtomicFile::write(file, text);
}

/// Whole disks worth a health summary: the kernel's names of real drives only (no loop, RAM or mapper devices),
/// and only plain names, since each becomes a device path argument.
std::vector<std::string> wholeDisks(const fs::path& blockDevices) {
    // The whole name must match: "sda" and "nvme0n1" pass, while the partitions "sda1" and
    // "nvme0n1p1" and devices such as "loop0" or "dm-0" do not.
    static const std::regex plain("^(sd[a-z]+|hd[a-z]+|vd[a-z]+|nvme[0-9]+n[0-9]+|mmcblk[0-9]+)$");
    std::vector<std::string> names;
    std::error_code error;
    // If the folder cannot be opened, the iterator starts at its end, so the list is empty and the
    // table simply has no drive rows.
    for (const auto& entry : fs::directory_iterator(blockDevices, error)) {
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, plain)) names.push_back(name);
    }
    // Directory order is unspecified; sorting gives the drive rows a stable order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string osVersion() {
    return (QSysInfo::prettyProductName() + " (" + QSysInfo::kernelType() + " " + QSysInfo::kernelVersion() + ")")
        .toStdString();
}

}  // namespace

DiagnosticsArchiveBuilder::DiagnosticsArchiveBuilder() : DiagnosticsArchiveBuilder(Options{}) {}

DiagnosticsArchiveBuilder::DiagnosticsArchiveBuilder(Options options) : options_(std::move(options)) {}

std::vector<DiagnosticsArchiveBuilder::DiagnosticCommand> DiagnosticsArchiveBuilder::commands(
    const fs::path& blockDevices) {
    // The units our daemon runs under: this build's, and the release and debug ones, each once.
    std::vector<std::string> units{MonitorAppIdentity::daemonMachServiceName() + ".service",
                                   std::string(MonitorAppIdentity::daemonReleaseMachService) + ".service",
                                   std::string(MonitorAppIdentity::daemonDebugMachService) + ".service"};
    // std::unique drops only equal neighbours, so the sort must come first.
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    std::vector<std::string> status{"status", "--no-pager", "--full"};
    status.insert(status.end(), units.begin(), units.end());
    // Each row holds the output path inside the archive, the executable by its full path, the
    // arguments and a time limit in seconds. Output paths must differ, or a later command would
    // replace the file of an earlier one. In the journal row the "+" means "or": without it an
    // entry would have to match both fields.
    std::vector<DiagnosticCommand> table{
        {"system/uname.txt", "/usr/bin/uname", {"-a"}, 20},
        {"system/os-release.txt", "/usr/bin/cat", {"/etc/os-release"}, 20},
        {"system/lscpu.txt", "/usr/bin/lscpu", {}, 20},
        {"system/free.txt", "/usr/bin/free", {"-h"}, 20},
        {"storage/lsblk.txt", "/usr/bin/lsblk", {"-o", "NAME,TYPE,SIZE,FSTYPE,MOUNTPOINTS,MODEL,ROTA,TRAN"}, 20},
        {"storage/df.txt", "/usr/bin/df", {"-h", "-T"}, 20},
        {"storage/mounts.txt", "/usr/bin/findmnt", {"--list", "--output", "TARGET,SOURCE,FSTYPE,OPTIONS"}, 20},
        {"graphics/lspci.txt", "/usr/bin/lspci", {"-nnk"}, 30},
        {"system/lsusb.txt", "/usr/bin/lsusb", {}, 20},
        {"sensors/sensors.txt", "/usr/bin/sensors", {}, 20},
        {"services/systemctl-status.txt", "/usr/bin/systemctl", status, 20},
        {"services/journal-daemon.txt", "/usr/bin/journalctl",
         {"--no-pager", "--output=short-iso", "--lines=2000", "--since=-24h",
          "KORVEL_SUBSYSTEM=" + MonitorAppIdentity::daemonMachServiceName(), "+", "SYSLOG_IDENTIFIER=korvel-daemon"},
         30},
    };
    // Drive health needs the drives' devices: without the rights the tool says so, and that is what is kept.
    for (const auto& disk : wholeDisks(blockDevices))
        table.push_back({"storage/smartctl-" + disk + ".txt", "/usr/sbin/smartctl", {"-H", "-i", "/dev/" + disk}, 30});
    return table;
}

std::string DiagnosticsArchiveBuilder::readOutput(const std::string& bytes) {
    // The limit counts bytes, not characters, and is applied before decoding.
    const std::string kept = bytes.substr(0, streamLimit);
    // QString replaces every invalid sequence (also a character cut at the limit) with U+FFFD.
    std::string text = QString::fromUtf8(kept.data(), static_cast<qsizetype>(kept.size())).toStdString();
    // Compares the raw sizes, because the decoded text can be longer than its input: a single
    // invalid byte becomes U+FFFD, which takes three bytes in UTF-8. Output of exactly streamLimit
    // bytes gets no note.
    if (kept.size() < bytes.size())
        text += "\n\n[Output truncated at " + std::to_string(streamLimit) + " bytes; original size " +
                std::to_string(bytes.size()) + " bytes.]";
    return text;
}

DiagnosticsArchiveBuilder::CommandRecord DiagnosticsArchiveBuilder::runCommand(const DiagnosticCommand& command,
                                                                               const fs::path& folder) {
    const fs::path output = folder / command.path;
    CommandRecord record;
    record.path = command.path;
    record.command = commandLine(command);

    platform::ProcessRequest request;
    request.executable = command.executable;
    request.arguments = command.arguments;
    // A negative, infinite or NaN timeout becomes 0. This has to happen before the cast, as
    // converting such a value to an integer is undefined; 20 s becomes 20000 ms.
    const double limit = std::isfinite(command.timeout) ? std::max(0.0, command.timeout) : 0.0;
    request.timeLimit = std::chrono::milliseconds(static_cast<std::int64_t>(limit * 1000));
    request.killGrace = std::chrono::milliseconds(500);

    const auto start = Clock::now();
    platform::ProcessResult result;
    try {
        result = platform::ProcessRunner::run(request);
    } catch (const std::exception& error) {
        // The file is still written, so the archive shows why there is no output. exitStatus stays
        // unset in the record, which sets a command that never started apart from one that ran and
        // failed.
        writeFile(output, "$ " + record.command + "\nUnable to launch command: " + error.what());
        record.durationSeconds = secondsSince(start);
        return record;
    }
    // The exit code if there is one, else the signal number, else -1. A 9 can thus be an exit code
    // or a signal; the extra terminationSignal line in the text file tells which.
    const int status = result.status.exitCode ? *result.status.exitCode : result.status.terminationSignal.value_or(-1);
    record.exitStatus = status;
    record.timedOut = result.timedOut;
    // The sizes of the captured output before readOutput() cuts it, so they can exceed what the
    // file holds.
    record.stdoutBytes = static_cast<std::int64_t>(result.standardOutput.size());
    record.stderrBytes = static_cast<std::int64_t>(result.standardError.size());
    std::string text = "$ " + record.command + "\nexitStatus: " + std::to_string(status) +
                       "\ntimedOut: " + (result.timedOut ? "true" : "false") + "\ndurationSeconds: " +
                       QString::asprintf("%.2f", secondsSince(start)).toStdString();
    if (result.status.terminationSignal) text += "\nterminationSignal: " + std::to_string(*result.status.terminationSignal);
    text += "\n\n--- stdout ---\n" + readOutput(result.standardOutput) + "\n\n--- stderr ---\n" +
            readOutput(result.standardError);
    writeFile(output, text);
    // Measured again after the file is written, so the summary's duration is slightly longer than
    // the one in the text file.
    record.durationSeconds = secondsSince(start);
    return record;
}

std::string DiagnosticsArchiveBuilder::summaryJSON(const std::vector<CommandRecord>& records) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& record : records) {
        nlohmann::json entry{{"path", record.path},
                             {"command", record.command},
                             {"timedOut", record.timedOut},
                             {"durationSeconds", record.durationSeconds},
                             {"stdoutBytes", record.stdoutBytes},
                             {"stderrBytes", record.stderrBytes}};
        // For a command that never started the key is left out, not written as null.
        if (record.exitStatus) entry["exitStatus"] = *record.exitStatus;
        list.push_back(std::move(entry));
    }
    // dump() throws on text that is not valid UTF-8. Raw command output stays out of this JSON;
    // only its byte counts go in.
    return list.dump(2) + "\n";  // nlohmann's objects keep their keys sorted
}

std::string DiagnosticsArchiveBuilder::manifestJSON() {
    const auto& bundle = brenlow::Bundle::main();
    // Bundle values that are missing become empty strings, so the manifest has the same keys every
    // time. generatedAt is in UTC, while the time in the zip's name is local.
    nlohmann::json manifest{
        {"generatedAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()},
        {"appBundleIdentifier", bundle.bundleIdentifier().value_or("")},
        {"appVersion", bundle.textValue("CFBundleShortVersionString").value_or("")},
        {"appBuild", bundle.textValue("CFBundleVersion").value_or("")},
        {"osVersion", osVersion()},
        {"model", QSysInfo::machineHostName().toStdString()},
        {"note", note},
    };
    return manifest.dump(2) + "\n";
}

std::optional<FeedbackUploadAttachment> DiagnosticsArchiveBuilder::makeAttachment() {
    const std::string timestamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
    fs::path root = options_.temporaryRoot;
    // An empty option means the system's temporary folder, or /tmp if that lookup fails.
    if (root.empty()) {
        std::error_code error;
        root = fs::temp_directory_path(error);
        if (error) root = "/tmp";
    }
    // Lives until the function ends, so the folder goes away on every path out: success, an
    // archive that is too large, or an exception.
    PrivateFolder work(root);
    const fs::path folder = work.path() / archiveFolderName;
    // The zip lies beside the packed folder, not inside it, so it cannot end up in itself.
    const fs::path zip = work.path() / ("korvel-diagnostics-" + timestamp + ".zip");
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw std::runtime_error("Could not create " + folder.string() + ": " + error.message());

    writeFile(folder / "manifest.json", manifestJSON());
    std::vector<CommandRecord> records;
    // A table given in the options replaces the built-in one entirely, even when it is empty, and
    // the block devices are then not looked at.
    const auto table = options_.commands ? *options_.commands : commands(options_.blockDevices);
    for (const auto& command : table) records.push_back(runCommand(command, folder));
    // Must follow the last command and precede the packing, or the archive would lack records or
    // the summary itself.
    writeFile(folder / "command-summary.json", summaryJSON(records));
    LogArchive::zipFolder(folder, zip);

    const auto size = fs::file_size(zip, error);
    if (error) throw std::runtime_error("Could not read the size of " + zip.string() + ": " + error.message());
    // Tested before the file is read into memory. An archive of exactly the maximum size still
    // passes; a larger one is logged and gives none, which is not an error.
    if (size > options_.maximumArchiveBytes) {
        brenlow::AppLogger::warning("Skipping feedback diagnostics archive because it is too large: " +
                                    std::to_string(size) + " bytes");
        return std::nullopt;
    }
    std::ifstream in(zip, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A zip that could not be opened leaves the stream failed without end of file, and that is
    // reported here.
    if (!in.good() && !in.eof()) throw std::runtime_error("Could not read " + zip.string());
    // The attachment carries its own copy of the bytes and only the bare file name, so it stays
    // valid after the working folder is deleted on return.
    return FeedbackUploadAttachment{zip.filename().string(), "application/zip", bytes.str()};
}

}  // namespace korvel
