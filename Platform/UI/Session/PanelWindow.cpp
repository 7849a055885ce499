#include "Platform/UI/Session/PanelWindow.hpp"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>
#include <QtGui/qguiapplication_platform.h>

#ifdef KORVEL_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Layers/Layer.hpp"

namespace platform::session {

QPoint PanelPlacement::origin(const QRect& anchor, const QSize& panel, const QRect& screen, const QPoint& pointer,
                              bool placementHonoured, int distance) {
    QPoint origin;
    if (anchor.isValid() && !anchor.isEmpty() && placementHonoured) {
        origin = QPoint(anchor.x() + (anchor.width() - panel.width()) / 2, anchor.bottom() + 1 + distance);
        // No room below (an item at the bottom of the screen): above it.
        if (origin.y() + panel.height() > screen.bottom() + 1) origin.setY(anchor.top() - distance - panel.height());
    } else {
        origin = QPoint(pointer.x() - panel.width() / 2, pointer.y() + distance);
        if (origin.y() + panel.height() > screen.bottom() + 1) origin.setY(pointer.y() - distance - panel.height());
    }
    // Inside the screen, `margin` clear of its sides; a panel too large for that keeps its top left corner on it.
    const QRect inside = screen.adjusted(margin, 0, -margin, -margin);
    origin.setX(std::max(screen.left(), std::min(std::max(origin.x(), inside.left()), inside.right() + 1 - panel.width())));
    origin.setY(std::max(screen.top(), std::min(origin.y(), inside.bottom() + 1 - panel.height())));
    return origin;
}

bool PanelPlacement::windowSystemHonoursPlacement() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

namespace {
Qt::WindowFlags flagsFor(PanelWindow::Kind kind) {
    if (kind == PanelWindow::Kind::popup) return Qt::Popup | Qt::FramelessWindowHint;
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}
}  // namespace

PanelWindow::PanelWindow(QWidget* content, Kind kind) : QWidget(nullptr, flagsFor(kind)), kind_(kind) {
    // Before the native window exists: a window made opaque cannot be made translucent afterwards.
    setComposited(compositingActive());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (content) layout->addWidget(content);
    if (kind_ == Kind::tool) qApp->installEventFilter(this);
}

PanelWindow::~PanelWindow() {
    if (kind_ == Kind::tool && qApp) qApp->removeEventFilter(this);
}

void PanelWindow::showUnder(const QRect& anchor, int distance) {
    // The content's size, settled before the panel is placed.
    if (layout()) layout()->activate();
    adjustSize();
    const QPoint pointer = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(anchor.isEmpty() ? pointer : anchor.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    move(PanelPlacement::origin(anchor, size(), area, pointer, PanelPlacement::windowSystemHonoursPlacement(), distance));
    show();
    raise();
    activateWindow();
}

namespace {
std::optional<bool> compositingOverride;
int compositingAsked = 0;
}  // namespace

PanelWindow::CompositingOverride::CompositingOverride(bool active)
    : previous_(compositingOverride), previousAsked_(compositingAsked) {
    compositingOverride = active;
    compositingAsked = 0;
}

PanelWindow::CompositingOverride::~CompositingOverride() {
    compositingOverride = previous_;
    compositingAsked = previousAsked_;
}

void PanelWindow::CompositingOverride::set(bool active) { compositingOverride = active; }

int PanelWindow::CompositingOverride::asked() const { return compositingAsked; }

bool PanelWindow::compositingActive() {
    if (compositingOverride) {
        ++compositingAsked;
        return *compositingOverride;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
#ifdef KORVEL_HAVE_XCB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return true;
    static const char name[] = "_NET_WM_CM_S0";
    auto* atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom) return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) return false;  // never interned: nobody ever owned it
    auto* owner = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner) return false;
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
#else
    return true;
#endif
}

void PanelWindow::setCornerRadius(double radius) {
    cornerRadius_ = std::max(0.0, radius);
    updateMask();
}

void PanelWindow::setComposited(bool composited) {
    composited_ = composited;
    setAttribute(Qt::WA_TranslucentBackground, composited);
    // Opaque, the panel paints every pixel itself (paintEvent): nothing is filled before.
    setAttribute(Qt::WA_NoSystemBackground, composited);
    setAttribute(Qt::WA_OpaquePaintEvent, !composited);
}

void PanelWindow::setVisible(bool visible) {
    if (visible && !isVisible()) {
        // A compositor may have started or stopped since the panel last showed. The native window takes its
        // translucency when it is made: one of the other kind is let go while hidden and made again by the show.
        const bool composited = compositingActive();
        if (composited != composited_) {
            if (testAttribute(Qt::WA_WState_Created)) destroy();
            setComposited(composited);
            updateMask();
        }
    }
    QWidget::setVisible(visible);
}

void PanelWindow::updateMask() {
    if (composited_) {
        clearMask();
        return;
    }
    // The corners' partly covered pixels would show the window's background colour around the shape.
    setMask(cornerMask(rect(), cornerRadius_));
}

void PanelWindow::paintEvent(QPaintEvent* event) {
    if (composited_) return;
    // Under the content's translucent material, as a desktop's window would lie beneath it.
    QPainter painter(this);
    painter.fillRect(event->rect(), systemcolor::resolve(SystemColor::windowBackground));
}

QRegion PanelWindow::cornerMask(const QRect& area, double radius, unsigned corners) {
    if (area.isEmpty()) return QRegion();
    const CornerMask rounded = corners & allCorners;
    if (radius <= 0 || rounded == 0) return QRegion(area);
    const QPainterPath shape = roundedRectPath(QRectF(area), radius + 4, rounded, CornerCurve::circular);
    return QRegion(shape.toFillPolygon().toPolygon());
}

void PanelWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateMask();
}

void PanelWindow::dismiss() {
    if (isVisible()) close();
}

bool PanelWindow::eventFilter(QObject* watched, QEvent* event) {
    // Tool panels only (a popup's grab does this itself).
    if (!isVisible()) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() != this) dismiss();  // a press in another of our windows
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        dismiss();
    }
    return false;
}

bool PanelWindow::event(QEvent* event) {
    // A tool panel that loses the focus closes; a popup is closed by its grab when the program loses it.
    if (kind_ == Kind::tool && event->type() == QEvent::WindowDeactivate) dismiss();
    return QWidget::event(event);
}

void PanelWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (closed_) closed_();
}

}  // namespace platform::session
