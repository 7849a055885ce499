#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QDBusConnection>
#include <QString>
#include <QVariant>

class QObject;

namespace platform::portalsettings {

/// A setting of the desktop's settings portal: its namespace and its key.
using Setting = std::pair<QString, QString>;

/// A value as the settings portal gives it, without the one or two variants that older portals wrap it in.
QVariant unwrap(QVariant value);

/// Reads `settings` from the desktop's settings portal (org.freedesktop.portal.Settings on the session bus) and
/// hands every answer, unwrapped, to `apply`; then connects the portal's SettingChanged signal to `slot` of
/// `receiver` (a slot taking QString, QString, QDBusVariant), from the portal's own bus name only. Only a portal
/// that is already running is asked (it is never started just for this), each read with a short timeout so that
/// a stuck portal cannot hold up a program's start. Without a session bus or a running portal nothing is read
/// or connected. Main thread.
void readAndFollow(const std::vector<Setting>& settings,
                   const std::function<void(const QString& group, const QString& key, const QVariant& value)>& apply,
                   QObject* receiver, const char* slot);

/// The same over `bus` without waiting for the portal: every read is sent and its answer handed to `apply` later,
/// on this thread's loop, as it comes (an unanswered read hands nothing). For what is first asked after the window
/// shows. The calls and their answers go with `receiver`. Only a running portal answers (none is started for this).
void readLaterAndFollow(const QDBusConnection& bus, const std::vector<Setting>& settings,
                        std::function<void(const QString& group, const QString& key, const QVariant& value)> apply,
                        QObject* receiver, const char* slot);

}  // namespace platform::portalsettings
