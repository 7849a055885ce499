#include "Platform/UI/Desktop/DesktopActions.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

namespace platform {

namespace {

bool sendNotice(const std::string& title, const std::string& message) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                       "org.freedesktop.Notifications", "Notify");
    QVariantMap hints;
    hints.insert("sound-name", QStringLiteral("message-new-instant"));
    // Servers may read the body as markup; the texts name files, so they are escaped.
    call << QGuiApplication::applicationDisplayName() << uint(0) << QString() << QString::fromStdString(title)
         << QString::fromStdString(message).toHtmlEscaped() << QStringList() << hints << int(-1);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool showInFileManager(const std::filesystem::path& file) {
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
    auto bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                           "org.freedesktop.FileManager1", "ShowItems");
        call << QStringList{url.toString()} << QString();
        if (bus.call(call, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage) return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.parent_path().string())));
}

}  // namespace

DesktopActions DesktopActions::system() {
    return {sendNotice, showInFileManager, [](const std::filesystem::path& file) {
                return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
            }};
}

}  // namespace platform
