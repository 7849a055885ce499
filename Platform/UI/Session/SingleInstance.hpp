#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

namespace platform::session {

/// One running instance of a program per display of a session: the first start on a display owns the program's
/// name with the display appended (`instancename::busName`) on the session bus and answers one method without
/// arguments at its object path; a later start on the same display calls that method on the owner (which then
/// shows itself) and ends. Two graphical sessions of one user share one per-user bus, so a start on another
/// display runs on its own there. Without a session bus every start runs on its own.
class SingleInstance final : public QDBusVirtualObject {
public:
    /// Where the running instance answers, and the method a later start calls.
    struct Endpoint {
        QString objectPath;
        QString interfaceName;
        QString methodName;
    };
    enum class Outcome { primary, askedOther, noBus };

    /// `onAsked` runs on the GUI thread when another start on the same display calls the method.
    SingleInstance(const std::string& serviceName, const std::optional<std::string>& display, Endpoint endpoint,
                   std::function<void()> onAsked, QDBusConnection bus = QDBusConnection::sessionBus());
    ~SingleInstance() override;

    /// Owns the name, or asks its owner (waiting up to 3 s for the answer).
    Outcome claim();
    /// The name owned on the bus: `instancename::busName(serviceName, display)`.
    const std::string& serviceName() const { return serviceName_; }
    /// Why the owner did not answer the last claim's call; none when it answered or was not asked.
    const std::optional<std::string>& askFailure() const { return askFailure_; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    std::string serviceName_;
    Endpoint endpoint_;
    std::function<void()> onAsked_;
    QDBusConnection bus_;
    bool registered_ = false;
    std::optional<std::string> askFailure_;
};

}  // namespace platform::session
