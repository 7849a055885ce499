#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace korvel {

/// Why a log export failed; the text names the step.
class LogArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// "Report a Problem": the product's log lines of the last 24 hours (at most 5000) written to "KorvelLogs.log"
/// in a folder "KorvelLogs", zipped as "KorvelLogs.zip" and copied to the destination the user chose. Everything
/// is built in a private temporary folder (mode 0700, random name) that is removed afterwards; every step's
/// result is checked, and the destination is replaced only by a complete archive. Blocking: call it off the GUI
/// thread.
struct LogArchive {
    /// The steps that touch the outside world; tests replace them.
    struct Tools {
        /// The log lines; throws on failure. Default: the journal for the three programs.
        std::function<std::vector<std::string>()> collectLines;
        /// Zips `folder` (keeping its name as the top entry) into `archive`; throws on failure. Default: libzip.
        std::function<void(const std::filesystem::path& folder, const std::filesystem::path& archive)> archive;
        /// Where the private work folder is made. Default: the system's temporary folder.
        std::filesystem::path temporaryRoot;
    };

    static constexpr const char* archiveName = "KorvelLogs.zip";
    static constexpr long long hours = 24;
    static constexpr long long maximumLines = 5000;

    /// The three sources: Korvel, KorvelMonitor and the daemon (release subsystems; the programs' file names).
    static std::vector<brenlow::AppLogger::LogSource> sources();
    static Tools defaultTools();
    /// Builds the archive and puts it at `destination`; throws LogArchiveError.
    static void exportTo(const std::filesystem::path& destination, const Tools& tools = defaultTools());
    /// The libzip archive step.
    static void zipFolder(const std::filesystem::path& folder, const std::filesystem::path& archive);
};

}  // namespace korvel
