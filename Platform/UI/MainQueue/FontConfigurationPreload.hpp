#pragma once

#include <functional>
#include <future>

namespace platform {

/// Reads the system's font configuration on the background pool while the GUI thread goes on. Loading it
/// (fontconfig's configuration files and its caches of every installed font) takes 10-15 ms, and Qt does it on
/// the GUI thread the first time a widget measures text, which puts off the first window by as much. Made first
/// in main, before the application object, the load runs beside the making of that object (its display
/// connection and platform plugin) and is done before the first text is measured; Qt's own font database then
/// finds the configuration loaded.
///
/// `wait()` returns once the load has ended; the destructor waits too, so the load never outlives the program's
/// objects. Without fontconfig (a build without it) nothing is loaded.
class FontConfigurationPreload {
public:
    /// Starts `load` (by default fontconfig's initialisation) on the background pool.
    explicit FontConfigurationPreload(std::function<void()> load = loadSystemFontConfiguration);
    ~FontConfigurationPreload();
    FontConfigurationPreload(const FontConfigurationPreload&) = delete;
    FontConfigurationPreload& operator=(const FontConfigurationPreload&) = delete;

    void wait();

    /// Loads fontconfig's default configuration, as Qt's font database would on first use.
    static void loadSystemFontConfiguration();

private:
    std::future<void> done_;
};

}  // namespace platform
