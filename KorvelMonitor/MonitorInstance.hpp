#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QDBusConnection>
#include <QObject>

namespace korvel {

/// One running KorvelMonitor per display of a session: the first start on a display owns the monitor's name
/// with the display appended (`platform::session::instancename::busName`) on the session bus and answers
/// "Show"; a later start on the same display asks the owner to show its panel and ends, so two monitors never
/// draw two strips (or two sets of tray icons) on one screen. Two graphical sessions of one user share one
/// per-user bus, so a start on another display runs on its own there. Without a session bus every start runs on
/// its own.
class MonitorInstance final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.brenlow.KorvelMonitor.Application")
public:
    enum class Outcome { primary, showedOther, noBus };

    /// `onShow` runs on the GUI thread when another start on the same display asks.
    MonitorInstance(std::string serviceName, std::optional<std::string> display, std::function<void()> onShow,
                    QDBusConnection bus = QDBusConnection::sessionBus());
    ~MonitorInstance() override;
    Outcome claim();
    /// The name owned on the bus.
    const std::string& serviceName() const { return serviceName_; }
    static constexpr const char* objectPath = "/org/brenlow/KorvelMonitor";

public slots:
    Q_SCRIPTABLE void Show();

private:
    std::string serviceName_;
    std::function<void()> onShow_;
    QDBusConnection bus_;
    bool registered_ = false;
};

}  // namespace korvel
