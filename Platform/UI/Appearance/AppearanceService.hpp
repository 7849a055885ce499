#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include <QPalette>

#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"

class QObject;

namespace platform {

/// The program's current appearance and its changes. Dark follows the desktop's colour-scheme preference; with
/// no preference (or no desktop answer) it follows the lightness of the application palette's window colour.
/// The accent is the palette's highlight colour. High contrast and reduce transparency are on only where the
/// desktop says so. Observers hear of every change (on the main thread), also of palette changes.
class AppearanceService {
public:
    using Observer = std::function<void(const Appearance&)>;
    using ObserverId = std::uint64_t;

    explicit AppearanceService(std::unique_ptr<AppearanceSource> source);
    ~AppearanceService();

    /// The service of the running program, reading the desktop portal (created on first use, main thread).
    static AppearanceService& shared();
    /// Replaces the shared service (tests, or a program that draws a fixed appearance); nullptr goes back to
    /// the desktop's.
    static void setShared(std::unique_ptr<AppearanceService> service);

    const Appearance& appearance() const { return appearance_; }
    bool isDark() const { return appearance_.dark; }

    ObserverId observe(Observer observer);
    void removeObserver(ObserverId id);

    /// Reads the desktop and the palette again; tells the observers when anything changed.
    void refresh();

    /// What the rules above make of a preference and a palette (exposed for tests).
    static Appearance resolve(const AppearanceSource& source, const QPalette& palette);

private:
    std::unique_ptr<AppearanceSource> source_;
    Appearance appearance_;
    std::map<ObserverId, Observer> observers_;
    ObserverId nextId_ = 1;
    std::unique_ptr<QObject> paletteWatcher_;
};

}  // namespace platform
