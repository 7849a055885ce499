#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "Platform/UI/Session/StatusItemHost.hpp"

namespace platform::session {

/// The status items of a desktop without a tray host: a small frameless window that stays on top of the others
/// at the top of the primary screen (StripLayout), showing the items' images side by side. It takes no focus,
/// shows in no task bar, follows the primary screen and its geometry, and hides while it has no items. Pressing
/// an item reports it with its rectangle on screen.
class StatusStripWindow final : public QWidget, public StatusItemHost {
public:
    StatusStripWindow();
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

    std::vector<Item> items_;
    StripLayout layout_;
    ClickHandler clickHandler_;
    int hovered_ = -1;
};

}  // namespace platform::session
