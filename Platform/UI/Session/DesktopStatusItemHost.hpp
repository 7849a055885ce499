#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDBusConnection>

#include "Platform/Core/Lifetime.hpp"
#include "Platform/UI/Session/StatusItemHost.hpp"

class QDBusServiceWatcher;
class QObject;

namespace platform::session {

/// The status items of this desktop: in its tray while a tray takes them and gives room for a figure, else in
/// the strip window. It keeps every item's content, so that a change of host moves all of them: to the strip
/// when the tray proves too small (it stays there), and between the strip and a StatusNotifierItem host as
/// that host's watcher comes and goes on the session bus (a panel started after the monitor, or restarted), and
/// as the watcher says a host registered or went (a panel that starts after its watcher: the items go to it when
/// it registers, however late). What the watcher says is only a cue to ask it again, by its name, so another
/// connection's word moves nothing the watcher does not confirm.
/// A StatusNotifierItem tray whose watcher goes stands aside with its icons while the strip shows the items, and
/// the same icons (bus names, ids, order) go back to the tray when a watcher comes again: a panel restarted sees
/// the items it showed before, not new ones. The same host offered again (a watcher replaced within the moment
/// before the move) keeps the items where they are. The desktop is asked without waiting: until its first answer
/// the items show nowhere (they are kept, and shown where the answer says), and a later, other answer to the same
/// question (a watcher that replied after its patience) moves them as a change of the desktop would.
class DesktopStatusItemHost final : public StatusItemHost {
public:
    /// Takes a host for the desktop as the factory found it.
    using Offer = std::function<void(std::unique_ptr<StatusItemHost> host)>;
    /// Finds the host for the desktop as it is now, a tray or the strip, and offers it on the GUI thread once
    /// the desktop has answered (before it returns where nothing needs asking). It may offer again, later, where
    /// a better answer comes late. Its questions live in `context`, which goes with the desktop host; an offer for
    /// a question asked again since is not taken.
    using Factory = std::function<void(bool trayAllowed, QObject* context, Offer offer)>;

    /// `follow` follows the StatusNotifierItem watcher of the session bus; tests give none.
    explicit DesktopStatusItemHost(Factory factory, bool follow = true);
    /// Follows the StatusNotifierItem watcher of `followed`; a connection that is not connected: none.
    DesktopStatusItemHost(Factory factory, const QDBusConnection& followed);
    ~DesktopStatusItemHost() override;

    /// The host's kind; the strip's while the desktop's first answer is awaited.
    Kind kind() const override { return host_ ? host_->kind() : Kind::strip; }
    using StatusItemHost::setItem;
    void setItem(const std::string& id, const StatusItemContent& content) override;
    void removeItem(const std::string& id) override;
    std::vector<std::string> itemIDs() const override;
    QRect itemRect(const std::string& id) const override;
    void setClickHandler(ClickHandler handler) override;

    /// Asks the desktop again which host to use, and moves the items there when it changed.
    void reconsider();
    /// Whether the desktop has answered, so that the items show in a host.
    bool settled() const { return host_ != nullptr; }
    /// The host of the moment (settled only).
    const StatusItemHost& current() const { return *host_; }

private:
    // What happens to the host being left: it may wait for its tray to come back (a tray gone), or not.
    enum class Leaving { mayWait, forGood };
    void ask(bool trayAllowed, Leaving leaving);
    void offered(std::unique_ptr<StatusItemHost> host, Leaving leaving);
    void use(std::unique_ptr<StatusItemHost> host, Leaving leaving);
    void follow(const QDBusConnection& bus);
    // The watcher said its hosts changed: asked again on the next turn, once for every word of that turn.
    void cue();

    Factory factory_;
    std::unique_ptr<StatusItemHost> host_;
    std::unique_ptr<StatusItemHost> parked_;  // a tray that went, with its icons, while the strip shows them
    std::vector<std::pair<std::string, StatusItemContent>> items_;
    std::shared_ptr<ClickHandler> clickHandler_ = std::make_shared<ClickHandler>();
    bool trayTooSmall_ = false;
    std::uint64_t question_ = 0;  // the latest question to the factory: only its offers count
    QDBusServiceWatcher* watcher_ = nullptr;
    std::unique_ptr<QObject> hostWords_;  // hears the watcher's signals of its hosts
    bool cued_ = false;
    std::unique_ptr<QObject> questions_;  // the context of the factory's questions
    platform::Lifetime lifetime_;
};

}  // namespace platform::session
