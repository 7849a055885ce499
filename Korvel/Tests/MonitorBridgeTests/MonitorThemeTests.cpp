#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "Korvel/General/ThemeManager.hpp"
#include "KorvelFoundation/Identity/MonitorNotifications.hpp"
#include "MonitorAppearance.hpp"
#include "Platform/Core/AtomicFile.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/UI/Session/FakeSessionNotificationCenter.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using platform::ColorSchemePreference;

// Turns the GUI loop until `done` says so, for at most ten seconds.
bool turnUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

void ensureApplication() {
    static int argc = 1;
    static char name[] = "korvel-monitor-bridge-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// Korvel's theme manager and KorvelMonitor's appearance over one settings folder, as the two programs share it:
// Korvel's defaults write in the background, as in the program, to a disk that takes its time; the monitor, told
// of each change on the session bus, reads the file with a defaults object of its own and draws in the theme
// just chosen, not the one before.
TEST(MonitorThemeTest, TheMonitorDrawsEachThemeAsItIsChosenNotOneChangeLate) {
    ensureApplication();
    static const auto executor = platform::QtMainExecutor::install();
    platform::AppearanceService::setShared(
        std::make_unique<platform::AppearanceService>(std::make_unique<platform::FixedAppearanceSource>()));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path path = folder.path().toStdString();
    const std::string domain = "org.brenlow.Korvel";

    auto korvelDefaults = std::make_shared<platform::UserDefaults>(
        domain, path, [](const fs::path& file, std::string_view bytes) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            platform::AtomicFile::write(file, bytes);
        });
    korvelDefaults->saveInBackground({});
    platform::session::FakeSessionNotificationCenter bus;
    KorvelThemeManager themes(korvelDefaults, nullptr);
    themes.setChangeNotifier([&bus] { bus.post(std::string(MonitorNotifications::appearanceChanged)); });

    auto desktop = std::make_unique<platform::FixedAppearanceSource>();
    desktop->set(ColorSchemePreference::light);
    platform::ThemedAppearanceSource monitorSource(std::move(desktop));
    MonitorAppearance appearance(monitorSource,
                                 MonitorAppearance::reader(std::make_shared<platform::UserDefaults>(domain, path)));
    int told = 0;
    auto following = bus.observe(std::string(MonitorNotifications::appearanceChanged), [&] {
        appearance.follow();
        ++told;
    });

    const struct {
        KorvelThemeManager::Theme chosen;
        ColorSchemePreference shown;
    } cases[] = {
        {KorvelThemeManager::Theme::dark, ColorSchemePreference::dark},
        {KorvelThemeManager::Theme::light, ColorSchemePreference::light},
        {KorvelThemeManager::Theme::dark, ColorSchemePreference::dark},
        {KorvelThemeManager::Theme::system, ColorSchemePreference::light},  // the desktop's
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(KorvelThemeManager::rawValue(c.chosen)));
        themes.setTheme(c.chosen);
        ++made;
        ASSERT_TRUE(turnUntil([&] { return told == made; }));
        EXPECT_EQ(monitorSource.colorScheme(), c.shown);
    }
    following.cancel();
    platform::AppearanceService::setShared(nullptr);
}

}  // namespace
}  // namespace korvel
