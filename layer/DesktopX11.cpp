#include "Desktop.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if QT_CONFIG(xcb)
#include <unistd.h>
#include <xcb/xcb.h>
#endif

#if QT_CONFIG(xcb)

namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, std::strlen(name), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

QtMessageHandler previousHandler = nullptr;

// The loss of the X11 connection: "the xcb platform exits with status 1 when
// the X server goes away", the end of a session included, which is a normal
// end here. Still present in Qt 6.8.2 (tested; on a newer Qt the build warns
// once that this is untested there). The report is known by its text, that
// of Qt 6.4.2 to 6.8.2 (qxcbconnection.cpp, qxcbconnection_basic.cpp), which
// test_display_lost checks.
void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("The X11 connection broke"))) {
        std::fprintf(stderr, "Numbrio: %s\n", qPrintable(message));
        ::_exit(0);
    }
    previousHandler(type, context, message);
}

} // namespace

void watchDisplay()
{
    if (x11Connection())
        previousHandler = qInstallMessageHandler(onMessage);
}

void keepOffTaskbar(QWidget *dialog)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    // Set while the window is withdrawn; Qt adds its own states to these when it maps it.
    // Asked of the X server once: each asking waits for its answer, and a
    // message box comes with every answer the child gives.
    static const xcb_atom_t states[] = {atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                        atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    static const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(dialog->winId()), state, XCB_ATOM_ATOM, 32, 2,
                        states);
}

void allowMinimising(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t hintsAtom = atom(connection, "_MOTIF_WM_HINTS");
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

void watchDisplay()
{
}
void keepOffTaskbar(QWidget *)
{
}
void allowMinimising(QWidget *)
{
}

#endif
