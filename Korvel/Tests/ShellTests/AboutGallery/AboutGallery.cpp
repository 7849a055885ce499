// Shows Korvel's about window (and, with --acknowledgements, its acknowledgements window) as the menu item does;
// with --menu, the main menu's application menu as it opens instead (--menu --submenu Window or Help: that one).
#include <QApplication>
#include <QCommandLineParser>
#include <QMenu>
#include <QWidget>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "BrenlowProduct/About/AboutView.hpp"
#include "Korvel/New/AppMenu.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"

// The steps run in a fixed order: style, application, options, appearance, palette, and only then
// a window, so that whatever is shown is built with the look asked for.
int main(int argc, char** argv) {
    // Qt allows the style to be set before the application object exists. QApplication takes
    // ownership of it, so nothing here deletes it.
    QApplication::setStyle(new brenlow::ControlStyle);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"acknowledgements", "open the acknowledgements window too"});
    parser.addOption({"menu", "open the application menu instead of the about window"});
    parser.addOption({"submenu", "with --menu: the main menu's menu of this title (Window, Help)", "title"});
    parser.process(app);
    // Only the exact word "dark" selects the dark look; any other value, even a misspelt one,
    // gives light.
    const bool dark = parser.value("appearance") == "dark";
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    QApplication::setPalette(platform::applicationPalette(dark));

    if (parser.isSet("menu")) {
        QWidget window;
        window.resize(420, 320);
        window.show();
        QMenu* menu = korvel::AppMenu::buildMainMenu(&window, &window);
        // The first entry's menu is the default, and it stays when --submenu is absent or matches
        // no title.
        QMenu* shown = menu->actions().front()->menu();
        for (QAction* action : menu->actions())
            if (action->menu() && action->text() == parser.value("submenu")) shown = action->menu();
        shown->popup(window.mapToGlobal(QPoint(40, 40)));
        // popup() returns at once, so the event loop runs inside this block, where the window and
        // its menu are still alive.
        return app.exec();
    }
    korvel::AppMenu::showAbout();
    if (parser.isSet("acknowledgements")) brenlow::AboutWindowController::shared().view()->openAcknowledgements();
    return app.exec();
}
