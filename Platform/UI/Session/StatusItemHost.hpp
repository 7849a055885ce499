#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include "Platform/UI/Appearance/Appearance.hpp"

namespace platform::session {

/// One square icon of a status item in a tray, drawn when the host needs its pixels: for a square of `side`
/// points at `scale` device pixels a point, in the host panel's look (dark marks on a light panel).
struct StatusIcon {
    using Draw = std::function<QImage(int side, double scale, const Appearance& look)>;
    std::string key;    // the icon's identity within its item (the same icon keeps its place)
    Draw draw;          // a null image: nothing to show
    QString words;      // what the icon shows, in words ("RAM 38%")
};

/// What a status item shows: one wide image for the strip, or its icons side by side in a tray, every one
/// opening the item's panel; its name and its figures in words for the tray's title and tooltip.
struct StatusItemContent {
    QImage image;
    std::vector<StatusIcon> icons;
    QString title;    // "Combined"
    QString summary;  // "CPU 12%, RAM 38%"
};

/// Where a menu-bar program shows its status items: one image per item, in the order the items were first set.
/// A click on an item calls the click handler with the item and its rectangle on screen (global coordinates;
/// empty where the host cannot tell, as a tray that does not say where its icons are).
class StatusItemHost {
public:
    enum class Kind { tray, strip };
    using ClickHandler = std::function<void(const std::string& id, const QRect& screenRect)>;

    virtual ~StatusItemHost() = default;

    virtual Kind kind() const = 0;
    /// Adds the item, or gives an existing one new content. The image's device pixel ratio says its size in
    /// points; draw it at the screen's ratio for sharp icons.
    virtual void setItem(const std::string& id, const StatusItemContent& content) = 0;
    /// An item of one image and no icons of its own: a tray shows the image scaled into one square, so give
    /// icons for anything wider than high.
    void setItem(const std::string& id, const QImage& image, const QString& toolTip = {}) {
        setItem(id, StatusItemContent{image, {}, toolTip, toolTip});
    }
    virtual void removeItem(const std::string& id) = 0;
    virtual std::vector<std::string> itemIDs() const = 0;
    /// The item's rectangle on screen; empty for an unknown item or where the host cannot tell.
    virtual QRect itemRect(const std::string& id) const = 0;
    virtual void setClickHandler(ClickHandler handler) = 0;
    /// Called when the host turns out to give too little room for any figure (a tray of tiny icons); the items
    /// then belong elsewhere. Hosts that always have room never call it.
    virtual void setUnsuitableHandler(std::function<void()> handler) { (void)handler; }
    /// Whether `other` shows the items just as this host does (the same kind; for a tray also the same protocol
    /// and bus): moving the items from one to the other would change nothing on screen.
    virtual bool showsLike(const StatusItemHost& other) const { return kind() == other.kind(); }
    /// Whether the host can stand aside with its items while its tray is gone, and show them again, as they
    /// were, to the tray that comes back (StatusNotifierItems: they register with each watcher that starts).
    virtual bool waitsForItsTray() const { return false; }
};

/// The host for this desktop: tray icons where a tray host runs (a StatusNotifierItem host on the session bus,
/// else an XEmbed tray) and gives room for a figure, else the strip window (DesktopStatusItemHost).
std::unique_ptr<StatusItemHost> makeStatusItemHost();

/// Where the strip window and its items go: a row of the items' images, side by side with `spacing` between
/// them and `padding` around, at the top of the area given (the screen's top edge, between the docks at its
/// sides), against its right edge less `margin`. No items: an empty window rectangle. The window is a dock that reserves its room
/// (StripStrut), so maximised windows leave it free.
struct StripLayout {
    static constexpr int padding = 4;
    static constexpr int spacing = 6;
    static constexpr int margin = 8;

    QRect window;              // global coordinates
    std::vector<QRect> items;  // in the window's coordinates, one per item size given

    static StripLayout compute(const QRect& availableGeometry, const std::vector<QSize>& itemSizes);
    bool operator==(const StripLayout&) const = default;
};

/// The room the strip reserves at the top of the screen, in the X server's pixels (EWMH
/// _NET_WM_STRUT_PARTIAL: left, right, top, bottom, then the start and end of each edge's span), made from the
/// strip's rectangle in device pixels of the root window. Only the top edge is used: it runs from the root's
/// top to the strip's bottom, across the strip's width.
struct StripStrut {
    std::array<std::uint32_t, 12> partial{};

    static StripStrut top(const QRect& window);
    /// The four values of the older _NET_WM_STRUT, for window managers that know no partial struts.
    std::array<std::uint32_t, 4> whole() const { return {partial[0], partial[1], partial[2], partial[3]}; }
    bool operator==(const StripStrut&) const = default;
};

/// The size in points that an image covers (its pixels over its device pixel ratio, rounded up).
QSize pointSize(const QImage& image);

}  // namespace platform::session
