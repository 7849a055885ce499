#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QPaintEvent>
#include <QDeadlineTimer>
#include <QWidget>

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

// With no preference from the desktop, light or dark comes from the desktop's palette, never from the one the
// program set for an appearance it showed before: a theme of "Dark" and then "System", or a desktop's
// "prefer dark" and then "default", turns a light desktop's program light again.
TEST_F(ApplicationPaletteTest, WithoutAPreferenceTheDesktopsPaletteDecidesNotTheProgramsOwn) {
    QPalette lightDesktop(QColor(Qt::lightGray), QColor(Qt::white));
    QPalette darkDesktop(QColor(Qt::darkGray), QColor(Qt::black));
    ASSERT_LT(darkDesktop.color(QPalette::Window).lightness(), 128);
    QApplication::setPalette(lightDesktop);
    auto desktopSource = std::make_unique<FixedAppearanceSource>();
    FixedAppearanceSource* desktop = desktopSource.get();
    desktop->set(ColorSchemePreference::noPreference);
    auto themedSource = std::make_unique<ThemedAppearanceSource>(std::move(desktopSource));
    ThemedAppearanceSource* themed = themedSource.get();
    AppearanceService service(std::move(themedSource));
    // What `followAppearanceWithPalette` does for the shared service.
    service.observe([](const Appearance& appearance) { QApplication::setPalette(applicationPalette(appearance.dark)); });
    ASSERT_FALSE(service.isDark());

    themed->setOverride(ColorSchemePreference::dark);  // the theme "Dark"
    ASSERT_TRUE(service.isDark());
    ASSERT_EQ(QApplication::palette().color(QPalette::Window), applicationPalette(true).color(QPalette::Window));
    themed->setOverride(std::nullopt);  // "System"
    EXPECT_FALSE(service.isDark()) << "the theme's dark palette is not the desktop's";
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), applicationPalette(false).color(QPalette::Window));

    desktop->set(ColorSchemePreference::dark);
    ASSERT_TRUE(service.isDark());
    desktop->set(ColorSchemePreference::noPreference);  // the scheme "default"
    EXPECT_FALSE(service.isDark());

    // A desktop whose own palette is dark is dark without a preference, and stays so under the program's palette.
    QApplication::setPalette(darkDesktop);
    EXPECT_TRUE(service.isDark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), applicationPalette(true).color(QPalette::Window));
    service.refresh();
    EXPECT_TRUE(service.isDark());
    QApplication::setPalette(lightDesktop);
    EXPECT_FALSE(service.isDark());
}

// A widget that counts its paintings and resolves nothing itself: what a view drawing at paint time relies on.
class PaintCounter final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Runs the event loop until `done` holds, for at most 20 seconds (a busy machine is slow to paint).
bool waitFor(const std::function<bool()>& done) {
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class AppearanceChangeTest : public ApplicationPaletteTest {
protected:
    void SetUp() override {
        auto source = std::make_unique<FixedAppearanceSource>();
        desktop = source.get();
        desktop->set(ColorSchemePreference::light);
        AppearanceService::setShared(std::make_unique<AppearanceService>(std::move(source)));
    }
    void TearDown() override { AppearanceService::setShared(nullptr); }

    // A service of its own, light or dark, to be made the shared one.
    static std::unique_ptr<AppearanceService> fixedService(ColorSchemePreference scheme) {
        auto source = std::make_unique<FixedAppearanceSource>();
        source->set(scheme);
        return std::make_unique<AppearanceService>(std::move(source));
    }

    FixedAppearanceSource* desktop = nullptr;
};

// Each way the program's appearance turns reaches a listener once, with the new appearance; what changes nothing
// and a service that is not the program's are not heard.
TEST_F(AppearanceChangeTest, AListenerHearsEveryChangeOfTheProgramsAppearanceOnce) {
    QObject view;
    std::vector<std::string> heard;
    onAppearanceChange(&view, [&](const Appearance& appearance) {
        heard.push_back(std::string(appearance.dark ? "dark" : "light") + (appearance.highContrast ? "+contrast" : ""));
    });
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    FixedAppearanceSource* other = nullptr;
    const Step steps[] = {
        {"the desktop turns dark", [&] { desktop->set(ColorSchemePreference::dark); }, {"dark"}},
        {"the desktop says dark again", [&] { desktop->set(ColorSchemePreference::dark); }, {}},
        {"high contrast comes on", [&] { desktop->set(ColorSchemePreference::dark, true); }, {"dark+contrast"}},
        {"a light service becomes the program's", [&] {
             AppearanceService::setShared(fixedService(ColorSchemePreference::light));
         }, {"light"}},
        {"another light service becomes the program's", [&] {
             AppearanceService::setShared(fixedService(ColorSchemePreference::light));
         }, {}},
        {"a service that is not the program's turns dark", [&] {
             auto source = std::make_unique<FixedAppearanceSource>();
             other = source.get();
             AppearanceService apart(std::move(source));
             other->set(ColorSchemePreference::dark);
         }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        heard.clear();
        step.act();
        EXPECT_EQ(heard, step.heard);
    }
}

// The listener goes with its context object: a view that is gone is never called.
TEST_F(AppearanceChangeTest, AListenerEndsWithItsContext) {
    int calls = 0;
    auto view = std::make_unique<QObject>();
    onAppearanceChange(view.get(), [&](const Appearance&) { ++calls; });
    desktop->set(ColorSchemePreference::dark);
    EXPECT_EQ(calls, 1);
    view.reset();
    desktop->set(ColorSchemePreference::light);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(onAppearanceChange(nullptr, [&](const Appearance&) { ++calls; }));
}

// The service's own observers (the application palette) are done before the views hear of the change, so a view
// that sets its colours again finds the palette already turned.
TEST_F(AppearanceChangeTest, TheServicesObserversComeBeforeTheViews) {
    std::vector<std::string> order;
    AppearanceService::shared().observe([&](const Appearance&) { order.push_back("palette"); });
    QObject view;
    onAppearanceChange(&view, [&](const Appearance&) { order.push_back("view"); });
    desktop->set(ColorSchemePreference::dark);
    EXPECT_EQ(order, (std::vector<std::string>{"palette", "view"}));
}

// A widget that asked for nothing is painted again when the appearance turns.
TEST_F(AppearanceChangeTest, EveryWidgetIsPaintedAgainWhenTheAppearanceTurns) {
    PaintCounter widget;
    widget.resize(40, 40);
    widget.show();
    ASSERT_TRUE(waitFor([&] { return widget.paints > 0; }));
    QCoreApplication::processEvents();
    const int before = widget.paints;
    desktop->set(ColorSchemePreference::dark);
    EXPECT_TRUE(waitFor([&] { return widget.paints > before; }));
}

}  // namespace
}  // namespace platform
