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
}
