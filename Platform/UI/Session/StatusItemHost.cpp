/*
 * Works out the geometry of the status strip and picks the host that shows the items. pointSize
 * measures an image in points, StripLayout::compute places such sizes in a row, and
 * StripStrut::top turns a window rectangle into the reserved edge. makeStatusItemHost hands the
 * choice between tray and strip to a callback that makes its offer once the choice is known.
 */
#include "Platform/UI/Session/StatusItemHost.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/UI/Session/DesktopStatusItemHost.hpp"
#include "Platform/UI/Session/StatusStripWindow.hpp"
#include "Platform/UI/Session/TrayStatusItemHost.hpp"

#include <QDBusConnection>

namespace platform::session {

QSize pointSize(const QImage& image) {
    if (image.isNull()) return {};
    const double ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    // 45 pixels at ratio 2 give 22.5 and so 23 points; the 1e-9 keeps a division error just above
    // a whole number from adding a point.
    return QSize(static_cast<int>(std::ceil(image.width() / ratio - 1e-9)),
                 static_cast<int>(std::ceil(image.height() / ratio - 1e-9)));
}

StripLayout StripLayout::compute(const QRect& availableGeometry, const std::vector<QSize>& itemSizes) {
    StripLayout layout;
    if (itemSizes.empty()) return layout;
    int height = 0;
    for (const QSize& size : itemSizes) height = std::max(height, size.height());
    // Sizes 20x10 and 30x16 land at (4, 7) and (30, 4) in a 64x24 window.
    int x = padding;
    for (const QSize& size : itemSizes) {
        // Each item centred in the row's height.
        layout.items.emplace_back(x, padding + (height - size.height()) / 2, size.width(), size.height());
        x += size.width() + spacing;
    }
    const QSize window(x - spacing + padding, height + 2 * padding);
    const int right = availableGeometry.right() - margin;
    // With the area's last column at 1919 that window spans 1848 to 1911; a window too wide for
    // the area keeps to its left edge instead.
    const int left = std::max(availableGeometry.left(), right - window.width() + 1);
    layout.window = QRect(QPoint(left, availableGeometry.top()), window);
    return layout;
}

StripStrut StripStrut::top(const QRect& window) {
    StripStrut strut;
    if (window.isEmpty() || window.bottom() < 0) return strut;
    const auto clamp = [](int value) { return static_cast<std::uint32_t>(std::max(0, value)); };
    // QRect's bottom is the last row inside, so a strip over rows 0 to 23 reserves 24.
    strut.partial[2] = clamp(window.bottom() + 1);  // top: from the root's top edge to the strip's bottom
    strut.partial[8] = clamp(window.left());        // top_start_x
    strut.partial[9] = clamp(window.right());       // top_end_x
    return strut;
}

std::unique_ptr<StatusItemHost> makeStatusItemHost() {
    return std::make_unique<DesktopStatusItemHost>(
        [](bool trayAllowed, QObject* context, const DesktopStatusItemHost::Offer& offer) {
            // The tray's answer may come after this function has returned, so its callback holds a
            // copy of offer.
            if (!trayAllowed) return offer(std::make_unique<StatusStripWindow>());
            TrayStatusItemHost::available(QDBusConnection::sessionBus(), context,
                                          [offer](std::optional<TrayStatusItemHost::Protocol> protocol) {
                                              if (protocol) offer(std::make_unique<TrayStatusItemHost>(*protocol));
                                              else offer(std::make_unique<StatusStripWindow>());
                                          });
        });
}

}  // namespace platform::session
