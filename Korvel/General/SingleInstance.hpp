#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QDBusConnection>
#include <QObject>

namespace korvel {

/// One running Korvel per display of a session: the first start on a display owns the name
/// "org.brenlow.Korvel" (the debug build's "org.brenlow.Korvel-debug") with the display appended on the session
/// bus and answers "Activate"; a later start on the same display asks the owner to show its window and ends. Two
/// graphical sessions of one user (two displays) share one per-user bus, so a start on another display runs on
/// its own there. Without a session bus every start runs on its own.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.brenlow.Korvel.Application")
public:
    enum class Outcome { primary, activatedOther, noBus };

    /// The display this program draws on, as the platform layer connects to it: for the X11 plugin `DISPLAY`
    /// without its screen number ("x11:" before it), for a Wayland plugin `WAYLAND_DISPLAY` ("wayland-0" when
    /// unset; "wayland:" before it); none for a plugin that draws on no display (offscreen).
    static std::optional<std::string> displayOf(const std::string& platformName, const char* x11Display,
                                                const char* waylandDisplay);
    /// The display of this program's platform plugin and environment.
    static std::optional<std::string> currentDisplay();
    /// `serviceName` for the instance on `display`: the name itself without a display, else with one more
    /// element naming it ("org.brenlow.Korvel.x11_3a_3a0" for "x11::0"), every byte but a letter or digit written
    /// as "_" and its two hex digits; a display too long for a bus name is named by its digest.
    static std::string busName(const std::string& serviceName, const std::optional<std::string>& display);

    /// `onActivate` runs on the GUI thread when another start on the same display asks.
    SingleInstance(std::string serviceName, std::optional<std::string> display, std::function<void()> onActivate,
                   QDBusConnection bus = QDBusConnection::sessionBus());
    ~SingleInstance() override;
    Outcome claim();
    /// The name owned on the bus: `busName(serviceName, display)`.
    const std::string& serviceName() const { return serviceName_; }
    static constexpr const char* objectPath = "/org/brenlow/Korvel";

public slots:
    Q_SCRIPTABLE void Activate();

private:
    std::string serviceName_;
    std::function<void()> onActivate_;
    QDBusConnection bus_;
    bool registered_ = false;
};

}  // namespace korvel
