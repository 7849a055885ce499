// The system report against a real korvel-daemon in user mode: the report of this machine collected through the
// statistics client, drawn, and exported through the menu command's flow with the save dialog answered.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QTimer>

#include "Korvel/General/AppDelegate.hpp"
#include "Korvel/Modules/Report/SystemReportManager.hpp"
#include "KorvelKit/Daemon/DaemonEndpoint.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace {

int failures = 0;
void check(bool condition, const std::string& what) {
    if (!condition) {
        std::printf("FAILED: %s\n", what.c_str());
        ++failures;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto executor = platform::QtMainExecutor::install();  // the main queue runs on Qt's event loop
    const std::filesystem::path work = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    korvel::StatsClient::Options clientOptions;
    clientOptions.mainApplicationProcess = false;  // no daemon manager here: the test started the daemon
    if (argc > 2) clientOptions.endpoint = korvel::DaemonEndpoint::userSession(argv[2]);
    auto client = std::make_shared<korvel::StatsClient>(std::nullopt, clientOptions);

    // This machine's report, as the daemon gives it.
    korvel::SystemReportCollector collector(client);
    const auto report = collector.collectReport();
    check(report.processor.cpu.logicalCores > 0, "the inventory gave no processor");
    check(report.memory.totalSize > 0, "the inventory gave no memory size");
    check(report.memory.pressure.has_value(), "no statistics batch arrived within the limit");
    check(report.usage.uptime > 0, "no uptime");
    korvel::SystemReportPDFGenerator generator;
    const auto pdf = generator.generatePDF(report);
    check(pdf && pdf->startsWith("%PDF-"), "no PDF");
    for (const auto& item : generator.layout()) {
        if (item.kind == korvel::ReportLayoutItem::Kind::rule) continue;
        check(item.box.y() >= 85 && item.box.y() + item.box.height() <= 727 && item.box.right() <= 572,
              "a box outside the page's content area: " + item.text);
    }
    if (const char* out = std::getenv("KORVEL_REPORT_PDF_OUT"); out && pdf)
        std::ofstream(std::filesystem::path(out) / "this-machine.pdf", std::ios::binary)
            .write(pdf->constData(), pdf->size());

    // The menu command's flow, with the dialog answered and the desktop recorded.
    auto environment = korvel::SystemReportManager::Environment::program();
    const auto destination = work / "exported.pdf";
    std::vector<std::string> notices, alerts;
    environment.chooseDestination = [&](QWidget*, const std::string&, const std::string&, const std::string& name) {
        check(name.rfind("SystemReport_", 0) == 0 && name.ends_with(".pdf"), "default file name " + name);
        return std::optional<std::filesystem::path>(destination);
    };
    environment.desktop.notify = [&](const std::string& title, const std::string&,
                                     platform::DesktopActions::Answered answered) {
        notices.push_back(title);
        answered(true);
        app.quit();
    };
    environment.desktop.reveal = [](const std::filesystem::path&, platform::DesktopActions::Answered answered) {
        answered(true);
    };
    environment.showErrorAlert = [&](QWidget*, const std::string&, const std::string& message, std::function<void()>) {
        alerts.push_back(message);
        app.quit();
    };
    korvel::SystemReportManager manager(std::make_unique<korvel::SystemReportCollector>(client), environment);
    QTimer::singleShot(0, [&] { manager.exportReport(nullptr); });
    QTimer::singleShot(60000, [&] {
        check(false, "the export did not finish");
        app.quit();
    });
    app.exec();
    check(alerts.empty(), alerts.empty() ? "" : "export failed: " + alerts.front());
    check(notices == std::vector<std::string>{"Report Exported"}, "no notice");
    std::ifstream in(destination, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    check(head == "%PDF-", "the exported file is no PDF");
    korvel::finishKorvel();  // as Korvel ends: the background work finishes before the statics go
    std::printf("end to end: %s\n", failures == 0 ? "passed" : "failed");
    return failures == 0 ? 0 : 1;
}
