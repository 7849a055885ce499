/*
 * Follows a report from collecting to the saved PDF and to what the user is told about it. The
 * recorder builds an environment in which scheduled work runs at once on the calling thread, and
 * the dialog, boxes and desktop calls become entries in its lists. One call to the manager thus
 * runs to its end, and the test then reads the lists and the files written. Tests about timing, or
 * about the program's own boxes, replace single functions of that environment first. The
 * environment points back at the recorder, which must therefore outlive the manager.
 */
#include <csignal>
#include <fstream>
#include <sys/resource.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QPalette>
#include <gtest/gtest.h>

#include "BrenlowProduct/FeedbackUI/FeedbackSpinner.hpp"
#include "Korvel/Modules/Report/SystemReportManager.hpp"
#include "Korvel/Modules/Report/SystemReportProgressWindow.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "Korvel/Tests/ReportTests/ReportFixtures.hpp"
#include "Platform/Core/AtomicFile.hpp"
#include "Platform/TestSupport/MessageBoxes.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

using namespace reportfixtures;

/// The progress windows on screen.
std::vector<SystemReportProgressWindow*> progressWindows() {
    // Hidden windows are left out, because one that was closed can exist for a while until its
    // deletion is carried out.
    std::vector<SystemReportProgressWindow*> found;
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<SystemReportProgressWindow*>(widget); window && window->isVisible())
            found.push_back(window);
    return found;
}

// Builds a new laptop fixture for each source asked for, so one manager can make several reports
// from the same data.
class LaptopCollector : public SystemReportCollector {
public:
    /// Runs while the report is being collected.
    std::function<void()> whileCollecting;

    std::optional<StatsUpdateBatch> fetchStatisticsBatch(double, std::stop_token) override {
        // Runs on whatever thread the scheduler picks. With the recorder's scheduler that is the
        // test's own thread, so the hook may look at widgets.
        if (whileCollecting) whileCollecting();
        return Laptop().batch;
    }
    SystemInventorySnapshot fetchSystemInventory(std::stop_token) override { return Laptop().inventory; }
    HardwareCatalogSnapshot fetchHardwareCatalog(std::stop_token) override { return Laptop().catalog; }
};

/// What the export showed, with the scheduler run by hand: background work and its continuation run at once.
struct Recorder {
    // Absent means that the user cancelled the dialog. It is read when the dialog is asked for, so
    // a test can change it between two exports of one manager.
    std::optional<std::filesystem::path> destination;
    std::vector<std::string> dialogs, notices, alerts, noticeAlerts, revealed, opened;
    int generatedAlerts = 0;
    bool notificationServer = true, fileManager = true, viewer = true;
    SystemReportManager::GeneratedAnswer answer = SystemReportManager::GeneratedAnswer::done;
    std::optional<std::string> model = "Lumen 14,3";
    std::filesystem::path temporary;

    SystemReportManager::Environment environment() {
        SystemReportManager::Environment environment;
        environment.scheduler.background = [](std::function<void()> work, std::function<void()> done) {
            // Nothing is caught here, so the work has to keep its failures to itself and hand them
            // to its continuation; an exception out of it would skip done.
            work();
            done();
        };
        environment.scheduler.post = [](std::function<void()> work) { work(); };
        environment.scheduler.after = [](double, std::function<void()> work) { work(); };
        environment.desktop.notify = [this](const std::string& title, const std::string& message,
                                            platform::DesktopActions::Answered answered) {
            if (notificationServer) notices.push_back(title + " | " + message);
            // Answers before notify has returned, so the manager must cope with its callback being
            // run from inside its own call.
            answered(notificationServer);
        };
        environment.desktop.reveal = [this](const std::filesystem::path& file,
                                            platform::DesktopActions::Answered answered) {
            if (fileManager) revealed.push_back(file);
            answered(fileManager);
        };
        environment.desktop.open = [this](const std::filesystem::path& file) {
            if (viewer) opened.push_back(file);
            return viewer;
        };
        // A box closes at once: whatever was to follow it comes next.
        environment.showNoticeAlert = [this](QWidget*, const std::string& title, const std::string& message,
                                             std::function<void()> dismissed) {
            noticeAlerts.push_back(title + " | " + message);
            // The follow-up may be empty, and calling an empty std::function would throw.
            if (dismissed) dismissed();
        };
        environment.askAfterGenerated = [this](QWidget*, std::function<void(SystemReportManager::GeneratedAnswer)> answered) {
            ++generatedAlerts;
            answered(answer);
        };
        environment.chooseDestination = [this](QWidget*, const std::string& title, const std::string& message,
                                               const std::string& fileName) {
            dialogs.push_back(title + " | " + message + " | " + fileName);
            return destination;
        };
        environment.showErrorAlert = [this](QWidget*, const std::string& title, const std::string& message,
                                            std::function<void()> dismissed) {
            alerts.push_back(title + " | " + message);
            if (dismissed) dismissed();
        };
        environment.modelIdentifier = [this] { return model; };
        // Copied at this moment, unlike the members read through the captured pointer, so a test
        // has to set the folder before it makes the manager.
        environment.temporaryFolder = temporary;
        return environment;
    }
};

class SystemReportExport : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so both
        // must be static and not plain locals of this function.
        static int argc = 1;
        static char name[] = "ReportTests";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object in a process, and another suite may have made it
        // already.
        if (!qGuiApp) {
            // Must come before the application is built, since that is when Qt picks its platform
            // plugin. The offscreen one needs no display.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            // Kept to the end, as in the other GUI tests. A static application is destroyed among the statics at
            // exit, after Qt's own font storage, and takes the text engines' FreeType data with it unfreed.
            new QApplication(argc, argv);
        }
    }
    void SetUp() override { recorder.temporary = folder.path(); }
    SystemReportManager manager(std::function<void()> whileCollecting = {}) {
        auto collector = std::make_unique<LaptopCollector>();
        collector->whileCollecting = std::move(whileCollecting);
        // Returned straight from the constructor, so the caller's variable is the object itself
        // and the manager need not be copied or moved.
        return SystemReportManager(std::move(collector), recorder.environment());
    }

    testsupport::TemporaryFolder folder{"report-export"};
    Recorder recorder;
};

TEST(SystemReportFileName, ModelAndMoment) {
    const QDateTime moment(QDate(2025, 1, 31), QTime(14, 25, 30));
    EXPECT_EQ(SystemReportManager::defaultFileName("Lumen14,3", moment), "SystemReport_Lumen14-3_2025-01-31_142530.pdf");
    EXPECT_EQ(SystemReportManager::defaultFileName(std::nullopt, moment), "SystemReport_Computer_2025-01-31_142530.pdf");
    EXPECT_EQ(SystemReportManager::defaultFileName("", moment), "SystemReport_Computer_2025-01-31_142530.pdf");
    // A model name from the firmware cannot reach another folder or hide the file.
    EXPECT_EQ(SystemReportManager::defaultFileName("../../etc/x\n", moment),
              "SystemReport_-.-..-etc-x-_2025-01-31_142530.pdf");
}

// A model name longer than a file name may be is cut, at a character's start, so that the whole name keeps to
// 255 bytes and still ends in the moment and ".pdf".
TEST(SystemReportFileName, KeepsTo255BytesCutBetweenCharacters) {
    const QDateTime moment(QDate(2025, 1, 31), QTime(14, 25, 30));
    const std::string ending = "_2025-01-31_142530.pdf";
    struct Case {
        const char* name;
        std::string model;
    };
    std::string multibyte;
    for (int i = 0; i < 150; ++i) multibyte += "\u00e9";  // two bytes each
    std::string fourByte;
    for (int i = 0; i < 70; ++i) fourByte += "\U0001F4BB";
    // The fixed parts take 13 bytes in front and 22 behind, which leaves 220 of the 255 for the
    // model. The first two cases fill that exactly, with 220 and 110 characters. The leading "x"
    // puts the four-byte characters out of step: 1 + 54 x 4 is 217, and a 55th would need 221.
    for (const auto& c : {Case{"ASCII", std::string(300, 'M')}, Case{"two-byte", multibyte},
                          Case{"four-byte", "x" + fourByte}}) {
        SCOPED_TRACE(c.name);
        const std::string name = SystemReportManager::defaultFileName(c.model, moment);
        EXPECT_LE(name.size(), 255u);
        // 217 bytes of model and 35 of fixed parts make 252, the shortest result that the three
        // cases allow.
        EXPECT_GE(name.size(), 252u) << "cut shorter than needed";
        EXPECT_EQ(name.rfind("SystemReport_", 0), 0u);
        EXPECT_TRUE(name.ends_with(ending)) << name;
        // Half a character is invalid UTF-8, which the decoder replaces with this mark, so
        // counting the marks finds a bad cut.
        EXPECT_EQ(QString::fromUtf8(name.data(), qsizetype(name.size())).count(QChar::ReplacementCharacter), 0)
            << "a character was cut in two";
    }
    // The fixed parts are 35 bytes, so this model has 220, the longest that is kept whole.
    const std::string fits(255 - std::string("SystemReport__2025-01-31_142530.pdf").size(), 'M');
    EXPECT_EQ(SystemReportManager::defaultFileName(fits, moment), "SystemReport_" + fits + ending);
}

TEST_F(SystemReportExport, SavesThePDFAndAnnouncesIt) {
    recorder.destination = folder.path() / "report.pdf";
    auto exporter = manager();
    exporter.exportReport(nullptr);
    ASSERT_EQ(recorder.dialogs.size(), 1u);
    // rfind from position 0 looks at the start and nowhere else. The rest of the name holds the
    // present moment, so it can't be compared.
    EXPECT_EQ(recorder.dialogs[0].rfind("Save System Report | Choose where to save the system diagnostic report | "
                                        "SystemReport_Lumen 14-3_", 0),
              0u)
        << recorder.dialogs[0];
    EXPECT_TRUE(recorder.alerts.empty());
    EXPECT_EQ(recorder.notices, std::vector<std::string>{"Report Exported | System report saved successfully to report.pdf"});
    EXPECT_EQ(recorder.revealed, std::vector<std::string>{(folder.path() / "report.pdf").string()});
    EXPECT_EQ(testsupport::readFile(folder.path() / "report.pdf").rfind("%PDF-", 0), 0u);
}

// Without a notification server the window confirms the export; a file manager or viewer that cannot be opened
// is said so, with where the report is.
TEST_F(SystemReportExport, WhatTheDesktopCannotShowTheWindowSays) {
    recorder.destination = folder.path() / "report.pdf";
    recorder.notificationServer = false;
    recorder.fileManager = false;
    auto exporter = manager();
    exporter.exportReport(nullptr);
    // The report was saved: that the desktop cannot show it is news, not a failure, and comes after the first box.
    EXPECT_EQ(recorder.noticeAlerts,
              (std::vector<std::string>{"Report Exported | System report saved successfully to report.pdf",
                                        "Unable to Show the Report | The desktop has no program that can show it. "
                                        "The report is saved as " +
                                            (folder.path() / "report.pdf").string() + "."}));
    EXPECT_TRUE(recorder.alerts.empty());

    using Answer = SystemReportManager::GeneratedAnswer;
    for (const auto& [answer, title] : {std::pair{Answer::openReport, "Unable to Open the Report"},
                                        std::pair{Answer::showInFileManager, "Unable to Show the Report"}}) {
        recorder.noticeAlerts.clear();
        // The environment reads the recorder at each call, so these changes reach the manager that
        // already exists.
        recorder.answer = answer;
        recorder.viewer = false;
        exporter.generateReportWithProgress(nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(recorder.alerts.empty()) << title;
        // The question box takes the place of the confirmation here, so one notice is left, about
        // what could not be done.
        ASSERT_EQ(recorder.noticeAlerts.size(), 1u) << title;
        EXPECT_EQ(recorder.noticeAlerts[0].rfind(std::string(title) + " | The desktop has no program that can show it.", 0), 0u)
            << recorder.noticeAlerts[0];
    }
}

// The desktop answers after the export returned (its services may first have to be started): the window waits for
// neither, and says what could not be done only once both answered, whichever came first.
TEST_F(SystemReportExport, TheWindowSpeaksOnceTheDesktopAnswered) {
    for (const bool noticeFirst : {true, false}) {
        SCOPED_TRACE(noticeFirst ? "notice answered first" : "file manager answered first");
        recorder.noticeAlerts.clear();
        recorder.destination = folder.path() / "report.pdf";
        // Keeping the callbacks without calling them makes the test the desktop: it decides when
        // the answers come and in what order.
        platform::DesktopActions::Answered noticeAnswer, revealAnswer;
        auto environment = recorder.environment();
        environment.desktop.notify = [&](const std::string&, const std::string&,
                                         platform::DesktopActions::Answered answered) { noticeAnswer = answered; };
        environment.desktop.reveal = [&](const std::filesystem::path&, platform::DesktopActions::Answered answered) {
            revealAnswer = answered;
        };
        SystemReportManager exporter(std::make_unique<LaptopCollector>(), std::move(environment));
        exporter.exportReport(nullptr);
        ASSERT_TRUE(noticeAnswer && revealAnswer) << "both asked at once";
        // The export counts as over once the desktop has been asked, so a slow desktop doesn't
        // hold up the next one.
        EXPECT_FALSE(exporter.isExporting());
        EXPECT_TRUE(recorder.noticeAlerts.empty());

        (noticeFirst ? noticeAnswer : revealAnswer)(false);
        EXPECT_TRUE(recorder.noticeAlerts.empty()) << "spoke before the desktop had answered";
        (noticeFirst ? revealAnswer : noticeAnswer)(false);
        // The order is the same in both rounds: the confirmation, then what couldn't be shown, no
        // matter which answer came first.
        EXPECT_EQ(recorder.noticeAlerts,
                  (std::vector<std::string>{"Report Exported | System report saved successfully to report.pdf",
                                            "Unable to Show the Report | The desktop has no program that can show it. "
                                            "The report is saved as " +
                                                (folder.path() / "report.pdf").string() + "."}));
    }
    // Shown later in the file manager: the window says nothing.
    recorder.noticeAlerts.clear();
    platform::DesktopActions::Answered revealAnswer;
    auto environment = recorder.environment();
    // The recorder answers the notice at once, with success, so the reveal is the one answer
    // outstanding.
    environment.desktop.reveal = [&](const std::filesystem::path&, platform::DesktopActions::Answered answered) {
        revealAnswer = answered;
    };
    SystemReportManager exporter(std::make_unique<LaptopCollector>(), std::move(environment));
    exporter.exportReport(nullptr);
    ASSERT_TRUE(revealAnswer);
    revealAnswer(true);
    EXPECT_TRUE(recorder.noticeAlerts.empty());
}

// The program's own boxes, with neither a notification server nor a file manager: the confirmation first, then
// what the desktop could not do, never both at once; each box answers the keys.
TEST_F(SystemReportExport, TheBoxesAfterAnExportComeOneAtATimeAndAnswerTheKeys) {
    // The two alert functions are all that is taken from the program's environment; dialog,
    // desktop and scheduler stay the recorder's.
    const auto program = SystemReportManager::Environment::program();
    QWidget window;
    window.resize(500, 400);
    window.show();
    // The boxes are children of the window. One that was answered may still await its deletion, so
    // just the visible ones count.
    const auto shownBoxes = [&] {
        std::vector<QMessageBox*> boxes;
        for (auto* box : window.findChildren<QMessageBox*>())
            if (box->isVisible()) boxes.push_back(box);
        return boxes;
    };
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        const bool dark = key == Qt::Key_Escape;  // one round in each appearance
        QApplication::setPalette(platform::applicationPalette(dark));
        recorder.destination = folder.path() / "report.pdf";
        recorder.notificationServer = false;
        recorder.fileManager = false;
        auto environment = recorder.environment();
        environment.showErrorAlert = program.showErrorAlert;
        environment.showNoticeAlert = program.showNoticeAlert;
        SystemReportManager exporter(std::make_unique<LaptopCollector>(), std::move(environment));
        exporter.exportReport(&window);
        for (const auto& [title, icon] : {std::pair{"Report Exported", QMessageBox::Information},
                                          std::pair{"Unable to Show the Report", QMessageBox::Information}}) {
            // The second box may not be on screen until the first has been answered, hence exactly
            // one in each round.
            const auto boxes = shownBoxes();
            ASSERT_EQ(boxes.size(), 1u) << "expected " << title << " alone";
            EXPECT_EQ(boxes[0]->text(), title);
            EXPECT_EQ(boxes[0]->icon(), icon) << title;
            // KORVEL_REPORT_PDF_OUT=<folder> keeps the boxes' pictures there too, to be looked at.
            if (const char* out = std::getenv("KORVEL_REPORT_PDF_OUT"); out && (key == Qt::Key_Return || dark))
                boxes[0]->grab().save(QString("%1/%2-%3.png").arg(out, QString(title).replace(' ', '-').toLower(),
                                                                   dark ? "dark" : "light"));
            // Keys go to the widget that has the focus. Where none in the box has it, the box
            // itself takes the key.
            QWidget* focus = boxes[0]->focusWidget() ? boxes[0]->focusWidget() : boxes[0];
            QTest::keyClick(focus, key);
            // Carries out pending deleteLater calls, which would otherwise wait for an event loop,
            // so that the answered box is gone before the next is looked for.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(shownBoxes().empty());
    }
    // The palette belongs to the application, which the tests share, so it is set back to light
    // for the next one.
    QApplication::setPalette(platform::applicationPalette(false));
}

// A second export asked for while one runs (the menu item or its keys pressed again) is refused; once the first
// is done the next one runs.
TEST_F(SystemReportExport, ASecondExportWhileOneRunsIsRefused) {
    // Holds the background work until the test lets it run, which keeps an export in progress for
    // as long as needed.
    std::vector<std::function<void()>> pending;
    recorder.destination = folder.path() / "report.pdf";
    auto environment = recorder.environment();
    environment.scheduler.background = [&pending](std::function<void()> work, std::function<void()> done) {
        pending.push_back([work = std::move(work), done = std::move(done)] {
            work();
            done();
        });
    };
    SystemReportManager exporter(std::make_unique<LaptopCollector>(), std::move(environment));
    const auto runPending = [&] {
        while (!pending.empty()) {
            // Taken out of the list before it runs, because a step may add another, and the
            // growing vector would then move the function while it is being executed.
            auto next = std::move(pending.front());
            pending.erase(pending.begin());
            next();
        }
    };
    exporter.exportReport(nullptr);
    EXPECT_TRUE(exporter.isExporting());
    // One dialog and one notice are expected below, both from the first export, so this call must
    // open neither.
    exporter.exportReport(nullptr);
    runPending();
    EXPECT_EQ(recorder.dialogs.size(), 1u);
    EXPECT_EQ(recorder.notices.size(), 1u);
    EXPECT_FALSE(exporter.isExporting());
    // Cancelled or done, the export ends: the next one asks again.
    recorder.destination.reset();
    exporter.exportReport(nullptr);
    runPending();
    EXPECT_FALSE(exporter.isExporting());
    exporter.exportReport(nullptr);
    runPending();
    // One from the export that was saved and one from each of the two cancelled ones. The last
    // proves that a cancelled export also clears the way for the next.
    EXPECT_EQ(recorder.dialogs.size(), 3u);
}

TEST_F(SystemReportExport, CancelledDialogWritesAndShowsNothing) {
    // The destination was left unset, which the recorder's dialog gives back as a cancel.
    auto exporter = manager();
    exporter.exportReport(nullptr);
    EXPECT_EQ(recorder.dialogs.size(), 1u);
    EXPECT_TRUE(recorder.notices.empty());
    EXPECT_TRUE(recorder.alerts.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(SystemReportExport, UnwritableFolderEndsInTheAlert) {
    // The parent folder does not exist and isn't created for the user, so the write fails.
    recorder.destination = folder.path() / "missing" / "report.pdf";
    auto exporter = manager();
    exporter.exportReport(nullptr);
    ASSERT_EQ(recorder.alerts.size(), 1u);
    EXPECT_EQ(recorder.alerts[0].rfind("Export Failed | Failed to save system report: ", 0), 0u) << recorder.alerts[0];
    EXPECT_GT(recorder.alerts[0].size(), std::string("Export Failed | Failed to save system report: ").size());
    EXPECT_TRUE(recorder.notices.empty());
}

TEST_F(SystemReportExport, FailedWriteKeepsTheEarlierFile) {
    // The new report cannot be written whole (a file size limit stops it half-way): the old file stays intact.
    const auto destination = folder.path() / "report.pdf";
    const std::string earlier(4096, 'o');
    testsupport::writeFile(destination, earlier);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the program can report, so this has to come before the
    // limit is lowered.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The earlier file's 4096 bytes fit below this and the new report doesn't. Just the soft limit
    // is lowered, so it can be raised again without special rights.
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto exporter = manager();
    // saveReport lets the error out; turning it into an alert is left to exportReport.
    EXPECT_THROW(exporter.saveReport(destination), platform::AtomicFileError);
    // Limit and signal handling hold for the whole process, so both are put back before the checks
    // and the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(testsupport::readFile(destination), earlier);
    // One entry, the earlier file, means that what was written of the new report has been removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "a temporary file was left";
}

TEST_F(SystemReportExport, TemporaryReportUsesTheDefaultName) {
    auto exporter = manager();
    const auto written = exporter.generateTemporaryReport();
    EXPECT_EQ(written.parent_path(), folder.path());
    EXPECT_EQ(written.filename().string().rfind("SystemReport_Lumen 14-3_", 0), 0u);
    EXPECT_EQ(testsupport::readFile(written).rfind("%PDF-", 0), 0u);
    EXPECT_TRUE(exporter.generateReportData());
}

TEST_F(SystemReportExport, ProgressWindowShowsWhileCollectingThenTheAnswerIsCarriedOut) {
    using Answer = SystemReportManager::GeneratedAnswer;
    struct Case {
        Answer answer;
        std::size_t opened, revealed;
    };
    for (const auto& c : {Case{Answer::openReport, 1, 0}, Case{Answer::showInFileManager, 0, 1}, Case{Answer::done, 0, 0}}) {
        // The report's name carries the second it was made in: an earlier case's report must not be counted.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) std::filesystem::remove_all(entry.path());
        // Assigned in place, so the object keeps its address. Its temporary folder is lost in this
        // and must be set again before manager() copies it into the environment.
        recorder = Recorder{};
        recorder.temporary = folder.path();
        recorder.answer = c.answer;
        std::vector<std::string> seen;
        // Collecting happens inside the call below, so what the hook finds on screen proves that
        // the window is up before the statistics are fetched.
        auto exporter = manager([&] {
            for (auto* window : progressWindows())
                seen.push_back(window->windowTitle().toStdString() + " | " + window->label()->text().toStdString());
        });
        exporter.generateReportWithProgress(nullptr);
        EXPECT_EQ(seen, std::vector<std::string>{"Generating Report | Collecting system information…"});
        // Lets closing that was queued take place before the windows are counted.
        QApplication::processEvents();
        EXPECT_TRUE(progressWindows().empty()) << "the progress window stayed open";
        EXPECT_TRUE(recorder.alerts.empty());
        EXPECT_EQ(recorder.generatedAlerts, 1);
        EXPECT_EQ(recorder.opened.size(), c.opened);
        EXPECT_EQ(recorder.revealed.size(), c.revealed);
        std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(folder.path()), {});
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].filename().string().rfind("SystemReport_Lumen 14-3_", 0), 0u);
        EXPECT_EQ(testsupport::readFile(files[0]).rfind("%PDF-", 0), 0u);
        for (const auto& file : recorder.opened) EXPECT_EQ(file, files[0].string());
        for (const auto& file : recorder.revealed) EXPECT_EQ(file, files[0].string());
    }
}

TEST_F(SystemReportExport, TheProgramsAlertsAreWindowModalAndAnswerOnceWithoutWaiting) {
    using Answer = SystemReportManager::GeneratedAnswer;
    const auto program = SystemReportManager::Environment::program();
    QWidget window;
    window.resize(500, 400);
    window.show();
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> press;
        Answer expected;
    };
    // Gives back a press function that finds its button by the text when it is run. The pointer it
    // keeps is to a string literal, which lasts as long as the program.
    const auto click = [](const char* text) {
        return [text](QMessageBox& box) { testsupport::buttonReading(box, QString::fromUtf8(text))->click(); };
    };
    // Return presses the default button, while Escape and a box that vanishes both count as done.
    // The last case deletes the box without an answer, as happens when its window is destroyed,
    // and the caller must still hear back.
    for (const auto& c : {Case{"Return", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, Answer::openReport},
                          Case{"Show in File Manager", click("Show in File Manager"), Answer::showInFileManager},
                          Case{"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, Answer::done},
                          Case{"closed with its window", [](QMessageBox& box) { delete &box; }, Answer::done}}) {
        SCOPED_TRACE(c.name);
        std::vector<Answer> answers;
        EXPECT_TRUE(testsupport::returnsWithoutWaiting(
            [&] { program.askAfterGenerated(&window, [&](Answer answer) { answers.push_back(answer); }); }));
        auto* box = window.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->text(), "Report Generated");
        EXPECT_EQ(box->informativeText(), "System report has been generated successfully.");
        ASSERT_EQ(box->buttons().size(), 3);
        ASSERT_NE(testsupport::buttonReading(*box, "Show in File Manager"), nullptr);
        ASSERT_NE(testsupport::buttonReading(*box, "Done"), nullptr);
        EXPECT_EQ(box->defaultButton(), testsupport::buttonReading(*box, "Open Report"));
        EXPECT_TRUE(answers.empty());
        c.press(*box);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Comparing the whole list also catches a second answer, which could come from the button
        // and then again from the box being destroyed.
        EXPECT_EQ(answers, std::vector<Answer>{c.expected});
        EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr);
    }

    EXPECT_TRUE(testsupport::returnsWithoutWaiting(
        [&] { program.showErrorAlert(&window, "Export Failed", "Cannot write <b>/x</b>", {}); }));
    auto* alert = window.findChild<QMessageBox*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->icon(), QMessageBox::Critical);
    EXPECT_EQ(alert->informativeText(), "Cannot write <b>/x</b>");
    // As plain text the tags are shown as they stand. A message can carry a file name, whose
    // characters must not act as markup.
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    delete alert;
}

TEST_F(SystemReportExport, ProgressWindowClosesAndTheWriteErrorIsShownAlone) {
    // This folder is never made, so the collecting succeeds and writing the file fails.
    recorder.temporary = folder.path() / "removed";
    auto exporter = manager();
    exporter.generateReportWithProgress(nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(progressWindows().empty()) << "the progress window stayed open";
    ASSERT_EQ(recorder.alerts.size(), 1u);
    const std::string prefix = "Export Failed | ";
    ASSERT_EQ(recorder.alerts[0].rfind(prefix, 0), 0u) << recorder.alerts[0];
    EXPECT_GT(recorder.alerts[0].size(), prefix.size()) << "no reason given";
    // That wording belongs to an export to a chosen place; this path gives just the reason after
    // the title.
    EXPECT_EQ(recorder.alerts[0].find("Failed to save system report"), std::string::npos) << recorder.alerts[0];
    EXPECT_EQ(recorder.generatedAlerts, 0);
    EXPECT_TRUE(recorder.opened.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "removed"));
}

TEST_F(SystemReportExport, ProgressWindowShowsASpinnerOverAFullyVisibleMessageInBothAppearances) {
    for (const bool dark : {false, true}) {
        QApplication::setPalette(platform::applicationPalette(dark));
        SystemReportProgressWindow window;
        window.show();
        EXPECT_EQ(window.size(), QSize(300, 100));
        // Without a close button the title bar offers no way to dismiss the window while the work
        // is running.
        EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
        const QRect spinner = window.spinner()->geometry();
        const QRect label = window.label()->geometry();
        EXPECT_TRUE(window.rect().contains(spinner) && window.rect().contains(label));
        // y grows downwards, so the spinner's lower edge must not lie below the label's upper one.
        EXPECT_LE(spinner.bottom(), label.top()) << "the spinner overlaps the message";
        EXPECT_EQ(spinner.center().x(), window.rect().center().x());
        EXPECT_EQ(label.center().x(), window.rect().center().x());
        // The text's width in the label's own font has to fit, or the message would be cut off.
        EXPECT_LE(window.label()->fontMetrics().horizontalAdvance(window.label()->text()), label.width());
        EXPECT_EQ(window.label()->textFormat(), Qt::PlainText);
        // The bits of the focus policy are tested, so any policy that includes Tab passes.
        EXPECT_NE(window.label()->focusPolicy() & Qt::TabFocus, 0);
        EXPECT_FALSE(window.accessibleName().isEmpty());
        // KORVEL_REPORT_PDF_OUT=<folder> also keeps the window's picture there, to be looked at.
        if (const char* out = std::getenv("KORVEL_REPORT_PDF_OUT"))
            window.grab().save(QString(out) + (dark ? "/progress-dark.png" : "/progress-light.png"));
    }
    QApplication::setPalette(platform::applicationPalette(false));
}

}  // namespace
}  // namespace korvel
