// Korvel's monitor page against a real KorvelMonitor and a real daemon in user mode (monitor-page-end-to-end.sh
// sets up the folders, the session bus and the daemon, and runs this program as "korvel" beside a
// "korvel-monitor"): the controller starts the monitor, a widget dragged from the library onto the combined
// panel's status row is saved, the monitor shows it after the configuration-changed signal, and Stop Monitor
// ends it.
//   korvel (this program) MONITOR-LOG-FILE
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Korvel/General/AppDelegate.hpp"
#include "Korvel/New/MonitorBridge/MonitorAppController.hpp"
#include "Korvel/New/MonitorBridge/MonitorCoordinator.hpp"
#include "Korvel/New/MonitorPage/MonitorPage.hpp"
#include "Korvel/Tests/EndToEnd/EndToEndSupport.hpp"
#include "KorvelUI/Editor/BuilderView.hpp"
#include "KorvelUI/Editor/EditorSidebar.hpp"
#include "KorvelUI/Editor/EditorViews.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"

namespace {

using namespace korvel;
using Item = MonitorPage::Item;
using endtoend::fail;
using endtoend::waitFor;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the monitor's log has `line` after `from` characters.
bool logHas(const std::string& path, const std::string& line, std::size_t from = 0) {
    const auto text = readFile(path);
    return text.size() > from && text.find(line, from) != std::string::npos;
}

// The monitors this test started: ours by executable (the controller's own rule) and by our private runtime
// folder, so a monitor of another session or test run is never counted, signalled or killed.
std::vector<RunningMonitor> ourMonitors() {
    const std::string runtime = std::string("XDG_RUNTIME_DIR=") + std::getenv("XDG_RUNTIME_DIR");
    std::vector<RunningMonitor> ours;
    for (auto& monitor : MonitorProcessTable::forCurrentUser().runningMonitors()) {
        const auto environment = readFile("/proc/" + std::to_string(monitor.pid) + "/environ");
        std::size_t start = 0;
        bool mine = false;
        while (start < environment.size()) {
            const auto end = environment.find('\0', start);
            if (environment.compare(start, (end == std::string::npos ? environment.size() : end) - start, runtime) == 0)
                mine = true;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        if (mine) ours.push_back(std::move(monitor));
    }
    return ours;
}

void click(MonitorPage& page, Item item, const char* name) {
    if (!waitFor([&] { return page.button(item)->isVisibleTo(&page) && page.button(item)->isEnabled(); }))
        fail(std::string("the page offers no ") + name + " button");
    QTest::mouseClick(page.button(item), Qt::LeftButton);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::getenv("XDG_RUNTIME_DIR")) {
        std::fprintf(stderr, "usage: XDG_RUNTIME_DIR=... %s MONITOR-LOG-FILE\n", argv[0]);
        return 2;
    }
    const std::string log = argv[1];
    endtoend::PageProgram program(argc, argv);

    // Korvel's start-up: the coordinator exports the configuration, then the monitor is started.
    auto environment = MonitorAppController::programEnvironment();
    environment.runningMonitors = ourMonitors;
    MonitorAppController controller(std::move(environment), ShellScheduler::program());
    auto& coordinator = MonitorCoordinator::shared();
    controller.startMonitorAtLaunch();
    if (!waitFor([&] { return controller.isMonitorRunning.get() && !controller.isChangingMonitorRuntime.get(); }))
        fail("Korvel did not start KorvelMonitor");
    if (!waitFor([&] { return logHas(log, "Status items:"); })) fail("KorvelMonitor shows no status items");

    MonitorPage page(coordinator, controller);
    page.resize(1200, 820);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page)) fail("the page was not shown");
    if (!waitFor([&] { return page.subtitle() == "Running"; })) fail("the page does not say the monitor runs");

    auto state = coordinator.editorState();
    const auto combined = state->model()->panelStore()->combinedPanel();
    if (!combined || !state->model()->panelStore()->isCombinedEnabled()) fail("the combined panel is not on");
    state->setSelection(WidgetEditorState::Selection::of(combined));
    const auto before = combined->widgetStore()->statusWidgets()->count();
    click(page, Item::edit, "Edit Combined Panel");
    if (!waitFor([&] { return state->editorMode(); })) fail("Edit Combined Panel did not start editing");

    // Drag the uptime tile from the library onto the end of the status row and drop it there.
    auto* editor = page.editor();
    auto* library = editor->inspector()->library();
    auto* builder = editor->builderView();
    QTest::qWait(200);
    library->layoutNow();
    builder->layoutNow();
    const auto& frames = library->coordinator().itemFrames;
    if (!frames.count(WidgetLibraryItem::uptime)) fail("the library shows no uptime tile");
    const QPoint start = frames.at(WidgetLibraryItem::uptime).center().toPoint();
    const QPoint target = library->mapFromGlobal(builder->mapToGlobal(QPoint(builder->width() - 20, 17)));
    QTest::mousePress(library, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(library, start + QPoint(12, 12));
    QTest::mouseMove(library, target);
    QTest::qWait(400);  // the builder places the widget after its debounce
    QTest::mouseRelease(library, Qt::LeftButton, Qt::NoModifier, target);
    const auto& working = *state->builder()->panel()->widgetStore()->statusWidgets();
    if (!waitFor([&] { return working.count() == before + 1; }, 20)) fail("the dropped widget is not in the status row");

    const auto logged = readFile(log).size();
    click(page, Item::save, "Save changes");
    if (!waitFor([&] { return combined->widgetStore()->statusWidgets()->count() == before + 1 && !state->editorMode(); }))
        fail("Save changes did not keep the widget");
    if (!waitFor([&] { return logHas(log, "Configuration changed", logged); }))
        fail("KorvelMonitor did not receive the configuration-changed signal");
    const std::string shown = "Status items: " + combined->title() + " (" + std::to_string(before + 1) + " widgets).";
    if (!waitFor([&] { return logHas(log, shown, logged); }))
        fail("KorvelMonitor does not show the new widget (expected \"" + shown + "\")");

    // Turning the monitor off ends it.
    const auto running = ourMonitors();
    if (running.size() != 1) fail("expected one KorvelMonitor, found " + std::to_string(running.size()));
    click(page, Item::startStop, "Stop Monitor");
    if (!waitFor([&] { return !controller.isMonitorRunning.get() && !controller.isChangingMonitorRuntime.get(); }))
        fail("Stop Monitor did not end KorvelMonitor");
    if (!waitFor([&] { return running.front().handle->hasExited(); })) fail("KorvelMonitor still runs");
    if (!waitFor([&] { return page.subtitle() == "Stopped" && page.button(Item::startStop)->text() == "Start Monitor"; }))
        fail("the page does not say the monitor stopped");
    korvel::finishKorvel();  // as Korvel ends: the background work finishes before the statics go
    std::printf("end to end: KorvelMonitor started, showed %s, and ended on Stop Monitor\n", shown.c_str());
    return 0;
}
