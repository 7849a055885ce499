#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QCursor>
#include <QDBusConnection>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QUuid>

class QScreen;

namespace brenlow {

/// One screen as the placement rules see it: its frame and the part left visible by the desktop's panels,
/// both in Qt's desktop coordinates.
struct ScreenGeometry {
    QRect frame;
    QRect visibleFrame;
    bool operator==(const ScreenGeometry&) const = default;
};

/// Facts about screens for placing windows. A panel along the top edge stands for the menu bar, one along the
/// bottom for the dock; the rules below work on the first screen in the desktop's order (Qt's primary screen).
struct ScreenFacts {
    static constexpr int menuBarHeight = 25;

    /// The first screen; none without screens.
    static QScreen* primary();
    /// A stable identifier of a screen: its name, maker, model and serial number hashed.
    static std::uint32_t displayID(const QScreen* screen);
    static QScreen* screenWithDisplayID(std::uint32_t id);
    /// Hertz; none when the display reports no mode.
    static std::optional<double> refreshRate(const QScreen* screen);
    /// Whether the display is the machine's own panel (an eDP, LVDS or DSI connector).
    static bool isBuiltIn(const QScreen* screen);
    static bool isConnected(const QScreen* screen);
    /// The screen itself when it is still connected, else the primary screen (which may be none).
    static QScreen* connectedOrMain(QScreen* screen);
    /// A UUID derived from the display's maker, model and serial number; none when the display has no serial.
    static std::optional<QUuid> uuid(const QScreen* screen);

    // The rules, over the screens' geometry (the first is the primary).
    /// The height of the bottom panel of the first screen; none when there is none (also with the panel at a
    /// side).
    static std::optional<int> dockHeight(const std::vector<ScreenGeometry>& screens);
    static bool isDockHidden(const std::vector<ScreenGeometry>& screens) { return !dockHeight(screens); }
    /// True when the first screen's top panel is lower than a menu bar.
    static bool isMenuBarHidden(const std::vector<ScreenGeometry>& screens);
    /// Whether the screen at `index` shows a menu bar: the first one when it is not hidden; another one when its
    /// own top panel is as high as a menu bar (each screen has its own panel here).
    static bool hasMenuBar(const std::vector<ScreenGeometry>& screens, std::size_t index);
    /// The frame without the menu-bar strip at the top when the screen has one.
    static QRect frameBelowMenuBar(const std::vector<ScreenGeometry>& screens, std::size_t index);

    /// The geometry of the connected screens, primary first.
    static std::vector<ScreenGeometry> currentScreens();

    /// Where a rectangle in desktop coordinates (a window's frame) stands on the screens' free areas.
    struct Part {
        QRect free;         // the free area of the screen it shares most with (the first screen's where it shares none)
        QRect shown;        // the part of the rectangle on that area (empty where it shares none)
        bool whole = true;  // all of the rectangle lies on the screens' free areas (across several, too)
    };
    static Part partOnScreens(const QRect& frame);
};

/// The window-resize cursors, and the named cursors the design asks for by name.
struct ResizeCursors {
    static QCursor northSouth() { return QCursor(Qt::SizeVerCursor); }
    static QCursor eastWest() { return QCursor(Qt::SizeHorCursor); }
    static QCursor northEastSouthWest() { return QCursor(Qt::SizeBDiagCursor); }
    static QCursor northWestSouthEast() { return QCursor(Qt::SizeFDiagCursor); }
    /// The cursor of one of the names "_windowResizeNorthSouthCursor", "_windowResizeEastWestCursor",
    /// "_windowResizeNorthEastSouthWestCursor", "_windowResizeNorthWestSouthEastCursor"; none for another name.
    static std::optional<QCursor> named(const QString& name);
};

/// Shows a file selected in the desktop's file manager (the FileManager1 service of the session bus); where no
/// file manager answers, opens the folder that holds it. Never waits for the file manager, which may first have to
/// be started: the request is sent and its answer heard on the calling thread's event loop (the GUI thread).
void revealInFileViewer(const QString& path);
/// The same over `bus`, with `openFolder` for the folder where no file manager answers.
void revealInFileViewer(const QString& path, const QDBusConnection& bus, std::function<void(const QUrl&)> openFolder);

}  // namespace brenlow
