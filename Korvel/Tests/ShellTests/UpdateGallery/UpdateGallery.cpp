// Shows one of the update framework's windows in Korvel's texts, over a plain window.
#include <QApplication>
#include <QCommandLineParser>
#include <QWidget>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "BrenlowProduct/Updates/StandardUpdateUserDriver.hpp"
#include "Korvel/New/UpdaterSetup.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"

// The style is set before the application object is built, which Qt allows, and Qt takes ownership
// of it.
int main(int argc, char** argv) {
    QApplication::setStyle(new brenlow::ControlStyle);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"screen", "found, downloading, up-to-date, unavailable, failed or opened", "screen", "found"});
    parser.process(app);
    // Only the exact word "dark" selects the dark look; "Dark" or a misspelling ends in the light
    // one.
    const bool dark = parser.value("appearance") == "dark";
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    // The preference goes in before the move below, which leaves source empty.
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    QApplication::setPalette(platform::applicationPalette(dark));

    QWidget window;
    window.resize(900, 600);
    window.show();
    // The driver asks for its parent window through this reference. The window is declared first,
    // so it is destroyed after the driver.
    auto driver = korvel::makeUpdateUserDriver([&window] { return &window; });
    brenlow::UpdateItem item{"2.1.0", "412", "https://downloads.example/korvel_2.1.0_amd64.deb", 24'000'000, "", "amd64"};
    const QString screen = parser.value("screen");
    // This state stands at 9 of 24 million bytes, or 37.5 percent. The callbacks passed in this
    // chain are empty, so they start no real work, and an unknown screen name falls through to the
    // last branch, the same as "found".
    if (screen == "downloading") driver->showDownloadProgress(9'000'000, item.length, [] {});
    else if (screen == "up-to-date") driver->showUpToDate("2.1.0");
    else if (screen == "unavailable") driver->showUpdatesUnavailable();
    else if (screen == "failed") driver->showInstallFailed("The downloaded package is not signed by the expected key; it was deleted.");
    else if (screen == "opened") driver->showInstallerOpened(item);
    else driver->showUpdateFound(item, "2.0.0", [](brenlow::UpdateUserDriver::Choice) {});
    return app.exec();
}
