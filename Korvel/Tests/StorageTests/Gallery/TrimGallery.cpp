// A look at the TRIM screen in one of its states, over a stand-in for the daemon (no daemon needed):
//   korvel-trim-gallery [--state isEnabled|isDisabled|didEnable|isEnabling|notInitialized] [--dark] [--grab FILE]
// For isEnabled and isDisabled the page opens loading and the stand-in's reading arrives a second later, as in the
// program; the other states are shown as given (no reading comes).
#include <QApplication>
#include <QTest>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Modules/Storage/Trim/TrimViewController.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

using namespace korvel;
using State = TrimViewController::State;

int main(int argc, char** argv) {
    bool dark = false;
    std::string grab, stateName = "isEnabled";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dark") dark = true;
        if (arg == "--grab" && i + 1 < argc) grab = argv[++i];
        if (arg == "--state" && i + 1 < argc) stateName = argv[++i];
    }
    const auto state = TrimViewController::fromRawValue(stateName);
    if (!state) {
        std::fprintf(stderr, "unknown state %s\n", stateName.c_str());
        return 2;
    }
    QApplication::setStyle("Fusion");
    QApplication app(argc, argv);
    QApplication::setPalette(KorvelThemeManager::palette(dark));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    auto executor = platform::QtMainExecutor::install();

    auto store = std::make_shared<TrimViewController::StateStore>();
    store->set(*state);
    auto environment = TrimViewController::Environment::live();
    const bool reads = *state == State::isEnabled || *state == State::isDisabled || *state == State::isUnavailable;
    environment.background = [](std::function<void()> work) { work(); };
    environment.getTrimStatus = [on = *state == State::isEnabled] { return on; };
    environment.systemManagerRuns = [runs = *state != State::isUnavailable] { return runs; };
    if (!reads) {
        // No reading comes: the delayed work is dropped, the state's own display still arrives.
        environment.mainAfter = [live = environment.mainAfter](double seconds, std::function<void()> work) {
            if (seconds <= 0) live(0, std::move(work));
        };
    } else {
        store->set(State::notInitialized);
    }
    TrimViewController page(environment, store);
    page.resize(760, 620);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page)) return 1;
    QTest::qWait(1800);
    if (!grab.empty() && !page.grab().save(QString::fromStdString(grab))) return 1;
    if (grab.empty()) return app.exec();
    return 0;
}
