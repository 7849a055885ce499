/*
 * Builds the desktop actions as closures that own copies of the bus connection and the URL opener,
 * so they stay usable after the builder returns. Notices and reveal requests go out as
 * asynchronous D-Bus calls whose outcome comes back through a watcher, while opening a file goes
 * straight to the opener and reports at once. Reveal falls back to opening the parent folder when
 * the bus is not connected or the call fails.
 */
#include "Platform/UI/Desktop/DesktopActions.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {

// A server started by the bus for this call may take seconds to answer; past this it is taken for absent.
constexpr int answerTimeoutMilliseconds = 5000;

/// Sends `call` and returns at once; `answered` hears on this thread's loop whether a reply (not an error) came.
void send(const QDBusConnection& bus, const QDBusMessage& call, std::function<void(bool replied)> answered) {
    // The watcher has no parent, so it outlives this function and has to delete itself once the
    // answer, an error or the timeout arrives.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, answerTimeoutMilliseconds));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, answered = std::move(answered)] {
                         const bool replied = !watcher->isError();
                         // Deletion waits for the event loop, because the watcher is still
                         // emitting its own signal here.
                         watcher->deleteLater();
                         if (answered) answered(replied);
                     });
}

QUrl fileUrl(const std::filesystem::path& file) { return QUrl::fromLocalFile(QString::fromStdString(file.string())); }

}  // namespace

DesktopActions DesktopActions::system() {
    return over(QDBusConnection::sessionBus(), [](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

DesktopActions DesktopActions::over(const QDBusConnection& bus, std::function<bool(const QUrl&)> openUrl) {
    DesktopActions actions;
    actions.notify = [bus](const std::string& title, const std::string& message, Answered answered) {
        if (!bus.isConnected()) {
            // No service is asked in this case, so the answer comes before `notify` returns.
            if (answered) answered(false);
            return;
        }
        // Notify expects fixed argument types, hence the explicit uint and int below: id 0
        // replaces no earlier notice, and -1 leaves the display time to the server.
        QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                           QStringLiteral("/org/freedesktop/Notifications"),
                                           QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        QVariantMap hints;
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
        // Servers may read the body as markup; the texts name files, so they are escaped.
        call << QGuiApplication::applicationDisplayName() << uint(0) << QString() << QString::fromStdString(title)
             << QString::fromStdString(message).toHtmlEscaped() << QStringList() << hints << int(-1);
        send(bus, call, std::move(answered));
    };
    actions.reveal = [bus, openUrl](const std::filesystem::path& file, Answered answered) {
        const QUrl folder = fileUrl(file.parent_path());
        // Captures by value, since it may run from the reply handler long after `reveal` has
        // returned.
        auto openFolder = [openUrl, folder, answered] {
            const bool opened = openUrl && openUrl(folder);
            if (answered) answered(opened);
        };
        if (!bus.isConnected()) {
            openFolder();
            return;
        }
        QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                           QStringLiteral("/org/freedesktop/FileManager1"),
                                           QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // ShowItems takes URIs, not paths, followed by a startup id, which is left blank.
        call << QStringList{fileUrl(file).toString()} << QString();
        send(bus, call, [openFolder, answered](bool shown) {
            if (!shown)
                openFolder();
            else if (answered)
                answered(true);
        });
    };
    // An empty opener yields false here; calling it would throw std::bad_function_call.
    actions.open = [openUrl](const std::filesystem::path& file) { return openUrl && openUrl(fileUrl(file)); };
    return actions;
}

}  // namespace platform
