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

// Web prototype: Qt for WebAssembly counts as Unix too, and has no Wayland.
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_WASM)
#define NUMBRIO_WAYLAND
#include <dlfcn.h>
#include <wayland-client-core.h>
#endif

namespace {

#ifdef NUMBRIO_WAYLAND
// Whether Qt will take the Wayland platform, as Qt 6.4 chooses it.
bool OnWayland()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform.isEmpty() ? qgetenv("XDG_SESSION_TYPE") == "wayland" : platform.startsWith("wayland");
}

void OnGlobal(void *seat, wl_proxy *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, "wl_seat") == 0)
        *static_cast<bool *>(seat) = true;
}

void OnGlobalRemoved(void *, wl_proxy *, uint32_t)
{
}

// Whether the compositor offers an input seat, asked before Qt connects.
// libwayland-client is loaded only here, on Wayland: linked, it would cost
// every start on X11 its loading and binding.
bool CompositorHasSeat()
{
    // Kept loaded: Qt's Wayland platform takes the same library next.
    void *library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return true; // Qt cannot take the Wayland platform either.
    const auto symbol = [library](const char *name) { return dlsym(library, name); };
    const auto connect = reinterpret_cast<decltype(&wl_display_connect)>(symbol("wl_display_connect"));
    const auto disconnect = reinterpret_cast<decltype(&wl_display_disconnect)>(symbol("wl_display_disconnect"));
    const auto roundtrip = reinterpret_cast<decltype(&wl_display_roundtrip)>(symbol("wl_display_roundtrip"));
    const auto marshal = reinterpret_cast<decltype(&wl_proxy_marshal_flags)>(symbol("wl_proxy_marshal_flags"));
    const auto version = reinterpret_cast<decltype(&wl_proxy_get_version)>(symbol("wl_proxy_get_version"));
    const auto listen = reinterpret_cast<decltype(&wl_proxy_add_listener)>(symbol("wl_proxy_add_listener"));
    const auto destroy = reinterpret_cast<decltype(&wl_proxy_destroy)>(symbol("wl_proxy_destroy"));
    const auto registryInterface = static_cast<const wl_interface *>(symbol("wl_registry_interface"));
    wl_display *display = nullptr;
    if (connect && disconnect && roundtrip && marshal && version && listen && destroy && registryInterface)
        display = connect(nullptr);
    if (!display)
        return true; // Qt will not be on Wayland, or will fail on its own.
    // wl_display.get_registry (request 1), then the registry's globals.
    constexpr uint32_t getRegistry = 1;
    auto *proxy = reinterpret_cast<wl_proxy *>(display);
    wl_proxy *registry = marshal(proxy, getRegistry, registryInterface, version(proxy), 0, nullptr);
    bool seat = false;
    // wl_registry's listener: its two events in order.
    static struct {
        void (*global)(void *, wl_proxy *, uint32_t, const char *, uint32_t);
        void (*globalRemoved)(void *, wl_proxy *, uint32_t);
    } listener = {OnGlobal, OnGlobalRemoved};
    listen(registry, reinterpret_cast<void (**)(void)>(&listener), &seat);
    roundtrip(display);
    destroy(registry);
    disconnect(display);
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
