#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QObject>

#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/IPC/PeerRequirement.hpp"

class QDBusMessage;

namespace platform::session {

/// Notifications between our own programs in the user's session: a bare name, such as
/// "org.brenlow.KorvelMonitor.quit", that carries nothing else. A name is an interface and a member joined by
/// the last dot ("org.brenlow.KorvelMonitor" and "quit").
class SessionNotificationCenter {
public:
    virtual ~SessionNotificationCenter() = default;

    /// Tells every program of ours in the session. False when it could not be sent (no session bus, or a name
    /// that is not an interface and a member).
    virtual bool post(const std::string& name) = 0;
    /// Calls `handler` on the GUI thread for each notification `name` that one of our programs posts, until the
    /// returned subscription is cancelled or dropped. Notifications from anybody else are ignored.
    virtual AnyCancellable observe(const std::string& name, std::function<void()> handler) = 0;
};

/// Splits "org.brenlow.KorvelMonitor.quit" into its interface and member; none unless both are valid D-Bus
/// names.
std::optional<std::pair<std::string, std::string>> splitNotificationName(const std::string& name);

/// The notifications as D-Bus signals on the session bus, sent from the object path of their interface
/// ("/org/brenlow/KorvelMonitor" for "org.brenlow.KorvelMonitor.quit") to everyone.
///
/// A received signal counts only when its sender can be shown to be one of our programs: the bus daemon names
/// the sending connection's user (GetConnectionUnixUser) and process (GetConnectionUnixProcessID), and the
/// process's executable (/proc/PID/exe) must satisfy `senders` (by default: our user, and the korvel or
/// korvel-monitor of this install). Anything that cannot be checked is ignored, as is a signal with arguments.
/// The check runs asynchronously (the GUI thread never waits for the bus); a connection's verdict is kept, as
/// the bus never gives its unique name to another connection.
///
/// A pid is not a handle: a process of our own user could end and have its pid taken between the signal and
/// the check. Only a process of the same user could exploit that, and such a process can already do anything
/// our programs can.
class DBusSessionNotificationCenter final : public QObject, public SessionNotificationCenter {
    Q_OBJECT

public:
    struct Options {
        std::optional<QDBusConnection> connection;       // none: the session bus
        std::optional<ipc::PeerRequirement> senders;     // none: ourPrograms()
        /// Names that count only from a program of this login session (platform::ProcessSession): the user's
        /// programs in another session may share a per-user bus, and must not, say, make this session's monitor
        /// quit.
        std::vector<std::string> sessionBound;
    };

    /// Our user, running the korvel or korvel-monitor that lies beside the running program (InstallLayout).
    static ipc::PeerRequirement ourPrograms();

    explicit DBusSessionNotificationCenter(Options options);
    DBusSessionNotificationCenter() : DBusSessionNotificationCenter(Options{}) {}
    ~DBusSessionNotificationCenter() override;

    bool post(const std::string& name) override;
    AnyCancellable observe(const std::string& name, std::function<void()> handler) override;

    /// Whether the bus is there at all.
    bool isConnected() const;

private slots:
    void receive(const QDBusMessage& message);

private:
    enum class Verdict { pending, accepted, refused };
    struct Sender {
        Verdict verdict = Verdict::pending;
        bool sameSession = false;          // the sender runs in this login session
        std::vector<std::string> waiting;  // names received while the check runs
    };

    void check(const QString& sender);
    void decide(const QString& sender, bool accepted, bool sameSession);
    void deliver(const std::string& name, const QString& sender, bool sameSession);
    void unobserve(const std::string& name, std::uint64_t id);

    QDBusConnection bus_;
    ipc::PeerRequirement senders_;
    std::vector<std::string> sessionBound_;
    std::map<std::string, std::map<std::uint64_t, std::function<void()>>> observers_;
    std::map<QString, Sender> verdicts_;
    std::uint64_t nextID_ = 1;
};

}  // namespace platform::session
