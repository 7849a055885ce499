/*
 * Checks how an appearance is worked out from a desktop source and a palette, when observers hear
 * of a change, and how portal values are read. A dark or light preference from the source decides;
 * without one, the palette's window colour does. The service test changes both inputs in turn and
 * records what the observer is told, while the portal tests call the unwrapping and mapping
 * functions directly.
 */
#include <gtest/gtest.h>

#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/PortalAppearanceSource.hpp"
#include "Platform/UI/Appearance/PortalSettings.hpp"

namespace platform {
namespace {

QPalette paletteWithWindow(QColor window, QColor highlight = QColor(200, 30, 30)) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Highlight, highlight);
    return palette;
}

// The motion preference tests have a struct of the same name; the unnamed namespace keeps the two
// apart if they are linked into one program.
struct ResolveCase {
    const char* name;
    std::optional<ColorSchemePreference> scheme;
    QColor window;
    bool dark;
};

class AppearanceResolution : public testing::TestWithParam<ResolveCase> {};

TEST_P(AppearanceResolution, PreferenceWinsAndThePaletteDecidesWithoutOne) {
    const auto& c = GetParam();
    FixedAppearanceSource source;
    source.set(c.scheme);
    const auto appearance = AppearanceService::resolve(source, paletteWithWindow(c.window));
    EXPECT_EQ(appearance.dark, c.dark);
    // The source sets no accent, so the palette's highlight is used: the default argument of
    // paletteWithWindow.
    EXPECT_EQ(appearance.accent, QColor(200, 30, 30));
    EXPECT_FALSE(appearance.highContrast);
    EXPECT_FALSE(appearance.reduceTransparency);
}

// No preference and no answer at all both leave the decision to the window colour, so the same
// dark grey gives dark in either case.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppearanceResolution,
    testing::Values(ResolveCase{"darkPreferenceOverLightPalette", ColorSchemePreference::dark, Qt::white, true},
                    ResolveCase{"lightPreferenceOverDarkPalette", ColorSchemePreference::light, Qt::black, false},
                    ResolveCase{"noPreferenceDarkPalette", ColorSchemePreference::noPreference, QColor(30, 30, 30), true},
                    ResolveCase{"noPreferenceLightPalette", ColorSchemePreference::noPreference, QColor(240, 240, 240), false},
                    ResolveCase{"noDesktopAnswer", std::nullopt, QColor(30, 30, 30), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppearanceService, AccessibilitySettingsFollowTheDesktopOnly) {
    FixedAppearanceSource source;
    source.set(ColorSchemePreference::dark, true, true);
    const auto appearance = AppearanceService::resolve(source, QPalette());
    EXPECT_TRUE(appearance.highContrast);
    EXPECT_TRUE(appearance.reduceTransparency);
}

TEST(AppearanceService, ObserversHearChangesOnlyWhenTheAppearanceChanges) {
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    // Qt keeps references to argc and argv, so both are locals declared before the application and
    // outlive it. The palette is set next, so that the service starts out light.
    QGuiApplication app(argc, argv);
    QGuiApplication::setPalette(paletteWithWindow(Qt::white));

    auto source = std::make_unique<FixedAppearanceSource>();
    auto* control = source.get();
    AppearanceService service(std::move(source));
    std::vector<bool> seen;
    service.observe([&](const Appearance& appearance) { seen.push_back(appearance.dark); });

    control->set(ColorSchemePreference::light);  // still light: no news
    control->set(ColorSchemePreference::dark);
    control->set(ColorSchemePreference::dark);
    control->set(ColorSchemePreference::noPreference);  // back to the light palette
    QGuiApplication::setPalette(paletteWithWindow(QColor(20, 20, 20)));  // the palette turns dark
    // Gives a palette change that is delivered as an event the chance to reach the service before
    // the check.
    QCoreApplication::processEvents();
    // Five changes give three entries: light and the second dark alter nothing, dark gives true,
    // no preference falls back to the white palette for false, and the dark palette gives true.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

// The settings portal's answers come as they are, or wrapped in one variant more by older portals (twice over
// the bus's own variant): each reads as the value inside.
TEST(PortalSettings, UnwrapsTheVariantsAValueComesIn) {
    struct Case {
        const char* name;
        QVariant given;
    };
    const QVariant value(1u);
    const Case cases[] = {
        {"as it is", value},
        {"wrapped once", QVariant::fromValue(QDBusVariant(value))},
        {"wrapped twice", QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(value))))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(portalsettings::unwrap(c.given), value);
    }
    EXPECT_EQ(portalsettings::unwrap(QVariant(QStringLiteral("0.5"))).toString(), QStringLiteral("0.5"));
}

TEST(PortalAppearanceSource, MapsThePortalsColorSchemeValues) {
    EXPECT_EQ(PortalAppearanceSource::schemeFromPortalValue(0), ColorSchemePreference::noPreference);
    EXPECT_EQ(PortalAppearanceSource::schemeFromPortalValue(1), ColorSchemePreference::dark);
    EXPECT_EQ(PortalAppearanceSource::schemeFromPortalValue(2), ColorSchemePreference::light);
    // An unknown number gives no answer at all, which is kept apart from 0, the stated lack of a
    // preference.
    EXPECT_EQ(PortalAppearanceSource::schemeFromPortalValue(3), std::nullopt);
}

}  // namespace
}  // namespace platform
