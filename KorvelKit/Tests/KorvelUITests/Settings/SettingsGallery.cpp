// Settings forms of a few kinds side by side, as the editor's sidebar shows them: for screenshots.
//   korvel-settings-gallery [--dark] [--output FILE.png] [--custom-title TEXT] [kind ...]   (default: processUsage temperatureSensor shortcuts)
#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <memory>

#include <QStyle>
#include <QStyleFactory>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "KorvelUI/Core/AnyWidget.hpp"
#include "KorvelUI/Panel/WidgetStore.hpp"
#include "KorvelUI/Settings/WidgetSettingsView.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace {

// Starts from Fusion's standard palette and replaces the roles named here; the other roles keep
// Fusion's colours, in the dark appearance too.
QPalette paletteFor(const platform::Appearance& appearance) {
    using platform::SystemColor;
    const auto c = [&](SystemColor name) { return platform::systemcolor::resolve(name, appearance); };
    // The factory hands over ownership of the style, which is deleted at the end of this
    // statement. The palette is a copy and stays valid.
    QPalette palette = std::unique_ptr<QStyle>(QStyleFactory::create("Fusion"))->standardPalette();
    palette.setColor(QPalette::Window, c(SystemColor::windowBackground));
    palette.setColor(QPalette::WindowText, c(SystemColor::label));
    palette.setColor(QPalette::Text, c(SystemColor::text));
    // Controls as the programs' own theme draws them: raised a little from the window.
    palette.setColor(QPalette::Base, appearance.dark ? QColor(30, 30, 32) : QColor(255, 255, 255));
    palette.setColor(QPalette::Button, appearance.dark ? QColor(64, 64, 68) : QColor(250, 250, 250));
    palette.setColor(QPalette::ButtonText, c(SystemColor::label));
    palette.setColor(QPalette::Highlight, appearance.accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, c(SystemColor::placeholderText));
    // setColor() without a group writes the disabled group as well, so these two lines have to
    // come after the general ones for the same roles.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, c(SystemColor::disabledControlText));
    palette.setColor(QPalette::Disabled, QPalette::Text, c(SystemColor::disabledControlText));
    return palette;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The application takes ownership of the style.
    QApplication::setStyle(new brenlow::ControlStyle);
    const QStringList arguments = app.arguments();
    const auto appearance = arguments.contains("--dark") ? platform::Appearance::darkAppearance() : platform::Appearance::light();
    // Stays in force until main() returns, so the forms are both built and drawn under the chosen
    // appearance.
    const platform::AppearanceScope scope(appearance);
    QApplication::setPalette(paletteFor(appearance));

    std::vector<korvel::WidgetKind> kinds;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i].startsWith("--")) {
            // Steps over the option's value, so that a file name or title is not read as a kind.
            if (arguments[i] == "--output" || arguments[i] == "--custom-title") ++i;
            continue;
        }
        // A name that is no kind is passed over without a message. If none is left, the three
        // default kinds are shown.
        if (auto kind = korvel::fromRawValue<korvel::WidgetKind>(arguments[i].toStdString())) kinds.push_back(*kind);
    }
    if (kinds.empty())
        kinds = {korvel::WidgetKind::processUsage, korvel::WidgetKind::temperatureSensor, korvel::WidgetKind::shortcuts};

    using namespace korvel;
    // The panel the forms count as the one being edited. It is kept out of the list literal
    // because the callback below needs its id.
    auto edited = PanelItem::make(UUID::random(), PanelItemKind::cpuGpu, "", WidgetStore::make());
    auto store = PanelStore::make({edited, PanelItem::make(UUID::random(), PanelItemKind::memory, "", WidgetStore::make()),
                                   PanelItem::make(UUID::random(), PanelItemKind::network, "", WidgetStore::make()),
                                   PanelItem::make(UUID::random(), PanelItemKind::combined, "", WidgetStore::make())});
    QWidget window;
    window.setWindowTitle("Widget settings");
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(24);
    std::vector<std::shared_ptr<BaseWidget>> widgets;
    for (const auto kind : kinds) {
        auto widget = Widgets::fallback(kind);
        // The cast rests on the check of the kind just before it: it is unchecked and would be
        // undefined for another widget type.
        if (kind == WidgetKind::temperatureSensor)
            static_cast<MonitorWidget<TemperatureSensorWidget>&>(*widget).modifyModel([](TemperatureSensorWidget& m) { m.setFilter(true); });
        // Links to the memory panel, the second in the store, and so to another panel than the
        // edited one.
        widget->setLinkedPanel(store->panelItems()[1]->id());
        // indexOf() gives -1 for an absent option and 0 would be the program itself, hence the
        // test for more than 0. An option at the very end has no value and is ignored.
        if (const int custom = static_cast<int>(arguments.indexOf("--custom-title")); custom > 0 && custom + 1 < arguments.size())
            widget->setTitleSettings({true, arguments[custom + 1].toStdString(), true});
        widgets.push_back(widget);
        auto* form = new WidgetSettingsView(widget, store, [edited] { return std::optional<UUID>(edited->id()); });
        form->setFixedWidth(280);
        layout->addWidget(form, 0, Qt::AlignTop);
    }
    // A form is 280 wide with 24 between forms and 16 at either side: n * 280 + (n - 1) * 24 + 32
    // is n * 304 + 8, so 920 for three kinds.
    window.resize(static_cast<int>(kinds.size()) * 304 + 8, 640);
    const int output = static_cast<int>(arguments.indexOf("--output"));
    // With a file name the window is shown, drawn once into the picture and the program ends, with
    // 1 as its exit code if saving fails. Otherwise the window stays open.
    if (output > 0 && output + 1 < arguments.size()) {
        window.show();
        // Lets the pending layout and refresh events run before the picture is taken.
        QCoreApplication::processEvents();
        return window.grab().save(arguments[output + 1]) ? 0 : 1;
    }
    window.show();
    return app.exec();
}
