#include "Platform/UI/Session/DisplayConnection.hpp"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#ifdef KORVEL_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace platform::session {

void sendQueuedToDisplay() {
#ifdef KORVEL_HAVE_XCB
    // The X11 plugin writes its requests out only when the event loop is about to wait: a loop kept busy by work
    // queued behind a paint would keep that paint's pixels from the server.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        if (auto* connection = x11->connection()) xcb_flush(connection);
#endif
}

}  // namespace platform::session
