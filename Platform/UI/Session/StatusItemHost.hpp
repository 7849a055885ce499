#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace platform::session {

/// Where a menu-bar program shows its status items: one image per item, in the order the items were first set.
/// A click on an item calls the click handler with the item and its rectangle on screen (global coordinates;
/// empty where the host cannot tell, as a tray that does not say where its icons are).
class StatusItemHost {
public:
    enum class Kind { tray, strip };
    using ClickHandler = std::function<void(const std::string& id, const QRect& screenRect)>;

    virtual ~StatusItemHost() = default;

    virtual Kind kind() const = 0;
    /// Adds the item, or gives an existing one a new image. The image's device pixel ratio says its size in
    /// points; draw it at the screen's ratio for sharp icons.
    virtual void setItem(const std::string& id, const QImage& image, const QString& toolTip = {}) = 0;
    virtual void removeItem(const std::string& id) = 0;
    virtual std::vector<std::string> itemIDs() const = 0;
    /// The item's rectangle on screen; empty for an unknown item or where the host cannot tell.
    virtual QRect itemRect(const std::string& id) const = 0;
    virtual void setClickHandler(ClickHandler handler) = 0;
};

/// The host for this desktop: system tray icons where a tray host runs (QSystemTrayIcon::isSystemTrayAvailable),
/// else the strip window.
std::unique_ptr<StatusItemHost> makeStatusItemHost();

/// Where the strip window and its items go: a row of the items' images, side by side with `spacing` between
/// them and `padding` around, at the top of the screen's available area (below a top panel), against its
/// right edge less `margin`. No items: an empty window rectangle.
struct StripLayout {
    static constexpr int padding = 4;
    static constexpr int spacing = 6;
    static constexpr int margin = 8;

    QRect window;              // global coordinates
    std::vector<QRect> items;  // in the window's coordinates, one per item size given

    static StripLayout compute(const QRect& availableGeometry, const std::vector<QSize>& itemSizes);
    bool operator==(const StripLayout&) const = default;
};

/// The size in points that an image covers (its pixels over its device pixel ratio, rounded up).
QSize pointSize(const QImage& image);

}  // namespace platform::session
