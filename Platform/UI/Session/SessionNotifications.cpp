/*
 * Carries named notifications between programs as D-Bus signals without arguments, and hands an
 * incoming one to its handlers only after its sender has been judged. Posting, observing and
 * disconnecting all derive path, interface and member from the name in the same way, so they meet
 * on the same signal. An incoming signal is looked up by sender: the first one starts two
 * questions to the bus, later ones wait with it, and the verdict then releases or drops the
 * waiting names. Verdicts are kept, so a known sender's signals are settled at once. The maps are
 * changed without locks, from calls and bus replies alike.
 */
#include "Platform/UI/Session/SessionNotifications.hpp"

#include <unistd.h>

#include <algorithm>
#include <memory>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

#include "Platform/Core/InstallLayout.hpp"
#include "Platform/Core/ProcessSession.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

namespace platform::session {

namespace {

constexpr const char* kSubsystem = "org.brenlow.platform";
constexpr const char* kCategory = "session";
// Verdicts kept before the oldest are forgotten (a forgotten sender is simply checked again).
constexpr std::size_t kVerdictLimit = 64;

void log(LogMessageType type, const std::string& message) {
    UnifiedLog::write({kSubsystem, kCategory, type, message});
}

// The ranges are spelled out, so the locale has no say: "_a1" passes, while "1a", "a-b" and an
// empty element fail.
bool isNameElement(const std::string& element) {
    if (element.empty() || (element[0] >= '0' && element[0] <= '9')) return false;
    for (const char c : element)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// "a.b" gives "/a/b". The result is a legal object path only for an interface that
// splitNotificationName has accepted.
QString objectPathFor(const std::string& interface) {
    std::string path = "/" + interface;
    for (char& c : path)
        if (c == '.') c = '/';
    return QString::fromStdString(path);
}

const QString kBus = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

}  // namespace

// "a.b.Changed" gives "a.b" and "Changed"; "a.Changed" is refused because its interface has one
// element. Names kept in observers_ have passed this once, which is why later calls use the result
// unchecked.
std::optional<std::pair<std::string, std::string>> splitNotificationName(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || name.size() > 255) return std::nullopt;
    std::string interface = name.substr(0, dot), member = name.substr(dot + 1);
    if (!isNameElement(member)) return std::nullopt;
    // An interface has at least two elements.
    std::size_t start = 0, elements = 0;
    while (true) {
        const auto next = interface.find('.', start);
        // The last element has no dot after it and runs to the end. A leading, trailing or doubled
        // dot yields an empty element, which is refused here.
        if (!isNameElement(interface.substr(start, next == std::string::npos ? std::string::npos : next - start)))
            return std::nullopt;
        ++elements;
        if (next == std::string::npos) break;
        start = next + 1;
    }
    if (elements < 2) return std::nullopt;
    return std::make_pair(std::move(interface), std::move(member));
}

// The user must match in either case; the brackets let one of the two executables satisfy the
// rest.
ipc::PeerRequirement DBusSessionNotificationCenter::ourPrograms() {
    const auto programs = InstallLayout::current().programs;
    return ipc::PeerRequirement::user(::geteuid()) &&
           (ipc::PeerRequirement::executable(programs / "korvel") ||
            ipc::PeerRequirement::executable(programs / "korvel-monitor"));
}

DBusSessionNotificationCenter::DBusSessionNotificationCenter(Options options)
    : bus_(options.connection ? *options.connection : QDBusConnection::sessionBus()),
      senders_(options.senders ? *options.senders : ourPrograms()),
      sessionBound_(std::move(options.sessionBound)) {
    // The object stays usable without a bus: post returns false, and observe keeps handlers
    // without connecting a signal.
    if (!bus_.isConnected()) log(LogMessageType::info, "No session bus: notifications between our programs are off.");
}

DBusSessionNotificationCenter::~DBusSessionNotificationCenter() {
    for (const auto& [name, observers] : observers_) {
        // An emptied entry stays in the map, but unobserve has already disconnected its signal.
        if (observers.empty()) continue;
        const auto parts = splitNotificationName(name);
        bus_.disconnect(QString(), objectPathFor(parts->first), QString::fromStdString(parts->first),
                        QString::fromStdString(parts->second), this, SLOT(receive(QDBusMessage)));
    }
}

bool DBusSessionNotificationCenter::isConnected() const { return bus_.isConnected(); }

// True means the signal was queued for sending, not that anyone received it. Handlers in this
// process are not called from here.
bool DBusSessionNotificationCenter::post(const std::string& name) {
    const auto parts = splitNotificationName(name);
    if (!parts || !bus_.isConnected()) return false;
    const QDBusMessage signal = QDBusMessage::createSignal(
        objectPathFor(parts->first), QString::fromStdString(parts->first), QString::fromStdString(parts->second));
    return bus_.send(signal);
}

AnyCancellable DBusSessionNotificationCenter::observe(const std::string& name, std::function<void()> handler) {
    const auto parts = splitNotificationName(name);
    if (!parts || !handler) return AnyCancellable{};
    auto& observers = observers_[name];
    if (observers.empty() && bus_.isConnected()) {
        // Any sender: the sender is checked when a signal arrives.
        bus_.connect(QString(), objectPathFor(parts->first), QString::fromStdString(parts->first),
                     QString::fromStdString(parts->second), this, SLOT(receive(QDBusMessage)));
    }
    const std::uint64_t id = nextID_++;
    observers.emplace(id, std::move(handler));
    // The cancellable may outlive this object; the guarded pointer is null by then and cancelling
    // does nothing.
    return AnyCancellable([self = QPointer(this), name, id] {
        if (self) self->unobserve(name, id);
    });
}

void DBusSessionNotificationCenter::unobserve(const std::string& name, std::uint64_t id) {
    auto it = observers_.find(name);
    // The erase happens inside this test. Only the call that removes the last handler goes on to
    // disconnect; cancelling twice erases nothing and stops here.
    if (it == observers_.end() || it->second.erase(id) == 0 || !it->second.empty()) return;
    const auto parts = splitNotificationName(name);
    bus_.disconnect(QString(), objectPathFor(parts->first), QString::fromStdString(parts->first),
                    QString::fromStdString(parts->second), this, SLOT(receive(QDBusMessage)));
}

void DBusSessionNotificationCenter::receive(const QDBusMessage& message) {
    const std::string name = message.interface().toStdString() + "." + message.member().toStdString();
    const QString sender = message.service();
    // Tested before the sender is looked up, so such a signal creates no verdict and asks the bus
    // nothing.
    if (!message.arguments().isEmpty()) {
        log(LogMessageType::standard, "Ignored " + name + " from " + sender.toStdString() + ": it carries arguments.");
        return;
    }
    if (sender.isEmpty()) return;
    // Only the signal that creates the entry is fresh: three signals before the answers mean one
    // check and three waiting names.
    auto [it, fresh] = verdicts_.try_emplace(sender);
    switch (it->second.verdict) {
    case Verdict::accepted: deliver(name, sender, it->second.sameSession); return;
    case Verdict::refused: return;
    case Verdict::pending: it->second.waiting.push_back(name); break;
    }
    if (fresh) check(sender);
}

void DBusSessionNotificationCenter::check(const QString& sender) {
    // Both questions at once; the verdict waits for both answers.
    struct Answers {
        std::optional<uid_t> uid;
        std::optional<pid_t> pid;
        int outstanding = 2;
    };
    // Shared, because both reply handlers run after this function has returned.
    auto answers = std::make_shared<Answers>();
    auto ask = [&](const QString& method) {
        QDBusMessage call = QDBusMessage::createMethodCall(kBus, kBusPath, kBus, method);
        call << sender;
        return new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    };
    auto finish = [this, answers, sender] {
        // The first reply takes the count from 2 to 1 and stops; the second decides. A failed
        // reply counts too, leaving its value empty, so the waiting names are still settled.
        if (--answers->outstanding > 0) return;
        if (!answers->uid || !answers->pid) {
            log(LogMessageType::standard, "Ignored a notification from " + sender.toStdString() +
                                              ": the bus does not say who sent it.");
            decide(sender, false, false);
            return;
        }
        ipc::PeerIdentity peer;
        peer.pid = *answers->pid;
        peer.uid = *answers->uid;
        peer.executable = ipc::readProcessExecutable(peer.pid);
        const bool accepted = senders_.isSatisfiedBy(peer);
        if (!accepted) {
            log(LogMessageType::standard, "Ignored a notification from " + sender.toStdString() + " (" +
                                              peer.description() + "): not " + senders_.description() + ".");
        }
        // The session is looked up only for an accepted sender; a refused one counts as foreign.
        const bool sameSession = accepted && ProcessSession::current().contains(ProcessSession::of(peer.pid));
        decide(sender, accepted, sameSession);
    };
    auto* uidWatcher = ask(QStringLiteral("GetConnectionUnixUser"));
    connect(uidWatcher, &QDBusPendingCallWatcher::finished, this, [answers, finish](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<quint32> reply = *w;
        if (reply.isValid()) answers->uid = static_cast<uid_t>(reply.value());
        w->deleteLater();
        finish();
    });
    auto* pidWatcher = ask(QStringLiteral("GetConnectionUnixProcessID"));
    connect(pidWatcher, &QDBusPendingCallWatcher::finished, this, [answers, finish](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<quint32> reply = *w;
        if (reply.isValid() && reply.value() > 0) answers->pid = static_cast<pid_t>(reply.value());
        w->deleteLater();
        finish();
    });
}

void DBusSessionNotificationCenter::decide(const QString& sender, bool accepted, bool sameSession) {
    auto it = verdicts_.find(sender);
    if (it == verdicts_.end()) return;
    it->second.verdict = accepted ? Verdict::accepted : Verdict::refused;
    it->second.sameSession = sameSession;
    // Taken out before any handler runs, so the loop below does not depend on the map entry.
    const auto waiting = std::exchange(it->second.waiting, {});
    // With 65 entries, every other settled verdict goes in one sweep. Pending ones stay, since
    // they hold waiting names and decide needs their entry; the map can therefore exceed the limit
    // for a while.
    if (verdicts_.size() > kVerdictLimit) {
        // Forget the settled verdicts of other senders; a sender seen again is checked again.
        for (auto old = verdicts_.begin(); old != verdicts_.end();) {
            if (old->first != sender && old->second.verdict != Verdict::pending) old = verdicts_.erase(old);
            else ++old;
        }
    }
    if (!accepted) return;
    for (const auto& name : waiting) deliver(name, sender, sameSession);
}

void DBusSessionNotificationCenter::deliver(const std::string& name, const QString& sender, bool sameSession) {
    // Only names listed in sessionBound_ are held to the session; others pass from any accepted
    // sender.
    if (!sameSession && std::find(sessionBound_.begin(), sessionBound_.end(), name) != sessionBound_.end()) {
        log(LogMessageType::standard,
            "Ignored " + name + " from " + sender.toStdString() + ": it comes from a program of another session.");
        return;
    }
    auto it = observers_.find(name);
    if (it == observers_.end()) return;
    // A handler may add or end observations (or quit): call a copy.
    const auto handlers = it->second;
    for (const auto& [id, handler] : handlers) handler();
}

}  // namespace platform::session
