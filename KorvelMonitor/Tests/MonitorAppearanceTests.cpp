#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "MonitorAppearance.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "TestSupport.hpp"

namespace korvel {
namespace {

using platform::ColorSchemePreference;

// Korvel writes its theme into its defaults; the monitor, another process with its own defaults object on the
// same file, reads it again when told and draws in that appearance, over whatever the desktop prefers.
TEST(MonitorAppearanceTest, TheMonitorDrawsInTheThemeChosenInKorvel) {
    testing_support::ensureApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path path = folder.path().toStdString();
    platform::UserDefaults korvel("org.brenlow.Korvel", path);
    auto monitor = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel", path);

    auto desktop = std::make_unique<platform::FixedAppearanceSource>();
    desktop->set(ColorSchemePreference::light);
    platform::ThemedAppearanceSource source(std::move(desktop));
    MonitorAppearance appearance(source, MonitorAppearance::reader(monitor));

    const struct {
        const char* stored;
        std::optional<ColorSchemePreference> shown;
    } cases[] = {
        {nullptr, ColorSchemePreference::light},  // nothing chosen yet: the desktop's
        {"dark", ColorSchemePreference::dark},
        {"light", ColorSchemePreference::light},
        {"dark", ColorSchemePreference::dark},
        {"system", ColorSchemePreference::light},
        {"purple", ColorSchemePreference::light},  // not a theme: the desktop's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing");
        if (c.stored) korvel.set(MonitorAppearance::theme.name, std::string(c.stored));
        appearance.follow();
        EXPECT_EQ(source.colorScheme(), c.shown);
    }
}

TEST(MonitorAppearanceTest, WithoutKorvelsSettingsTheDesktopDecides) {
    testing_support::ensureApplication();
    auto desktop = std::make_unique<platform::FixedAppearanceSource>();
    desktop->set(ColorSchemePreference::dark);
    platform::ThemedAppearanceSource source(std::move(desktop));
    MonitorAppearance appearance(source, MonitorAppearance::reader(nullptr));
    appearance.follow();
    EXPECT_EQ(source.colorScheme(), ColorSchemePreference::dark);
}

}  // namespace
}  // namespace korvel
