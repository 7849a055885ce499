#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"

namespace korvel {

/// The monitor draws in the appearance the user chose in Korvel's settings: Korvel's "settingsTheme" ("light",
/// "dark", else the desktop's) read from Korvel's defaults at start and again whenever Korvel says the theme
/// changed. The strip, the tray icons of a StatusNotifierItem host and the panels all read the one
/// appearance service this source feeds.
class MonitorAppearance {
public:
    /// Korvel's key, read here without Korvel's code.
    static inline const platform::UserDefaultsKey<std::string> theme{"settingsTheme", "system"};

    /// `readTheme` gives the stored theme as it is now (re-reading the file another program wrote).
    MonitorAppearance(platform::ThemedAppearanceSource& source, std::function<std::string()> readTheme);
    /// Reads Korvel's theme from its defaults object (none: the desktop's appearance).
    static std::function<std::string()> reader(std::shared_ptr<platform::UserDefaults> korvelDefaults);

    /// Reads the theme again and applies it; the appearance service and the palette follow.
    void follow();

private:
    platform::ThemedAppearanceSource& source_;
    std::function<std::string()> readTheme_;
};

}  // namespace korvel
