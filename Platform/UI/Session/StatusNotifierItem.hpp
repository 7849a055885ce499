#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDBusConnection>
#include <QImage>
#include <QPoint>
#include <QString>

class QObject;

namespace platform::session {

/// One icon on a StatusNotifierItem host (the freedesktop status notifier protocol on the session bus): a
/// connection to the session bus of its own (object paths belong to a connection, and every item is at
/// /StatusNotifierItem) with the bus name "org.kde.StatusNotifierItem-PID-N", registered with the watcher, and
/// again whenever a watcher starts. The host reads the icon's pixels at the sizes offered
/// (`pixelSizes`, each drawn for its size), the title and the tooltip; each change is announced with the
/// protocol's signals. A click (Activate, SecondaryActivate or ContextMenu) reports the position the host gives,
/// in screen pixels ((0, 0) where it gives none).
class StatusNotifierItem {
public:
    using Pixmap = std::function<QImage(int pixels)>;
    using ClickHandler = std::function<void(QPoint position)>;
    static constexpr int pixelSizes[] = {16, 18, 20, 22, 24, 28, 32, 40, 44, 48, 64};

    /// `id` names the item for the host across restarts (hosts remember hidden items by it). `busAddress`
    /// names the bus; empty: the session bus.
    StatusNotifierItem(QString id, ClickHandler onClick, QString busAddress = {});
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    const QString& serviceName() const;
    /// A new picture: the host is told, and each size is drawn once when it asks.
    void setPixmap(Pixmap pixmap);
    void setTitle(const QString& title);
    void setToolTip(const QString& title, const QString& text);

    /// Asks, without waiting, whether a watcher runs on the bus and says a host is registered with it. `answer`
    /// runs once, on the context's thread, when the watcher replies (false for no watcher, an error or no reply
    /// within `timeout` milliseconds; -1: the bus's own timeout), and not at all once the context is gone. With
    /// no bus to ask it runs before this returns.
    static void askHostAvailable(const QDBusConnection& bus, QObject* context, std::function<void(bool)> answer,
                                 int timeout = -1);

    class Object;

private:
    std::unique_ptr<Object> object_;
};

}  // namespace platform::session
