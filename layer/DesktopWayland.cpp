#include "DesktopWayland.h"
#include "Desktop.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QtMath>

#if defined(Q_OS_LINUX) && QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#define NUMBRIO_WAYLAND_SEAT_PROBE
#include <cstring>
#include <dlfcn.h>
#include <wayland-client-core.h>
#endif

#ifdef NUMBRIO_WAYLAND_SEAT_PROBE

// Qt 6.4's Wayland input context (QWaylandInputContext in qtwayland) reaches
// the compositor's text input through the first seat without asking whether
// there is one: where the compositor offers none (a kiosk, weston's headless
// back end) the first answer box painted crashes. There Qt's own compose
// input context serves, as on a compositor without text input; where a seat
// exists the compositor's input methods stay, and so does a module a person
// chose. Needed on Qt 6.4.2 (the headless case of test_wayland crashes
// without it); Qt 6.8.2 passes that case without it, so from 6.8 Qt is left
// as it is (6.5 to 6.7 are untested and keep it).

namespace {

// Whether Qt will take the Wayland platform, as Qt 6.4 chooses it.
bool onWayland()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform.isEmpty() ? qgetenv("XDG_SESSION_TYPE") == "wayland" : platform.startsWith("wayland");
}

void onGlobal(void *seat, wl_proxy *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, "wl_seat") == 0)
        *static_cast<bool *>(seat) = true;
}

void onGlobalRemoved(void *, wl_proxy *, uint32_t)
{
}

// Whether the compositor offers an input seat, asked before Qt connects.
// libwayland-client is loaded only here, on Wayland: linked, it would cost
// every start on X11 its loading and binding.
bool compositorHasSeat()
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
    } listener = {onGlobal, onGlobalRemoved};
    listen(registry, reinterpret_cast<void (**)(void)>(&listener), &seat);
    roundtrip(display);
    destroy(registry);
    disconnect(display);
    return seat;
}

} // namespace

void avoidTextInputWithoutSeat()
{
    const QByteArray inputMethod = qgetenv("QT_IM_MODULE");
    if ((inputMethod.isEmpty() || inputMethod == "wayland") && onWayland() && !compositorHasSeat())
        qputenv("QT_IM_MODULE", "compose");
}

#else

void avoidTextInputWithoutSeat()
{
}

#endif

int titleBarWidth(const QString &title)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return 0;
    // Qt Wayland's title bar: "the bradient decoration elides the title to
    // the window's width and gives the window no minimum width for it", so a
    // short message's box cuts its caption. Still present in Qt
    // 6.8.2 (tested; on a newer Qt the build warns once that this is untested
    // there). The decoration, measured on Qt 6.4.2 and 6.8.2, writes the
    // title in the application's font at 14 pixels, centred on the whole
    // frame and cut short of the minimise button; the three buttons take 18
    // pixels each, 5 apart, 8 from the frame's edge and 5 from the title, and
    // the frame's 3-pixel sides lie outside the window. The title stays whole
    // when the buttons' room fits on either side of it.
    QFont font = QGuiApplication::font();
    font.setPixelSize(14);
    constexpr int buttons = 3 * 18 + 2 * 5 + 8 + 5, side = 3, rounding = 2;
    return qCeil(QFontMetricsF(font).horizontalAdvance(title)) + 2 * (buttons - side) + rounding;
}
