/*
 * Builds the widgets' palette from the named colours and installs it on the application. A static
 * flag lets only the first successful call register an observer; after that the shared service's
 * announcements drive each switch between light and dark.
 */
#include "Platform/UI/Appearance/ApplicationPalette.hpp"

#include <memory>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"

namespace platform {

QPalette applicationPalette(bool dark) {
    // The style only lends its standard palette; it is made once per call and not kept.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    // The factory may return null for a style it doesn't have; the default palette then serves as
    // the base.
    QPalette p = fusion ? fusion->standardPalette() : QPalette();
    const Appearance appearance = dark ? Appearance::darkAppearance() : Appearance::light();
    auto set = [&](QPalette::ColorRole role, PaletteColor color) {
        p.setColor(role, palettecolor::resolve(color, appearance));
    };
    set(QPalette::Window, PaletteColor::windowBackground);
    set(QPalette::Base, PaletteColor::contentBackground);
    set(QPalette::AlternateBase, PaletteColor::alternateBackground);
    set(QPalette::Button, PaletteColor::raisedFill);
    set(QPalette::Highlight, PaletteColor::accentFallback);
    set(QPalette::PlaceholderText, PaletteColor::placeholderText);
    if (!dark) return p;
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
        set(role, PaletteColor::text);
    set(QPalette::ToolTipBase, PaletteColor::tooltipBackground);
    p.setColor(QPalette::HighlightedText, Qt::white);
    set(QPalette::Light, PaletteColor::bevelLight);
    set(QPalette::Midlight, PaletteColor::bevelMidlight);
    set(QPalette::Mid, PaletteColor::bevelMid);
    set(QPalette::Dark, PaletteColor::bevelDark);
    set(QPalette::Shadow, PaletteColor::bevelShadow);
    // Must follow the loop above: setColor without a group writes the disabled group too, so run
    // earlier these fainter colours would be overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, palettecolor::resolve(PaletteColor::disabledText, appearance));
    return p;
}

void followAppearanceWithPalette() {
    static bool following = false;
    // Without a QApplication the flag stays false, so a later call can still succeed.
    if (following || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    following = true;
    static bool shownDark = false;
    // shownDark is set before setPalette, so an announcement made while the palette is changing
    // already finds the new value and doesn't apply it again.
    auto apply = [](const Appearance& appearance) {
        shownDark = appearance.dark;
        QApplication::setPalette(applicationPalette(appearance.dark));
    };
    apply(AppearanceService::shared().appearance());
    // The service reads the palette again when it changes; a palette of the same lightness changes nothing more.
    AppearanceService::shared().observe([apply](const Appearance& appearance) {
        if (appearance.dark != shownDark) apply(appearance);
    });
}

}  // namespace platform
