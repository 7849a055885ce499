#include "Platform/UI/Session/TrayStatusItemHost.hpp"

#include <algorithm>

#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace platform::session {

TrayStatusItemHost::TrayStatusItemHost() = default;
TrayStatusItemHost::~TrayStatusItemHost() = default;

void TrayStatusItemHost::setItem(const std::string& id, const QImage& image, const QString& toolTip) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.id == id; });
    if (it == items_.end()) {
        auto icon = std::make_unique<QSystemTrayIcon>();
        QSystemTrayIcon* raw = icon.get();
        QObject::connect(raw, &QSystemTrayIcon::activated, raw,
                         [raw, id, handler = clickHandler_](QSystemTrayIcon::ActivationReason reason) {
                             if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::Context) return;
                             if (*handler) (*handler)(id, raw->geometry());
                         });
        items_.push_back({id, std::move(icon)});
        it = std::prev(items_.end());
    }
    it->icon->setIcon(QIcon(QPixmap::fromImage(image)));
    it->icon->setToolTip(toolTip);
    it->icon->show();
}

void TrayStatusItemHost::removeItem(const std::string& id) {
    std::erase_if(items_, [&](const Item& item) { return item.id == id; });
}

std::vector<std::string> TrayStatusItemHost::itemIDs() const {
    std::vector<std::string> ids;
    for (const auto& item : items_) ids.push_back(item.id);
    return ids;
}

QRect TrayStatusItemHost::itemRect(const std::string& id) const {
    for (const auto& item : items_)
        if (item.id == id) return item.icon->geometry();
    return {};
}

void TrayStatusItemHost::setClickHandler(ClickHandler handler) { *clickHandler_ = std::move(handler); }

}  // namespace platform::session
