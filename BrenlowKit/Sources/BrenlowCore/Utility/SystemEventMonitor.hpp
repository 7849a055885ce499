#pragma once

#include <functional>

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include "Platform/Core/Publishers/Completion.hpp"
#include "Platform/Core/Publishers/PassthroughSubject.hpp"

namespace brenlow {

/// Listens to the desktop for the system events the publishers of SystemPublisher carry, and sends them:
/// - waking from sleep: logind's PrepareForSleep(false) on the system bus;
/// - locking and unlocking: the Lock and Unlock signals of the program's own logind session, and the screen
///   saver's ActiveChanged on the session bus (the freedesktop and GNOME names);
/// - a change of the screen configuration: screens added or removed, the primary screen or a screen's geometry
///   changing (QGuiApplication and QScreen).
/// Signals are accepted only from the bus names that own those services. Without a bus (or the service) that
/// source simply stays quiet. Created on first use on the GUI thread; the subjects deliver on it.
class SystemEventMonitor final : public QObject {
    Q_OBJECT

public:
    static SystemEventMonitor& shared();

    /// Subscribes `slot` of `receiver` to logind's PrepareForSleep on `bus`. False when there is no such bus or
    /// no logind on it; the program then notices no wake, which is said in the log once (not once per try).
    static bool watchSleep(QDBusConnection bus, QObject* receiver, const char* slot);
    /// Asks logind on `bus` for the session of this process without waiting: `found` hears its object path later on
    /// this thread's loop, with `receiver` (never after it is gone), and nothing where logind does not answer.
    static void findOwnSession(const QDBusConnection& bus, QObject* receiver, std::function<void(const QString&)> found);

    const platform::PassthroughSubject<platform::Void>& didWake() const { return didWake_; }
    const platform::PassthroughSubject<platform::Void>& screenParametersChanged() const { return screens_; }
    const platform::PassthroughSubject<bool>& screenLocked() const { return locked_; }

public slots:
    // The translations from the desktop's signals (also how tests feed events).
    void prepareForSleep(bool start);
    void sessionLocked();
    void sessionUnlocked();
    void screenSaverActiveChanged(bool active);
    void screensChanged();

private:
    SystemEventMonitor();
    void connectSystemBus();
    void connectSessionBus();
    void watchScreens();

    platform::PassthroughSubject<platform::Void> didWake_;
    platform::PassthroughSubject<platform::Void> screens_;
    platform::PassthroughSubject<bool> locked_;
};

}  // namespace brenlow
