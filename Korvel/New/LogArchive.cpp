/*
 * Exports recent log lines as a zip archive. exportTo drives the work: it collects the lines
 * through the given tools, writes them to one file in a private temporary folder, has that folder
 * archived, and only then puts the finished bytes at the destination. The collecting and archiving
 * steps and the temporary root come in as tools, with defaultTools supplying the real ones.
 * Failures in these steps are turned into LogArchiveError with a text naming the step, and the
 * temporary folder goes away on success and failure alike.
 */
#include "Korvel/New/LogArchive.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include <unistd.h>
#include <sys/stat.h>
#include <zip.h>

#include "BrenlowFoundation/LogExport/LogExport.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "Platform/Core/AtomicFile.hpp"

namespace korvel {

namespace fs = std::filesystem;

namespace {

/// A folder of our own under the temporary root, removed with everything in it when the export ends.
class PrivateFolder {
public:
    explicit PrivateFolder(const fs::path& root) {
        std::string pattern = (root / "korvel-logs-XXXXXX").string();
        // mkdtemp replaces the six X characters in the buffer itself, so `pattern` holds the real
        // path afterwards.
        if (!mkdtemp(pattern.data())) {  // 0700, a fresh name: nobody else can have made or linked it
            // Kept at once, because building the message below may change errno.
            const int reason = errno;
            throw LogArchiveError("Could not create a temporary folder in " + root.string() + ": " +
                                  std::strerror(reason));
        }
        path_ = pattern;
    }
    ~PrivateFolder() {
        // The error code overload does not throw on a failed removal, which matters because this
        // destructor also runs while an exception unwinds.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, while the other object may still be using
    // it.
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string zipError(zip_t* archive) { return archive ? zip_strerror(archive) : "unknown error"; }

}  // namespace

std::vector<brenlow::AppLogger::LogSource> LogArchive::sources() {
    return {
        {std::string(MonitorAppIdentity::mainAppReleaseIdentifier), "korvel"},
        {std::string(MonitorAppIdentity::monitorReleaseIdentifier), "korvel-monitor"},
        {std::string(MonitorAppIdentity::daemonReleaseMachService), "korvel-daemon"},
    };
}

LogArchive::Tools LogArchive::defaultTools() {
    Tools tools;
    tools.collectLines = [] {
        return brenlow::AppLogger::collectLogLinesForSources(sources(), hours, maximumLines, false).get();
    };
    tools.archive = zipFolder;
    std::error_code error;
    tools.temporaryRoot = fs::temp_directory_path(error);
    // On an error temp_directory_path gives an empty path, which would make the private folder
    // relative to the working directory.
    if (error) tools.temporaryRoot = "/tmp";
    return tools;
}

// Builds the archive in two stages: the walk only registers entries, and zip_close reads the files
// and writes the result. The folder's files must therefore stay in place until zip_close returns.
// ZIP_EXCL makes an archive already at `archivePath` an error instead of something to add to.
void LogArchive::zipFolder(const fs::path& folder, const fs::path& archivePath) {
    int code = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw LogArchiveError("Could not create the archive: " + text);
    }
    // Entries sit under the folder's own name, so unpacking gives one folder: exportTo's log
    // becomes KorvelLogs/KorvelLogs.log.
    const std::string top = folder.filename().string();
    // Every entry records the modes of a readable folder or file (0755, 0644), whatever our private copies had:
    // the archive is unpacked by someone else, on another machine.
    const auto addFolder = [&](const std::string& name) {
        const zip_int64_t index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
        // Unix modes live in the upper 16 bits of the attributes: S_IFDIR | 0755 is 0x41ED, stored
        // as 0x41ED0000.
        if (index < 0 || zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                          zip_uint32_t(S_IFDIR | 0755) << 16) < 0)
            throw LogArchiveError("Could not add " + name + " to the archive: " + zipError(archive));
    };
    try {
        addFolder(top);
        // The walk yields a folder before its contents, so its entry precedes those of the files
        // in it.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string name = top + '/' + fs::relative(entry.path(), folder).generic_string();
            if (entry.is_directory()) {
                addFolder(name);
                continue;
            }
            // Sockets, pipes and other special files are passed over without an error.
            if (!entry.is_regular_file()) continue;
            zip_source_t* source = zip_source_file(archive, entry.path().c_str(), 0, 0);
            if (!source) throw LogArchiveError("Could not read " + entry.path().string() + ": " + zipError(archive));
            const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                // The archive takes ownership of the source only when zip_file_add succeeds; after
                // a failure it must be freed here.
                zip_source_free(source);
                throw LogArchiveError("Could not add " + name + " to the archive: " + zipError(archive));
            }
            if (zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                 zip_uint32_t(S_IFREG | 0644) << 16) < 0)
                throw LogArchiveError("Could not add " + name + " to the archive: " + zipError(archive));
        }
    } catch (...) {
        // Releases the handle and the sources already added without writing anything; the
        // exception then goes on unchanged.
        zip_discard(archive);
        throw;
    }
    if (zip_close(archive) < 0) {  // the archive is written here; a failure leaves no file behind
        // A failed zip_close leaves the handle open, so its message must be copied before
        // zip_discard frees it.
        const std::string text = zipError(archive);
        zip_discard(archive);
        throw LogArchiveError("Could not write the archive: " + text);
    }
}

void LogArchive::exportTo(const fs::path& destination, const Tools& tools) {
    if (destination.empty()) throw LogArchiveError("No destination was chosen.");
    // Declared before the steps that can fail, so every exit from here on, by return or exception,
    // removes the folder.
    PrivateFolder work(tools.temporaryRoot);
    const fs::path folder = work.path() / "KorvelLogs";
    // The archive lies beside the folder being packed, not inside it, so it cannot become one of
    // its own entries.
    const fs::path archive = work.path() / archiveName;
    std::error_code error;
    // create_directory also returns false, with no error set, when the folder is already there;
    // the message tells the two cases apart.
    if (!fs::create_directory(folder, error))
        throw LogArchiveError("Could not create " + folder.string() + ": " +
                              (error ? error.message() : std::string("it exists already")));

    std::vector<std::string> lines;
    try {
        lines = tools.collectLines();
    } catch (const std::exception& failure) {
        throw LogArchiveError(std::string("Could not collect the log lines: ") + failure.what());
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Newlines go between lines only: "a" and "b" give "a\nb". With no lines the text is
        // empty, and an empty log file is still archived.
        if (i) text += '\n';
        text += lines[i];
    }
    try {
        platform::AtomicFile::write(folder / "KorvelLogs.log", text);
    } catch (const std::exception& failure) {
        throw LogArchiveError(std::string("Could not write the log file: ") + failure.what());
    }

    try {
        tools.archive(folder, archive);
    } catch (const LogArchiveError&) {
        // Already carries a full message, so it passes without the prefix that other exceptions
        // get below.
        throw;
    } catch (const std::exception& failure) {
        throw LogArchiveError(std::string("Could not make the archive: ") + failure.what());
    }
    // The archive step is replaceable, so its return alone does not prove that a file was made.
    // `error` is tested last because a failing file_size returns the largest value, not 0, and
    // would pass the size test.
    if (!fs::is_regular_file(archive, error) || fs::file_size(archive, error) == 0 || error)
        throw LogArchiveError("The archive was not made.");

    // Through the one atomic file: a temporary file of a fresh name made in the destination's folder (never
    // through a link found there), renamed over the destination, so that an existing file, or a link someone left
    // there, is replaced only by a whole archive and nothing the destination points to is written.
    std::ifstream in(archive, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in || in.bad()) throw LogArchiveError("Could not read the archive " + archive.string());
    try {
        // The destination is first touched here, so a failure in any earlier step leaves what was
        // there as it was.
        platform::AtomicFile::write(destination, bytes);
    } catch (const platform::AtomicFileError& failure) {
        throw LogArchiveError(std::string("Could not save the archive: ") + failure.what());
    }
}

}  // namespace korvel
