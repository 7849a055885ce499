// Shows a notice over a window as a host of the notice overlay would.
#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "BrenlowProduct/Notice/NoticeManager.hpp"
#include "BrenlowProduct/Notice/NoticeOverlay.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"

// Puts a notice over a window of six text lines and runs until the window is closed, with no
// server involved. The notice is written straight into the manager's two observable fields, and
// the modifier, attached before that, reacts to them. The colour scheme is fixed from the command
// line before a widget is built. The manager's defaults live in a temporary folder, so a dismissal
// made here is gone on the next run.
int main(int argc, char** argv) {
    QApplication::setStyle(new brenlow::ControlStyle);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"plain", "a notice without a symbol or buttons"});
    parser.process(app);
    // A value other than exactly "dark", such as "Dark", gives the light scheme.
    const bool dark = parser.value("appearance") == "dark";
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    QApplication::setPalette(platform::applicationPalette(dark));

    QWidget window;
    window.resize(900, 600);
    auto* column = new QVBoxLayout(&window);
    for (int i = 0; i < 6; ++i) column->addWidget(new QLabel("Content beneath the notice, line " + QString::number(i + 1)));
    window.show();

    QTemporaryDir defaults;
    // Stands between the folder and the modifier on purpose: locals are destroyed in reverse
    // order, so the modifier goes before the manager it was given, and the folder goes last.
    brenlow::NoticeManager manager(
        {.defaults = std::make_shared<platform::UserDefaults>("org.brenlow.NoticeGallery", defaults.path().toStdString())});
    brenlow::NoticeOverlayModifier modifier(&window, manager);
    brenlow::Notice notice;
    notice.id = "gallery";
    notice.title = "Korvel 2.1 is here";
    notice.message = "Faster cleaning scans, a battery page with health history and many smaller improvements. "
                     "Update now to get them.";
    if (!parser.isSet("plain")) {
        notice.symbol = "arrow.up.circle.fill";
        notice.buttonTitle = "Check for Updates";
        notice.action = brenlow::NoticeAction::checkForUpdates;
    }
    // The notice is set before the flag, so there is something to show when showing turns on.
    manager.currentNotice = notice;
    manager.showNotice = true;
    return app.exec();
}
