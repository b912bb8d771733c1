#include "Desktop.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QWidget>
#include <QtMath>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if QT_CONFIG(xcb)
#include <unistd.h>
#include <xcb/xcb.h>
#endif

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#define NUMBRIO_WAYLAND
#include <wayland-client.h>
#endif

namespace {

#ifdef NUMBRIO_WAYLAND
// Whether Qt will take the Wayland platform, as Qt 6.4 chooses it.
bool OnWayland()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform.isEmpty() ? qgetenv("XDG_SESSION_TYPE") == "wayland" : platform.startsWith("wayland");
}

void OnGlobal(void *seat, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        *static_cast<bool *>(seat) = true;
}

void OnGlobalRemoved(void *, wl_registry *, uint32_t)
{
}

// Whether the compositor offers an input seat, asked before Qt connects.
bool CompositorHasSeat()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return true; // Qt will not be on Wayland, or will fail on its own.
    bool seat = false;
    static const wl_registry_listener listener = {OnGlobal, OnGlobalRemoved};
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &seat);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return seat;
}
#endif

} // namespace

void PrepareDesktop()
{
#ifdef Q_OS_UNIX
    // Without a session bus, libdbus would launch one for the accessibility
    // bridge, which outlives the program and writes under HOME.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
#endif
#ifdef NUMBRIO_WAYLAND
    // Qt 6.4's Wayland input context reaches the compositor's text input
    // through the first seat without asking whether there is one: where the
    // compositor offers none (a kiosk, weston's headless back end) the first
    // answer box painted crashes. There Qt's own compose input context
    // serves, as on a compositor without text input; where a seat exists
    // the compositor's input methods stay, and so does a module a person chose.
    const QByteArray inputMethod = qgetenv("QT_IM_MODULE");
    if ((inputMethod.isEmpty() || inputMethod == "wayland") && OnWayland() && !CompositorHasSeat())
        qputenv("QT_IM_MODULE", "compose");
#endif
}

int TitleBarWidth(const QString &title)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return 0;
    // Qt's own title bar (the "bradient" decoration) writes the title in the
    // application's font at 14 pixels, centred on the whole frame and cut
    // short of the minimise button; the three buttons take 18 pixels each,
    // 5 apart, 8 from the frame's edge and 5 from the title, and the frame's
    // 3-pixel sides lie outside the window. The title stays whole when the
    // buttons' room fits on either side of it.
    QFont font = QGuiApplication::font();
    font.setPixelSize(14);
    constexpr int buttons = 3 * 18 + 2 * 5 + 8 + 5, side = 3, rounding = 2;
    return qCeil(QFontMetricsF(font).horizontalAdvance(title)) + 2 * (buttons - side) + rounding;
}

#if QT_CONFIG(xcb)

namespace {

xcb_connection_t *Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

QtMessageHandler previousHandler = nullptr;

// Qt reports the broken connection and then exits with 1; the end of the
// session is a normal end here.
void OnMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("The X11 connection broke"))) {
        std::fprintf(stderr, "Numbrio: %s\n", qPrintable(message));
        ::_exit(0);
    }
    previousHandler(type, context, message);
}

} // namespace

void WatchDisplay()
{
    if (Connection())
        previousHandler = qInstallMessageHandler(OnMessage);
}

void KeepOffTaskbar(QWidget *dialog)
{
    xcb_connection_t *connection = Connection();
    if (!connection)
        return;
    // Set while the window is withdrawn; Qt adds its own states to these when it maps it.
    const xcb_atom_t states[] = {Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(dialog->winId()),
                        Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
}

void AllowMinimising(QWidget *window)
{
    xcb_connection_t *connection = Connection();
    if (!connection)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t hintsAtom = Atom(connection, "_MOTIF_WM_HINTS");
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, false, id, hintsAtom, hintsAtom, 0, 5), nullptr);
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 5 * 4) {
        // flags, functions, decorations, input mode, status: the function
        // "minimise" is allowed, the decorations stay as Qt set them.
        constexpr quint32 HintsFunctions = 1, FunctionMinimize = 8;
        quint32 hints[5];
        std::memcpy(hints, xcb_get_property_value(reply), sizeof hints);
        hints[0] |= HintsFunctions;
        hints[1] |= FunctionMinimize;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hintsAtom, hintsAtom, 32, 5, hints);
    }
    std::free(reply);
}

#else

void WatchDisplay()
{
}
void KeepOffTaskbar(QWidget *)
{
}
void AllowMinimising(QWidget *)
{
}

#endif
