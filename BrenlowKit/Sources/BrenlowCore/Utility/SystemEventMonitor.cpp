#include "BrenlowCore/Utility/SystemEventMonitor.hpp"

#include <unistd.h>

#include <atomic>
#include <string>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QScreen>

#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace brenlow {

namespace {
const QString login1 = QStringLiteral("org.freedesktop.login1");
}

SystemEventMonitor& SystemEventMonitor::shared() {
    static SystemEventMonitor* monitor = new SystemEventMonitor;  // lives for the whole program
    return *monitor;
}

SystemEventMonitor::SystemEventMonitor() {
    connectSystemBus();
    connectSessionBus();
    watchScreens();
}

bool SystemEventMonitor::watchSleep(QDBusConnection bus, QObject* receiver, const char* slot) {
    static std::atomic<bool> told{false};
    const char* missing = !bus.isConnected()                                      ? "there is no system bus"
                          : !bus.interface() || !bus.interface()->isServiceRegistered(login1) ? "logind is not running"
                                                                                  : nullptr;
    if (missing) {
        if (!told.exchange(true))
            AppLogger::info(std::string("Waking from sleep will not be noticed: ") + missing + ".");
        return false;
    }
    // Only logind's own connection may say it: the match names its bus name.
    return bus.connect(login1, QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), receiver,
                       slot);
}

void SystemEventMonitor::connectSystemBus() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!watchSleep(bus, this, SLOT(prepareForSleep(bool)))) return;
    // Our own session's lock signals: the session that this process belongs to. Asked after the window shows, so
    // the answer is not waited for.
    findOwnSession(bus, this, [this, bus](const QString& session) mutable {
        const QString interface = QStringLiteral("org.freedesktop.login1.Session");
        bus.connect(login1, session, interface, QStringLiteral("Lock"), this, SLOT(sessionLocked()));
        bus.connect(login1, session, interface, QStringLiteral("Unlock"), this, SLOT(sessionUnlocked()));
    });
}

void SystemEventMonitor::findOwnSession(const QDBusConnection& bus, QObject* receiver,
                                        std::function<void(const QString&)> found) {
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(login1, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("GetSessionByPID"));
    call << static_cast<quint32>(::getpid());
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver, [watcher, found = std::move(found)] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
        const QString session = reply.arguments().constFirst().value<QDBusObjectPath>().path();
        if (!session.isEmpty() && found) found(session);
    });
}

void SystemEventMonitor::connectSessionBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.connect(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/ScreenSaver"),
                QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                SLOT(screenSaverActiveChanged(bool)));
    bus.connect(QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
                QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                SLOT(screenSaverActiveChanged(bool)));
}

void SystemEventMonitor::watchScreens() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &SystemEventMonitor::screensChanged);
        connect(screen, &QScreen::availableGeometryChanged, this, &SystemEventMonitor::screensChanged);
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    connect(app, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        screensChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &SystemEventMonitor::screensChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &SystemEventMonitor::screensChanged);
}

void SystemEventMonitor::prepareForSleep(bool start) {
    if (!start) didWake_.send(platform::Void{});
}

void SystemEventMonitor::sessionLocked() { locked_.send(true); }

void SystemEventMonitor::sessionUnlocked() { locked_.send(false); }

void SystemEventMonitor::screenSaverActiveChanged(bool active) { locked_.send(active); }

void SystemEventMonitor::screensChanged() { screens_.send(platform::Void{}); }

}  // namespace brenlow
