#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include <QByteArray>
#include <QDateTime>

#include "Korvel/Modules/Report/SystemReportCollector.hpp"
#include "Korvel/Modules/Report/SystemReportPDFGenerator.hpp"
#include "Korvel/New/Coordinator/ShellScheduler.hpp"
#include "Platform/UI/Desktop/DesktopActions.hpp"

class QWidget;

namespace korvel {

/// The generator made no PDF ("Failed to generate PDF").
class SystemReportRenderError : public std::runtime_error {
public:
    SystemReportRenderError();
};

/// Exports the system report as a PDF: collected off the GUI thread, saved where the user chooses under a
/// ready-made name, announced in a notice (in an alert over the window where no notification server runs) and shown
/// in the file manager, or an alert when making the file fails. A file manager or viewer that cannot be opened is
/// said so in an alert that names where the report is.
/// The file is replaced all at once, so a failed export leaves an earlier file of that name as it was.
class SystemReportManager {
public:
    /// The user's answer to "Report Generated".
    enum class GeneratedAnswer { openReport, showInFileManager, done };

    /// What the export asks of the desktop; tests give their own.
    struct Environment {
        ShellScheduler scheduler;
        platform::DesktopActions desktop;
        /// The save dialog: the chosen path, or none when the user cancelled.
        std::function<std::optional<std::filesystem::path>(QWidget* window, const std::string& title,
                                                           const std::string& message, const std::string& fileName)>
            chooseDestination;
        /// A window-modal alert with one "OK" button, not waited on; `dismissed` (when given) runs once it closed.
        using Alert = std::function<void(QWidget* window, const std::string& title, const std::string& message,
                                         std::function<void()> dismissed)>;
        /// Something went wrong: the critical alert.
        Alert showErrorAlert;
        /// The same for news that is not a failure: the confirmation of an export where no notification server took
        /// the notice, and a saved report that the desktop cannot show.
        Alert showNoticeAlert;
        /// The "Report Generated" question with its three buttons, not waited on: `answered` runs once.
        std::function<void(QWidget* window, std::function<void(GeneratedAnswer)> answered)> askAfterGenerated;
        /// The machine's model identifier for the file name (the inventory store's); none before it loaded.
        std::function<std::optional<std::string>()> modelIdentifier;
        /// Where temporary reports go.
        std::filesystem::path temporaryFolder;

        static Environment program();
    };

    SystemReportManager(std::unique_ptr<SystemReportCollector> collector, Environment environment);
    /// The program's manager, made on first use.
    static SystemReportManager& shared();

    /// Collects and renders a report; none when rendering failed. Any thread.
    std::optional<QByteArray> generateReportData();
    /// Collects, renders and writes to `destination`; throws SystemReportRenderError or platform::AtomicFileError.
    void saveReport(const std::filesystem::path& destination);
    /// The menu command: collect, ask where, render, write, then the notice or the alert, one box at a time. GUI
    /// thread; returns at once, the work goes on in the scheduler's background. Refused while an export runs.
    void exportReport(QWidget* window);
    /// An export is collecting, asking where or writing.
    bool isExporting() const { return exporting_; }
    /// A report written into the temporary folder under the default name; throws like saveReport.
    std::filesystem::path generateTemporaryReport();
    /// The temporary report behind a small progress window, then the "Report Generated" alert (open the file,
    /// show it in the file manager, or done) or the "Export Failed" alert. GUI thread; returns at once.
    void generateReportWithProgress(QWidget* window = nullptr);

    /// "SystemReport_<model>_<yyyy-MM-dd_HHmmss>.pdf"; "," in the model becomes "-", and characters that cannot
    /// stand in a file name become "-" too. "Computer" without a model. A model too long for a file name is cut
    /// (at a character's boundary) so that the whole name keeps within `fileNameLimit` bytes.
    static constexpr std::size_t fileNameLimit = 255;
    static std::string defaultFileName(const std::optional<std::string>& modelIdentifier, const QDateTime& now);

    /// The message of the alerts when the desktop cannot show the report, naming the file (the texts are the
    /// text table's, titles and message alike).
    static std::string notShownMessage(const std::filesystem::path& file);
    std::string defaultFileName() const;

private:
    std::optional<QByteArray> render(const SystemReport& report);
    void write(const std::filesystem::path& destination, const SystemReport& report);
    std::filesystem::path writeTemporary(const std::string& fileName);

    std::unique_ptr<SystemReportCollector> collector_;
    SystemReportPDFGenerator generator_;
    std::mutex renderLock_;  // one generation at a time on the shared generator
    Environment environment_;
    bool exporting_ = false;  // GUI thread only
};

}  // namespace korvel
