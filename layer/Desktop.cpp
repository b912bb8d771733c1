#include "Desktop.h"

#include "DesktopWayland.h"

#include <QByteArray>

void prepareDesktop()
{
#ifdef Q_OS_UNIX
    // Without a session bus, libdbus would launch one for the accessibility
    // bridge, which outlives the program and writes under HOME.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
#endif
    avoidTextInputWithoutSeat();
#if defined(Q_OS_WIN) && QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 takes DirectWrite's font database on Windows by default, which
    // knows no bitmap fonts and no substitutes for them: "MS Sans Serif" of
    // the OK buttons would resolve to neither itself nor Tahoma, and the menu
    // bar's font would measure otherwise. GDI's, Qt 6.4's default, draws the
    // windows as before.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=gdi");
#endif
}
