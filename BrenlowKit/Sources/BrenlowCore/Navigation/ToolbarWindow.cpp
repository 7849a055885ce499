/*
 * Builds a top-level window that carries its own toolbar strip above one content widget. In
 * frameless mode it also supplies what a window frame would: the strip moves the window on a press
 * and toggles maximizing on a double click, three buttons minimize, maximize and close it, and
 * eight thin bands resize it. Construction sets the flags, attaches the toolbar and installs these
 * children once. After that, new content, resizes and window state changes all lead to
 * layoutChildren, which sets positions and stacking order together.
 */
#include "BrenlowCore/Navigation/ToolbarWindow.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace brenlow {

namespace {

// A window button: a thin glyph in the label colour on the toolbar button's hover highlight.
class WindowControl final : public QAbstractButton {
public:
    enum class Kind { minimize, maximize, close };
    WindowControl(Kind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
        setAttribute(Qt::WA_Hover);
        // Reached by Tab like every other control of the strip; Space presses it.
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(28, 28);
        // The radius is half the 28-point side, so the focus ring is a circle around the round
        // highlight.
        platform::KeyboardFocusRing::attach(this, 14);
        setAccessibleName(kind == Kind::minimize ? QObject::tr("Minimize")
                          : kind == Kind::maximize ? QObject::tr("Maximize")
                                                   : QObject::tr("Close"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        // Read at paint time rather than stored, which is why entering and leaving have to request
        // a repaint.
        const bool hot = underMouse() || isDown();
        if (hot) {
            QColor back = platform::systemcolor::resolve(platform::SystemColor::label);
            back.setAlphaF(isDown() ? 0.16f : 0.09f);
            p.setPen(Qt::NoPen);
            p.setBrush(back);
            // Three points off each side leave a circle 22 points across.
            p.drawEllipse(r.adjusted(3, 3, -3, -3));
        }
        QPen pen(platform::systemcolor::resolve(platform::SystemColor::label), 1.2);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // With the 28-point square the centre is (14, 14): the minimize line runs from x 9.5 to
        // 18.5 at y 14.5, and the maximize square starts at (10, 10) with sides of 8.
        const QPointF c = r.center();
        const double s = 4.5;
        switch (kind_) {
        case Kind::minimize: p.drawLine(QPointF(c.x() - s, c.y() + 0.5), QPointF(c.x() + s, c.y() + 0.5)); break;
        case Kind::maximize: p.drawRect(QRectF(c.x() - s + 0.5, c.y() - s + 0.5, 2 * s - 1, 2 * s - 1)); break;
        case Kind::close:
            p.drawLine(QPointF(c.x() - s, c.y() - s), QPointF(c.x() + s, c.y() + s));
            p.drawLine(QPointF(c.x() - s, c.y() + s), QPointF(c.x() + s, c.y() - s));
            break;
        }
    }
    void enterEvent(QEnterEvent* e) override {
        update();
        QAbstractButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        update();
        QAbstractButton::leaveEvent(e);
    }

private:
    Kind kind_;
};

// An invisible band along an edge or corner that resizes the frameless window. It draws nothing, so its updates
// are off: a repaint of what lies under it (an animated page) passes it by instead of painting it too.
class ResizeEdge final : public QWidget {
public:
    ResizeEdge(Qt::Edges edges, QWidget* parent) : QWidget(parent), edges_(edges) {
        setUpdatesEnabled(false);
        // The two-edge corners are compared exactly and come first. A corner also contains a left
        // or right edge, so the looser test further down would give it the horizontal cursor.
        if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
            setCursor(Qt::SizeFDiagCursor);
        else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
            setCursor(Qt::SizeBDiagCursor);
        else if (edges & (Qt::LeftEdge | Qt::RightEdge))
            setCursor(Qt::SizeHorCursor);
        else
            setCursor(Qt::SizeVerCursor);
    }
    Qt::Edges edges() const { return edges_; }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The window system carries out the resize from here on. Without a native window handle
        // the press does nothing.
        if (event->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemResize(edges_);
    }

private:
    Qt::Edges edges_;
};

// Thickness of the side bands and side length of the corner squares, so layoutChildren can fit
// them together without overlap.
constexpr int edgeWidth = 5;

}  // namespace

// Static, because the delegating constructor needs the answer before the window exists. The
// Wayland test is by prefix, so variants such as wayland-egl match too.
ToolbarWindow::TitleBarMode ToolbarWindow::defaultTitleBarMode() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")) ||
                   platform == QLatin1String("offscreen")
               ? TitleBarMode::frameless
               : TitleBarMode::clientArea;
}

ToolbarWindow::ToolbarWindow(QWidget* parent) : ToolbarWindow(defaultTitleBarMode(), parent) {}

ToolbarWindow::ToolbarWindow(TitleBarMode mode, QWidget* parent)
    : QWidget(parent, Qt::Window), mode_(mode), toolbarView_(new Toolbar(this)) {
    configure();
}

ToolbarWindow::~ToolbarWindow() = default;

void ToolbarWindow::configure() {
    if (mode_ == TitleBarMode::frameless) setWindowFlag(Qt::FramelessWindowHint, true);
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    // The attachment is weak; the window keeps the toolbar alive by being its QObject parent.
    setAttachedToolbar(this, toolbarView_);
    installToolbarView();
}

// Runs once, from configure: another call would add a second set of buttons and bands. Giving the
// strip a parent also passes its ownership from the toolbar to the window.
void ToolbarWindow::installToolbarView() {
    ToolbarView* strip = toolbarView_->view();
    strip->setParent(this);
    strip->show();
    if (mode_ == TitleBarMode::frameless) {
        strip->onDragStart = [this] {
            if (windowHandle()) windowHandle()->startSystemMove();
        };
        strip->onDoubleClick = [this] { toggleMaximized(); };
        controls_ = new QWidget(this);
        auto* row = new QHBoxLayout(controls_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        auto* minimize = new WindowControl(WindowControl::Kind::minimize, controls_);
        auto* maximize = new WindowControl(WindowControl::Kind::maximize, controls_);
        auto* close = new WindowControl(WindowControl::Kind::close, controls_);
        connect(minimize, &QAbstractButton::clicked, this, &QWidget::showMinimized);
        connect(maximize, &QAbstractButton::clicked, this, [this] { toggleMaximized(); });
        connect(close, &QAbstractButton::clicked, this, &QWidget::close);
        row->addWidget(minimize);
        row->addWidget(maximize);
        row->addWidget(close);
        controls_->adjustSize();
        // Three 28-point buttons with two gaps of 4 make 92, so 100 is reserved. In a strip 800
        // wide without an inset, trailing content ends at 688 and the buttons start at 696.
        strip->setTrailingReserve(controls_->sizeHint().width() + 8);
        for (Qt::Edges e : {Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::TopEdge),
                            Qt::Edges(Qt::BottomEdge), Qt::LeftEdge | Qt::TopEdge, Qt::RightEdge | Qt::TopEdge,
                            Qt::LeftEdge | Qt::BottomEdge, Qt::RightEdge | Qt::BottomEdge})
            edges_.push_back(new ResizeEdge(e, this));
    }
    layoutChildren();
}

// The window owns the content it is given and deletes the one it replaces, once control returns to
// the event loop. Passing the current widget again must return early, or it would be deleted while
// still in use. Null leaves the area below the strip empty.
void ToolbarWindow::setContentView(QWidget* content) {
    if (content_ == content) return;
    if (content_) content_->deleteLater();
    content_ = content;
    if (content_) {
        content_->setParent(this);
        content_->show();
    }
    // Must follow the content's setParent, which puts the content at the end of the Tab order. The
    // layout comes last because reparenting also changes the stacking.
    moveWindowControlsLast();
    layoutChildren();
}

// The window's own buttons come after the content in the Tab order, so the focus a newly shown window gives
// its first control lands in the content, not on Minimize. A widget put into a window joins the end of its
// order, so the buttons' row is taken out and put back.
void ToolbarWindow::moveWindowControlsLast() {
    if (!controls_) return;
    // Reparenting hides a widget, hence the show() at the end.
    controls_->setParent(nullptr);
    controls_->setParent(this);
    controls_->show();
}

// Each raise() puts a widget above those before it, giving content, strip, buttons, then resize
// bands. The bands must end on top to receive presses along the border.
void ToolbarWindow::layoutChildren() {
    ToolbarView* strip = toolbarView_->view();
    if (content_) content_->setGeometry(0, titleBarHeight, width(), std::max(0, height() - titleBarHeight));
    // The extra height lets the strip's shadow fall over the top rows of the content, which starts
    // at titleBarHeight.
    strip->setGeometry(0, 0, width(), titleBarHeight + ToolbarView::shadowRoom);
    strip->raise();
    if (controls_) {
        const QSize s = controls_->sizeHint();
        controls_->setGeometry(width() - 12 - s.width(), (titleBarHeight - s.height()) / 2, s.width(), s.height());
        controls_->raise();
    }
    const bool resizable = !isMaximized() && !isFullScreen();
    // The cast holds because edges_ is filled only with ResizeEdge objects. In client-area mode
    // the list is empty.
    for (auto* w : edges_) {
        auto* edge = static_cast<ResizeEdge*>(w);
        const Qt::Edges e = edge->edges();
        const int x = e & Qt::RightEdge ? width() - edgeWidth : 0;
        const int y = e & Qt::BottomEdge ? height() - edgeWidth : 0;
        const bool horizontalOnly = !(e & (Qt::TopEdge | Qt::BottomEdge));
        const bool verticalOnly = !(e & (Qt::LeftEdge | Qt::RightEdge));
        // Sides stop short of the corners. In an 800 by 600 window the top band is 790 by 5 at (5,
        // 0), the right one 5 by 590 at (795, 5), and the bottom-right corner 5 by 5 at (795,
        // 595).
        const int w2 = verticalOnly ? width() - 2 * edgeWidth : edgeWidth;
        const int h2 = horizontalOnly ? height() - 2 * edgeWidth : edgeWidth;
        edge->setGeometry(verticalOnly ? edgeWidth : x, horizontalOnly ? edgeWidth : y, w2, h2);
        edge->setVisible(resizable);
        edge->raise();
    }
}

void ToolbarWindow::toggleMaximized() {
    if (isMaximized()) showNormal();
    else showMaximized();
}

void ToolbarWindow::resizeEvent(QResizeEvent*) { layoutChildren(); }

void ToolbarWindow::changeEvent(QEvent* event) {
    // The bands' visibility depends on the maximized and full-screen states, so a state change
    // needs a layout of its own, whether or not a resize comes with it.
    if (event->type() == QEvent::WindowStateChange) layoutChildren();
    QWidget::changeEvent(event);
}

}  // namespace brenlow
