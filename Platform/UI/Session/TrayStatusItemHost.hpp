#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Session/StatusItemHost.hpp"

class QSystemTrayIcon;

namespace platform::session {

/// Status items as system tray icons (StatusNotifierItem or the X11 tray, whichever Qt finds), one icon per
/// item. A click reports the icon's rectangle when the tray tells it, else an empty one (the panel then opens at
/// the pointer).
class TrayStatusItemHost final : public StatusItemHost {
public:
    TrayStatusItemHost();
    ~TrayStatusItemHost() override;

    Kind kind() const override { return Kind::tray; }
    void setItem(const std::string& id, const QImage& image, const QString& toolTip = {}) override;
    void removeItem(const std::string& id) override;
    std::vector<std::string> itemIDs() const override;
    QRect itemRect(const std::string& id) const override;
    void setClickHandler(ClickHandler handler) override;

private:
    struct Item {
        std::string id;
        std::unique_ptr<QSystemTrayIcon> icon;
    };
    std::vector<Item> items_;
    std::shared_ptr<ClickHandler> clickHandler_ = std::make_shared<ClickHandler>();
};

}  // namespace platform::session
