/*
 * Identifies screens, works out where panels leave room, and holds the cursor lookup and the file
 * manager request. The panel rules take a vector of geometries instead of asking Qt, so they can
 * run on any layout; currentScreens builds that vector from the live screens. Its order matters,
 * because the dock and menu bar rules read the first entry.
 */
#include "BrenlowCore/Screens/ScreenFacts.hpp"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QUrl>

namespace brenlow {

namespace {

// The line breaks keep the fields apart: "AB" with "C" and "A" with "BC" give different texts.
QString identityText(const QScreen* screen) {
    return screen->name() + '\n' + screen->manufacturer() + '\n' + screen->model() + '\n' + screen->serialNumber();
}

}  // namespace

QScreen* ScreenFacts::primary() {
    // The cast gives null both without an application object and with one that has no GUI, so the
    // screen list is not asked for in either case. The lookups below call primary() first for this
    // reason.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    const auto screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

std::uint32_t ScreenFacts::displayID(const QScreen* screen) {
    if (!screen) return 0;
    const QByteArray digest = QCryptographicHash::hash(identityText(screen).toUtf8(), QCryptographicHash::Sha256);
    std::uint32_t id = 0;
    // The first byte ends up highest: 0x12, 0x34, 0x56, 0x78 give 0x12345678. The unsigned cast
    // keeps a byte of 0x80 or more from spreading its sign over the bits already placed.
    for (int i = 0; i < 4; ++i) id = (id << 8) | static_cast<std::uint8_t>(digest[i]);
    return id;
}

QScreen* ScreenFacts::screenWithDisplayID(std::uint32_t id) {
    if (!primary()) return nullptr;
    // Screens with equal identity texts share an identifier; the first in the list is returned.
    for (QScreen* screen : QGuiApplication::screens())
        if (displayID(screen) == id) return screen;
    return nullptr;
}

std::optional<double> ScreenFacts::refreshRate(const QScreen* screen) {
    if (!screen || screen->refreshRate() <= 0) return std::nullopt;
    return screen->refreshRate();
}

bool ScreenFacts::isBuiltIn(const QScreen* screen) {
    if (!screen) return false;
    // Upper case makes the prefix test ignore case, so "eDP-1" matches "EDP".
    const QString name = screen->name().toUpper();
    return name.startsWith("EDP") || name.startsWith("LVDS") || name.startsWith("DSI");
}

bool ScreenFacts::isConnected(const QScreen* screen) {
    // Compares pointers only and reads nothing from the screen; the const_cast just fits the
    // list's element type.
    return screen && primary() && QGuiApplication::screens().contains(const_cast<QScreen*>(screen));
}

QScreen* ScreenFacts::connectedOrMain(QScreen* screen) { return isConnected(screen) ? screen : primary(); }

std::optional<QUuid> ScreenFacts::uuid(const QScreen* screen) {
    if (!screen || screen->serialNumber().isEmpty()) return std::nullopt;
    static const QUuid space("9a1f4c2e-5b7d-4e83-a6c1-2f0d8b3e7a55");
    // The connector name is left out, unlike in displayID, so a display keeps its UUID when it
    // moves to another connector. The result depends on the namespace too: changing that changes
    // every UUID.
    return QUuid::createUuidV5(space, screen->manufacturer() + '\n' + screen->model() + '\n' + screen->serialNumber());
}

std::optional<int> ScreenFacts::dockHeight(const std::vector<ScreenGeometry>& screens) {
    if (screens.empty()) return std::nullopt;
    const auto& s = screens.front();
    // QRect's bottom is the last row inside, but the offset cancels out: a frame ending at 1079
    // and a visible frame ending at 1031 give 48.
    const int height = s.frame.bottom() - s.visibleFrame.bottom();
    if (height == 0) return std::nullopt;
    return height;
}

bool ScreenFacts::isMenuBarHidden(const std::vector<ScreenGeometry>& screens) {
    if (screens.empty()) return false;
    const auto& s = screens.front();
    const int dock = dockHeight(screens).value_or(0);
    // What remains after the dock is the top panel. With a frame 1080 high, 1004 visible and a
    // dock of 48, 28 remain and the bar counts as shown; with 1032 visible, 0 remain and it is
    // hidden.
    return s.frame.height() - s.visibleFrame.height() - dock < menuBarHeight;
}

bool ScreenFacts::hasMenuBar(const std::vector<ScreenGeometry>& screens, std::size_t index) {
    // A hidden bar on the first screen means no menu bar on the others either, whatever their own
    // panels.
    if (index >= screens.size() || isMenuBarHidden(screens)) return false;
    if (index == 0) return true;
    const auto& s = screens[index];
    return s.visibleFrame.top() - s.frame.top() >= menuBarHeight;
}

QRect ScreenFacts::frameBelowMenuBar(const std::vector<ScreenGeometry>& screens, std::size_t index) {
    if (index >= screens.size()) return {};
    QRect frame = screens[index].frame;
    // The strip along the top is cut off: in Qt's coordinates the top edge moves down, the bottom stays.
    if (hasMenuBar(screens, index)) frame.setTop(frame.top() + menuBarHeight);
    return frame;
}

ScreenFacts::Part ScreenFacts::partOnScreens(const QRect& frame) {
    Part part;
    QRegion hidden(frame);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        // Takes away each free area in turn, so a rectangle spanning two adjoining areas can end
        // up wholly covered though neither holds it alone.
        hidden -= area;
        const QRect shared = area.intersected(frame);
        // The first screen is taken even with nothing shared, so there is a fallback; later ones
        // need a strictly larger overlap, and a tie keeps the earlier. Shares of 300 by 600 and
        // 500 by 600 pick the second. 1LL makes the products 64-bit, so large rectangles do not
        // overflow int.
        if (part.free.isNull() || 1LL * shared.width() * shared.height() > 1LL * part.shown.width() * part.shown.height()) {
            part.free = area;
            part.shown = shared;
        }
    }
    part.whole = hidden.isEmpty();
    return part;
}

std::vector<ScreenGeometry> ScreenFacts::currentScreens() {
    std::vector<ScreenGeometry> result;
    if (!primary()) return result;
    for (QScreen* screen : QGuiApplication::screens())
        result.push_back({screen->geometry(), screen->availableGeometry()});
    return result;
}

std::optional<QCursor> ResizeCursors::named(const QString& name) {
    if (name == "_windowResizeNorthSouthCursor") return northSouth();
    if (name == "_windowResizeEastWestCursor") return eastWest();
    if (name == "_windowResizeNorthEastSouthWestCursor") return northEastSouthWest();
    if (name == "_windowResizeNorthWestSouthEastCursor") return northWestSouthEast();
    return std::nullopt;
}

void revealInFileViewer(const QString& path) {
    revealInFileViewer(path, QDBusConnection::sessionBus(),
                       [](const QUrl& folder) { QDesktopServices::openUrl(folder); });
}

void revealInFileViewer(const QString& path, const QDBusConnection& bus, std::function<void(const QUrl&)> openFolder) {
    const QFileInfo file(path);
    const QUrl folder = QUrl::fromLocalFile(file.absolutePath());
    if (!bus.isConnected()) {
        if (openFolder) openFolder(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs, not paths, even for one file.
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
    // A file manager started by the bus for this call may take seconds to answer; the window must not wait.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    // Runs after this function has returned, so the folder and callback are captured by value. An
    // error, including no answer within 5000 ms, leads to the folder instead. The watcher is still
    // emitting its signal here, hence deleteLater and not delete.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, folder, openFolder = std::move(openFolder)] {
                         if (watcher->isError() && openFolder) openFolder(folder);
                         watcher->deleteLater();
                     });
}

}  // namespace brenlow
