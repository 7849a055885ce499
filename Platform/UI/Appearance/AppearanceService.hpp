#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include <QMetaObject>
#include <QObject>
#include <QPalette>

#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"

namespace platform {

/// The program's current appearance and its changes. Dark follows the desktop's colour-scheme preference; with
/// no preference (or no desktop answer) it follows the lightness of the desktop palette's window colour: the
/// application's palette as the desktop gave it, never one the program set itself (`applicationPalette`).
/// The accent is that palette's highlight colour. High contrast and reduce transparency are on only where the
/// desktop says so.
///
/// A change of the shared service's appearance (the desktop's, a palette change, or another service made the
/// shared one) is announced in this order: the service's own observers (the application palette follows
/// first), then everything that listens through `onAppearanceChange`, then every widget of the program is
/// repainted, so a view that resolves its colours at paint time follows without asking.
class AppearanceService {
public:
    using Observer = std::function<void(const Appearance&)>;
    using ObserverId = std::uint64_t;

    explicit AppearanceService(std::unique_ptr<AppearanceSource> source);
    ~AppearanceService();

    /// The service of the running program, reading the desktop portal (created on first use, main thread).
    static AppearanceService& shared();
    /// Replaces the shared service (tests, or a program that draws a fixed appearance); nullptr goes back to
    /// the desktop's. When the new service's appearance differs from the one it replaces, that is a change.
    static void setShared(std::unique_ptr<AppearanceService> service);

    const Appearance& appearance() const { return appearance_; }
    bool isDark() const { return appearance_.dark; }

    /// The service's own observers, for what keeps the program's state in step with this one service (the
    /// application palette). Views listen through `onAppearanceChange` instead.
    ObserverId observe(Observer observer);
    void removeObserver(ObserverId id);

    /// Reads the desktop and the palette again; announces a change when anything changed.
    void refresh();

    /// What the rules above make of a preference and a palette (exposed for tests).
    static Appearance resolve(const AppearanceSource& source, const QPalette& palette);

private:
    void announce();

    std::unique_ptr<AppearanceSource> source_;
    Appearance appearance_;
    std::map<ObserverId, Observer> observers_;
    ObserverId nextId_ = 1;
    std::unique_ptr<QObject> paletteWatcher_;
};

/// Where the changes of the program's appearance are announced to views (see `onAppearanceChange`).
class AppearanceChanges final : public QObject {
    Q_OBJECT
public:
    static AppearanceChanges& shared();

signals:
    void changed(const platform::Appearance& appearance);
};

/// The one way a view hears that the program's appearance changed (light or dark, the accent, high contrast,
/// reduced transparency): `handler` runs on the GUI thread with the new appearance after every change, for as
/// long as `context` lives. A view that resolves its colours at paint time needs none of it (every widget is
/// repainted after a change); one that keeps colours it resolved (a label's palette, a list's rows) sets them
/// again here.
QMetaObject::Connection onAppearanceChange(QObject* context, std::function<void(const Appearance&)> handler);
/// The same, for a handler that reads the appearance itself (`Appearance::current()`, a resolved colour).
QMetaObject::Connection onAppearanceChange(QObject* context, std::function<void()> handler);

}  // namespace platform
