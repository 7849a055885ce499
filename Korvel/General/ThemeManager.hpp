#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QPalette>

#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/Lifetime.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"

namespace korvel {

using ThemedAppearanceSource = platform::ThemedAppearanceSource;

/// The user's choice of light, dark or the desktop's appearance, kept under "settingsTheme" and applied to the
/// whole program at once: the application palette and the appearance service that the drawn views read.
/// GUI thread only.
class KorvelThemeManager {
public:
    enum class Theme { system, light, dark };
    static constexpr std::array<Theme, 3> allThemes{Theme::system, Theme::light, Theme::dark};
    static std::string_view rawValue(Theme theme);
    /// "light" and "dark" name their themes; every other text (also "system") is system.
    static Theme themeFromStored(std::string_view raw);
    static std::string title(Theme theme);

    /// Reads the stored theme and applies it. `source` is the source the appearance service was made with (none:
    /// the palette alone is changed).
    KorvelThemeManager(std::shared_ptr<platform::UserDefaults> defaults, ThemedAppearanceSource* source);
    /// Changes whose notice is still on its way are told to nobody.
    ~KorvelThemeManager();

    /// The program's manager: installs a themed appearance service over the desktop's on first use.
    static KorvelThemeManager& shared();

    Theme theme() const { return theme_; }
    /// Stores the raw value and applies it (also when it cannot be stored: then the reason is given back).
    std::optional<std::string> setTheme(Theme theme);
    void applyTheme();
    /// Called on the GUI thread after each change of the theme, once the change is in the settings file (the
    /// defaults may write it on a queue of their own), so that KorvelMonitor, which reads that file when told,
    /// reads the new theme. One call per change, in the order made.
    void setChangeNotifier(std::function<void()> notifier) { notifier_ = std::move(notifier); }

    /// The palette the widgets draw with for a dark or light appearance.
    static QPalette palette(bool dark);

private:
    std::shared_ptr<platform::UserDefaults> defaults_;
    ThemedAppearanceSource* source_;
    Theme theme_ = Theme::system;
    std::function<void()> notifier_;
    platform::Lifetime lifetime_;
    // Waits for the defaults' writes off the GUI thread, then hands the notice to the GUI thread.
    platform::DispatchQueue notices_{"org.brenlow.Korvel.ThemeManager.notices"};
};

}  // namespace korvel
