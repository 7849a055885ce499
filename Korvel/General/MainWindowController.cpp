#include "Korvel/General/MainWindowController.hpp"

#include <algorithm>
#include <sstream>
#include <vector>

#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QScreen>

#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"
#include "Korvel/New/FirstFrame.hpp"

namespace korvel {

MainWindowController::MainWindowController(QWidget* host, std::shared_ptr<platform::UserDefaults> defaults,
                                           QWidget* parent)
    : brenlow::ToolbarWindow(parent), defaults_(std::move(defaults)) {
    setWindowTitle(QString::fromStdString(brenlow::Bundle::main().bundleName().value_or("")));
    setContentView(host);
    setMinimumSize(minSize);
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect available = primary ? primary->availableGeometry() : QRect(QPoint(0, 0), defaultSize);
    resize(initialSize(available));
    if (auto saved = frameFromText(defaults_->value(SettingsKeys::mainWindowFrame))) {
        // A frame saved on a screen that is gone would open the window out of reach, and one that only overlaps
        // a screen can leave its toolbar strip off it: it goes back onto the screen it overlaps most.
        const QRect* home = nullptr;
        long long most = 0;
        std::vector<QRect> areas;
        for (QScreen* screen : QGuiApplication::screens()) areas.push_back(screen->availableGeometry());
        for (const QRect& area : areas) {
            const QRect shared = area.intersected(*saved);
            const long long overlap = shared.isEmpty() ? 0 : 1LL * shared.width() * shared.height();
            if (overlap > most) {
                most = overlap;
                home = &area;
            }
        }
        resize(saved->size());
        if (home)
            move(placedOnScreen(QRect(saved->topLeft(), size()), *home));
        else if (primary)
            move(placedOnScreen(centredIn(available), available));
    } else if (primary) {
        move(placedOnScreen(centredIn(available), available));
    }
    restoring_ = false;
}

QRect MainWindowController::centredIn(const QRect& available) const {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(available.center());
    return frame;
}

QPoint MainWindowController::placedOnScreen(const QRect& frame, const QRect& available) {
    if (available.isEmpty()) return frame.topLeft();
    // Within the area where the window fits; where it is larger than the area, its top-left (with the toolbar
    // strip and the sidebar's top) stays at the area's top-left and the rest hangs off the right and bottom.
    const int x = std::max(std::min(frame.x(), available.x() + available.width() - frame.width()), available.x());
    const int y = std::max(std::min(frame.y(), available.y() + available.height() - frame.height()), available.y());
    return {x, y};
}

QSize MainWindowController::initialSize(const QRect& available) {
    if (available.isEmpty()) return defaultSize;
    return defaultSize.boundedTo(available.size()).expandedTo(minSize);
}

void MainWindowController::showWindow() {
    // The pages' header is measured on a header shown in a window of its own: made now, before this window is
    // made and mapped, the display answers its round trips at once; made by the first page's layout, they waited
    // behind this window's map and first frame (8 ms of the time to it).
    if (!isVisible()) items::LargeEntityHeaderViewItem::prepareMeasuring();
    show();
    raise();
    activateWindow();
    // The window manager is handed the icon drawn at four sizes from its artwork: after the first frame and what
    // it queued (the page filled), which wait for none of it.
    if (iconPending_) {
        iconPending_ = false;
        afterFirstFrameAndWhatItQueued(this, [window = QPointer<MainWindowController>(this)] {
            if (window) window->setWindowIcon(QIcon(QString::fromLatin1(iconPath)));
        });
    }
}

QSize MainWindowController::windowWillResize(QSize proposed) { return proposed.expandedTo(minSize); }

std::optional<QRect> MainWindowController::frameFromText(const std::string& text) {
    std::istringstream in(text);
    long long x, y, w, h;
    if (!(in >> x >> y >> w >> h)) return std::nullopt;
    std::string rest;
    if (in >> rest) return std::nullopt;
    if (w < minSize.width() || h < minSize.height() || w > 100000 || h > 100000 || std::llabs(x) > 100000 ||
        std::llabs(y) > 100000)
        return std::nullopt;
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

std::string MainWindowController::frameText(const QRect& frame) {
    return std::to_string(frame.x()) + ' ' + std::to_string(frame.y()) + ' ' + std::to_string(frame.width()) + ' ' +
           std::to_string(frame.height());
}

void MainWindowController::saveFrame() {
    if (restoring_ || !isVisible() || isMaximized() || isFullScreen()) return;
    try {
        defaults_->set(SettingsKeys::mainWindowFrame, frameText(geometry()));
    } catch (const std::exception&) {
        // Not saved this time; the next move or resize tries again.
    }
}

void MainWindowController::moveEvent(QMoveEvent* event) {
    brenlow::ToolbarWindow::moveEvent(event);
    saveFrame();
}

void MainWindowController::resizeEvent(QResizeEvent* event) {
    brenlow::ToolbarWindow::resizeEvent(event);
    saveFrame();
}

}  // namespace korvel
