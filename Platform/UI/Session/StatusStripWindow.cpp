#include "Platform/UI/Session/StatusStripWindow.hpp"

#include <algorithm>

#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QtGui/qguiapplication_platform.h>

#include "Platform/UI/Appearance/SystemColor.hpp"

#ifdef KORVEL_HAVE_XCB
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>
#endif

namespace platform::session {
namespace {

#ifdef KORVEL_HAVE_XCB
xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}
#endif

}  // namespace

StatusStripWindow::StatusStripWindow(AvailableArea availableArea)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      availableArea_(std::move(availableArea)) {
    // Opaque and square: a translucent window shows black corners where no compositor runs.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("Status items"));
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    auto follow = [this](QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, &StatusStripWindow::relayout);
    };
    for (QScreen* screen : QGuiApplication::screens()) follow(screen);
    connect(app, &QGuiApplication::screenAdded, this, [this, follow](QScreen* screen) {
        follow(screen);
        relayout();
    });
    connect(app, &QGuiApplication::primaryScreenChanged, this, &StatusStripWindow::relayout);
}

StatusStripWindow::~StatusStripWindow() = default;

void StatusStripWindow::setItem(const std::string& id, const StatusItemContent& content) {
    const QImage& image = content.image;
    const QString& toolTip = content.title;
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.id == id; });
    if (it == items_.end()) {
        items_.push_back({id, image, toolTip});
    } else {
        const bool sameSize = pointSize(it->image) == pointSize(image);
        it->image = image;
        it->toolTip = toolTip;
        if (sameSize) {
            // Only this item changed: repaint it alone.
            update(layout_.items[static_cast<std::size_t>(it - items_.begin())]);
            return;
        }
    }
    relayout();
}

void StatusStripWindow::removeItem(const std::string& id) {
    const auto before = items_.size();
    std::erase_if(items_, [&](const Item& item) { return item.id == id; });
    if (items_.size() == before) return;
    hovered_ = -1;
    relayout();
}

std::vector<std::string> StatusStripWindow::itemIDs() const {
    std::vector<std::string> ids;
    for (const auto& item : items_) ids.push_back(item.id);
    return ids;
}

QRect StatusStripWindow::itemRect(const std::string& id) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].id == id && i < layout_.items.size())
            return layout_.items[i].translated(layout_.window.topLeft());
    return {};
}

const std::string* StatusStripWindow::itemAt(const QPoint& point) const {
    for (std::size_t i = 0; i < items_.size() && i < layout_.items.size(); ++i) {
        // The whole height of the strip and half the gaps belong to an item, so nothing between items is dead.
        const QRect hit = layout_.items[i].adjusted(-StripLayout::spacing / 2, -StripLayout::padding,
                                                    StripLayout::spacing / 2, StripLayout::padding);
        if (hit.contains(point)) return &items_[i].id;
    }
    return nullptr;
}

void StatusStripWindow::relayout() {
    std::vector<QSize> sizes;
    for (const auto& item : items_) sizes.push_back(pointSize(item.image));
    ScreenArea area{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768)};
    if (availableArea_) area = availableArea_();
    else if (QScreen* screen = QGuiApplication::primaryScreen()) area = {screen->geometry(), screen->availableGeometry()};
    // The strip sits at the screen's top edge, whatever the work area says of the top: the work area leaves out
    // the room of every dock, this strip's own and that of another strip (a monitor of another session on this
    // display), and a strip that went below them would reserve more room each time the other followed it, until
    // both met in the middle of the screen. Across, it keeps clear of the docks at the sides.
    QRect available = area.available.isEmpty() ? area.geometry : area.available;
    available.setTop(area.geometry.top());
    available.setBottom(area.geometry.bottom());
    layout_ = StripLayout::compute(available, sizes);
    if (items_.empty()) {
        // Hidden once this turn is over: a layout made anew takes every item away and sets the new ones in the
        // same turn, and a window unmapped and mapped again at once may stay unmapped. A window manager that
        // reads the unmap only after the new map (openbox) ignores that map, the window being still its own,
        // and then takes the unmap for the window's withdrawal.
        // The reservation is kept: the window manager takes it out of the work area only some time after the
        // strip is gone, and items that come back before then go where the strip was, not under its old room.
        if (!hidePending_) {
            hidePending_ = true;
            QTimer::singleShot(0, this, [this] {
                hidePending_ = false;
                if (items_.empty()) hide();
            });
        }
        return;
    }
    setGeometry(layout_.window);
    update();
    if (!isVisible()) {
        winId();  // the native window, so that its type is known before it is mapped
        declareDock();
        show();
    }
    reserve(layout_.window);
}

void StatusStripWindow::declareDock() {
#ifdef KORVEL_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    if (!connection || !internalWinId()) return;
    const auto window = static_cast<xcb_window_t>(internalWinId());
    const xcb_atom_t type = internAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = internAtom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    if (type == XCB_ATOM_NONE || dock == XCB_ATOM_NONE) return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, type, XCB_ATOM_ATOM, 32, 1, &dock);
    xcb_flush(connection);
#endif
}

void StatusStripWindow::reserve(const QRect& frame) {
#ifdef KORVEL_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    if (!connection || !internalWinId()) return;
    const auto window = static_cast<xcb_window_t>(internalWinId());
    // Struts are in the X server's pixels.
    const qreal ratio = devicePixelRatioF();
    const QRect pixels(qRound(frame.x() * ratio), qRound(frame.y() * ratio), qRound(frame.width() * ratio),
                       qRound(frame.height() * ratio));
    const StripStrut strut = StripStrut::top(pixels);
    const auto whole = strut.whole();
    const xcb_atom_t partialName = internAtom(connection, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t wholeName = internAtom(connection, "_NET_WM_STRUT");
    if (partialName != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, partialName, XCB_ATOM_CARDINAL, 32,
                            static_cast<std::uint32_t>(strut.partial.size()), strut.partial.data());
    if (wholeName != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, wholeName, XCB_ATOM_CARDINAL, 32,
                            static_cast<std::uint32_t>(whole.size()), whole.data());
    xcb_flush(connection);
#endif
}

void StatusStripWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The strip: the window colour with a hairline edge.
    painter.fillRect(rect(), systemcolor::resolve(SystemColor::windowBackground));
    painter.setPen(QPen(systemcolor::resolve(SystemColor::separator), 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    for (std::size_t i = 0; i < items_.size() && i < layout_.items.size(); ++i) {
        const QRect box = layout_.items[i];
        if (static_cast<int>(i) == hovered_) {
            QColor highlight = systemcolor::resolve(SystemColor::label);
            highlight.setAlphaF(0.1f);
            QPainterPath backing;
            backing.addRoundedRect(QRectF(box).adjusted(-3, -2, 3, 2), 4, 4);
            painter.fillPath(backing, highlight);
        }
        painter.drawImage(QRectF(box), items_[i].image);
    }
}

void StatusStripWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const std::string* id = itemAt(event->position().toPoint());
    if (!id) return;
    const std::string chosen = *id;  // the handler may change the items
    if (clickHandler_) clickHandler_(chosen, itemRect(chosen));
}

void StatusStripWindow::mouseMoveEvent(QMouseEvent* event) {
    int hovered = -1;
    if (const std::string* id = itemAt(event->position().toPoint())) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (&items_[i].id == id) hovered = static_cast<int>(i);
    }
    if (hovered == hovered_) return;
    hovered_ = hovered;
    update();
}

void StatusStripWindow::leaveEvent(QEvent*) {
    if (hovered_ < 0) return;
    hovered_ = -1;
    update();
}

bool StatusStripWindow::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::string* id = itemAt(help->pos());
        QString text;
        for (const auto& item : items_)
            if (id && item.id == *id) text = item.toolTip;
        if (text.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

}  // namespace platform::session
