#include <gtest/gtest.h>

#include <QApplication>

#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"

namespace platform {
namespace {

class ApplicationPaletteTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

TEST_F(ApplicationPaletteTest, ComesFromTheNamedColoursAndReadsAsItsAppearance) {
    for (const bool dark : {false, true}) {
        const QPalette palette = applicationPalette(dark);
        const Appearance appearance = dark ? Appearance::darkAppearance() : Appearance::light();
        EXPECT_EQ(palette.color(QPalette::Window), palettecolor::resolve(PaletteColor::windowBackground, appearance));
        EXPECT_EQ(palette.color(QPalette::Base), palettecolor::resolve(PaletteColor::contentBackground, appearance));
        EXPECT_EQ(palette.color(QPalette::Button), palettecolor::resolve(PaletteColor::raisedFill, appearance));
        // What the appearance service makes of the palette when the desktop says nothing.
        FixedAppearanceSource none;
        EXPECT_EQ(AppearanceService::resolve(none, palette).dark, dark);
        EXPECT_EQ(palette.color(QPalette::WindowText).lightness() > 128, dark);
    }
}

TEST_F(ApplicationPaletteTest, TheApplicationsPaletteFollowsTheService) {
    auto source = std::make_unique<FixedAppearanceSource>();
    FixedAppearanceSource* desktop = source.get();
    desktop->set(ColorSchemePreference::light);
    AppearanceService::setShared(std::make_unique<AppearanceService>(std::move(source)));
    followAppearanceWithPalette();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), applicationPalette(false).color(QPalette::Window));
    desktop->set(ColorSchemePreference::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), applicationPalette(true).color(QPalette::Window));
    EXPECT_TRUE(AppearanceService::shared().isDark());
    desktop->set(ColorSchemePreference::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), applicationPalette(false).color(QPalette::Window));
    AppearanceService::setShared(nullptr);
}

}  // namespace
}  // namespace platform
