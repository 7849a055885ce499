#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "Platform/UI/Session/StatusItemHost.hpp"

namespace platform::session {

/// The status items of a desktop without a tray host: a small frameless window that stays on top of the others
/// at the top of the primary screen (StripLayout), showing the items' images side by side. On X11 it is a dock
/// (_NET_WM_WINDOW_TYPE_DOCK) that reserves its room at the top of the screen (StripStrut), so a maximised
/// window keeps its title bar and buttons clear of it. It takes no focus,
/// shows in no task bar, follows the primary screen and its geometry, and hides while it has no items (at the end
/// of the turn, so items replaced in one turn keep it on screen). Pressing an item reports it with its rectangle
/// on screen.
class StatusStripWindow final : public QWidget, public StatusItemHost {
public:
    /// The primary screen's whole geometry, and its free area (its available geometry), where the window
    /// manager's work area already leaves out the room of docks, this strip's own included.
    struct ScreenArea {
        QRect geometry;
        QRect available;
    };
    using AvailableArea = std::function<ScreenArea()>;

    /// `availableArea` stands in for the primary screen's geometries (tests); none reads the screen.
    explicit StatusStripWindow(AvailableArea availableArea = {});
    ~StatusStripWindow() override;

    Kind kind() const override { return Kind::strip; }
    using StatusItemHost::setItem;
    /// The strip shows the item's image, and its title as the tooltip.
    void setItem(const std::string& id, const StatusItemContent& content) override;
    void removeItem(const std::string& id) override;
    std::vector<std::string> itemIDs() const override;
    QRect itemRect(const std::string& id) const override;
    void setClickHandler(ClickHandler handler) override { clickHandler_ = std::move(handler); }

    /// The item under a point of the window, or none.
    const std::string* itemAt(const QPoint& point) const;
    /// Lays the strip out again on the primary screen (also after a screen change).
    void relayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Item {
        std::string id;
        QImage image;
        QString toolTip;
    };

    // Tells the window manager that the strip is a dock; with the strut below, it keeps other windows clear.
    void declareDock();
    // Reserves the room of the strip at `frame` (global points) at the top of the screen.
    void reserve(const QRect& frame);

    std::vector<Item> items_;
    StripLayout layout_;
    AvailableArea availableArea_;
    ClickHandler clickHandler_;
    int hovered_ = -1;
    bool hidePending_ = false;
};

}  // namespace platform::session
