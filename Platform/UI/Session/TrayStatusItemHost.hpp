#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QObject>

#include "Platform/Core/Lifetime.hpp"
#include "Platform/UI/Session/StatusItemHost.hpp"

class QSystemTrayIcon;
class QTimer;

namespace platform::session {

class StatusNotifierItem;

/// Status items as tray icons: each icon of an item is an icon of its own in the tray, drawn for the square the
/// host gives (TrayIconPlan), and a click on any of them reports the item. Two protocols:
/// - StatusNotifierItem (a watcher with a host on the session bus): our own item per icon, whose pixels are
///   drawn for each size offered, whose title is the icon's figure in words and whose tooltip is the item's title
///   over all its figures; a click reports the position the host gives (the panel then opens there, or at the
///   pointer). The icons take the desktop's light or dark look, since such a host tells nothing of its colours.
/// - XEmbed (an X11 tray): a QSystemTrayIcon per icon, drawn at paint time for the icon window's size; the
///   look follows the tray's own background, read from the screen where the icon sits before it is drawn. A
///   tray that gives less than TrayIconPlan::minimumSide points reports itself unsuitable (once, after a second,
///   so that a passing size does not count).
/// Titles and tooltips change at most once a second (`wordsInterval`); pictures change when the content does.
/// Icons stay in the tray as long as they can: an item removed and another set in the same turn (a layout made
/// anew) passes its icons on, and new content with as many icons keeps them in place; only another number of
/// icons makes them all again.
class TrayStatusItemHost final : public StatusItemHost {
public:
    enum class Protocol { statusNotifier, xembed };
    static constexpr int wordsInterval = 1000;  // milliseconds

    /// How the desktop is asked for its tray.
    struct Asking {
        /// How long the watcher's answer is awaited before the desktop is taken as it is without it.
        std::chrono::milliseconds patience{1000};
        /// Whether an X11 tray runs; none: Qt's own answer, on X11 only.
        std::function<bool()> xembedTray;
    };
    /// Finds the protocol of the tray on this desktop, if any, without waiting: a StatusNotifierItem host first,
    /// else an XEmbed tray. `answer` runs on the context's thread once the watcher has answered, or once the
    /// patience is over (then with the XEmbed tray or none), and again with the StatusNotifierItem host when the
    /// watcher says after that that one is registered. Nothing runs once the context is gone.
    static void available(const QDBusConnection& bus, QObject* context,
                          std::function<void(std::optional<Protocol>)> answer, Asking asking);
    static void available(const QDBusConnection& bus, QObject* context,
                          std::function<void(std::optional<Protocol>)> answer) {
        available(bus, context, std::move(answer), Asking());
    }

    /// `busAddress`: the bus of the StatusNotifierItem host; empty: the session bus.
    explicit TrayStatusItemHost(Protocol protocol, QString busAddress = {});
    ~TrayStatusItemHost() override;

    Kind kind() const override { return Kind::tray; }
    Protocol protocol() const { return protocol_; }
    using StatusItemHost::setItem;
    void setItem(const std::string& id, const StatusItemContent& content) override;
    void removeItem(const std::string& id) override;
    std::vector<std::string> itemIDs() const override;
    QRect itemRect(const std::string& id) const override;
    void setClickHandler(ClickHandler handler) override;
    void setUnsuitableHandler(std::function<void()> handler) override;
    /// Another tray host of the same protocol on the same bus.
    bool showsLike(const StatusItemHost& other) const override;
    /// A StatusNotifierItem tray: its items stay on the bus while no watcher runs, under the names a host
    /// that starts again remembers them by.
    bool waitsForItsTray() const override { return protocol_ == Protocol::statusNotifier; }

    /// Where a StatusNotifierItem click places the panel: the position the host gives (in points, as toolkits
    /// give root coordinates in their scaled units), moved to the edge of the screen's free area when it lies in
    /// a panel's reserved edge; empty for (0, 0).
    static QRect clickAnchor(QPoint position);
    /// The number of tray icons an item has now (tests).
    std::size_t iconCount(const std::string& id) const;

    struct Icon;
    struct Item;

private:
    void updateIcons(Item& item, const StatusItemContent& content);
    void showWords();
    void reportRoom(QSize room);

    Protocol protocol_;
    QString busAddress_;
    std::vector<std::unique_ptr<Item>> items_;
    std::vector<std::unique_ptr<Item>> retired_;  // removed this turn
    std::shared_ptr<ClickHandler> clickHandler_ = std::make_shared<ClickHandler>();
    std::function<void()> unsuitable_;
    bool reportedUnsuitable_ = false;
    QSize smallestRoom_;
    QTimer* wordsTimer_ = nullptr;
    bool wordsPending_ = false;
    platform::Lifetime lifetime_;
    // What the appearance's changes are heard for: it goes first, with the host.
    std::unique_ptr<QObject> appearanceContext_ = std::make_unique<QObject>();
};

}  // namespace platform::session
