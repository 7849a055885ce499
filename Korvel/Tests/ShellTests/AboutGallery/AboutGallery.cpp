// Shows Korvel's about window (and, with --acknowledgements, its acknowledgements window) as the menu item does.
#include <QApplication>
#include <QCommandLineParser>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "BrenlowProduct/About/AboutView.hpp"
#include "Korvel/New/AppMenu.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"

int main(int argc, char** argv) {
    QApplication::setStyle(new brenlow::ControlStyle);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"acknowledgements", "open the acknowledgements window too"});
    parser.process(app);
    const bool dark = parser.value("appearance") == "dark";
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    QApplication::setPalette(platform::applicationPalette(dark));

    korvel::AppMenu::showAbout();
    if (parser.isSet("acknowledgements")) brenlow::AboutWindowController::shared().view()->openAcknowledgements();
    return app.exec();
}
