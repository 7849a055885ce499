/*
 * Claims a bus name for the first start and turns a later start into one blocking method call to
 * the name's owner. The constructor registers nothing; claim() decides which side this process is
 * on. On the owner's side Qt hands incoming calls to handleMessage, which runs the callback and
 * then replies.
 */
#include "Platform/UI/Session/SingleInstance.hpp"

#include <QDBusMessage>

#include "Platform/UI/Session/InstanceName.hpp"

namespace platform::session {

SingleInstance::SingleInstance(const std::string& serviceName, const std::optional<std::string>& display,
                               Endpoint endpoint, std::function<void()> onAsked, QDBusConnection bus)
    : serviceName_(instancename::busName(serviceName, display)), endpoint_(std::move(endpoint)),
      onAsked_(std::move(onAsked)), bus_(std::move(bus)) {}

// A later start never sets registered_, so its end leaves the owner's name and object alone.
SingleInstance::~SingleInstance() {
    if (!registered_) return;
    bus_.unregisterObject(endpoint_.objectPath);
    bus_.unregisterService(QString::fromStdString(serviceName_));
}

SingleInstance::Outcome SingleInstance::claim() {
    askFailure_.reset();
    if (!bus_.isConnected()) return Outcome::noBus;
    const QString name = QString::fromStdString(serviceName_);
    if (bus_.registerService(name)) {
        bus_.registerVirtualObject(endpoint_.objectPath, this);
        registered_ = true;
        return Outcome::primary;
    }
    // The name is owned: only the owner's object answers at our path, so asking it to show itself is all a second
    // start does.
    const QDBusMessage call =
        QDBusMessage::createMethodCall(name, endpoint_.objectPath, endpoint_.interfaceName, endpoint_.methodName);
    // A timeout also comes back as an error message, so a silent owner fills askFailure_ while the
    // outcome stays askedOther.
    const QDBusMessage reply = bus_.call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ErrorMessage) askFailure_ = reply.errorMessage().toStdString();
    return Outcome::askedOther;
}

QString SingleInstance::introspect(const QString&) const {
    return QStringLiteral("<interface name=\"%1\"><method name=\"%2\"/></interface>")
        .arg(endpoint_.interfaceName, endpoint_.methodName);
}

bool SingleInstance::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // A call without an interface names the method alone, as D-Bus allows.
    const bool ours = message.type() == QDBusMessage::MethodCallMessage && message.member() == endpoint_.methodName &&
                      (message.interface().isEmpty() || message.interface() == endpoint_.interfaceName) &&
                      message.arguments().isEmpty();
    // On false, Qt answers the caller with an error.
    if (!ours) return false;
    // The reply waits for the callback: one that takes 4 s outlasts a second start's 3 s wait,
    // which then records a failure although the callback ran.
    if (onAsked_) onAsked_();
    connection.send(message.createReply());
    return true;
}

}  // namespace platform::session
