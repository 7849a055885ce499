#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "BrenlowCore/Controls/PrimaryButtonStyle.hpp"
#include "BrenlowProduct/AuroraView/AuroraView.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

using namespace brenlow;

namespace {

QWidget* auroraWindow() {
    auto* window = new QWidget;
    window->setWindowTitle("Aurora");
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    using platform::SystemColor;
    layout->addWidget(new AuroraView({SystemColor::systemBlue, SystemColor::systemPurple, SystemColor::systemTeal}, 0.5));
    window->resize(720, 420);
    return window;
}

QWidget* buttonsWindow() {
    auto* window = new QWidget;
    window->setWindowTitle("Primary buttons");
    window->setAutoFillBackground(true);
    auto* grid = new QGridLayout(window);
    grid->setContentsMargins(32, 32, 32, 32);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(20);
    const char* names[] = {"Normal", "Pressed", "Disabled", "Focused"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(names[i]);
        grid->addWidget(label, i, 0);
        auto* button = new QPushButton(i == 2 ? "Not yet" : "Continue");
        PrimaryButtonStyle::apply(*button);
        button->setMinimumWidth(280);
        grid->addWidget(button, i, 1);
        if (i == 1) button->setDown(true), emit button->pressed();
        if (i == 2) button->setEnabled(false);
        if (i == 3) QTimer::singleShot(500, button, [button] { button->setFocus(Qt::TabFocusReason); });
    }
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"view", "aurora or buttons", "view", "aurora"});
    parser.addHelpOption();
    parser.process(app);
    const bool dark = parser.value("appearance") == "dark";

    QApplication::setStyle(new ControlStyle);
    QApplication::setPalette(platform::applicationPalette(dark));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));

    const QString view = parser.value("view");
    QWidget* window = view == "buttons" ? buttonsWindow() : auroraWindow();
    window->move(40, 40);
    window->show();
    window->activateWindow();
    return app.exec();
}
