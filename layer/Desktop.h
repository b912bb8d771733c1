// What the program tells a Linux desktop that Qt has no setting for: the
// dialogs stay off taskbars and pagers whether or not these list transient
// windows, the main window may be minimised from its taskbar entry although
// its frame shows no minimise button, no session bus is started where the
// desktop has none, and the loss of the display ends the program quietly.
// On Wayland: no crash where the compositor offers no seat, and a message box
// wide enough for the title bar Qt draws itself. On Windows, with Qt 6.8: the
// font database the windows were measured with. Elsewhere these do nothing.
// The X11 parts are in DesktopX11.cpp, the Wayland parts in DesktopWayland.cpp.
#pragma once

class QString;
class QWidget;

// Before the application object: no D-Bus session is auto-launched, Qt's
// Wayland input method is left out where the compositor has no seat, and
// Windows' GDI font database is taken.
void prepareDesktop();
// Once the application object exists: the display's loss ends the program with 0.
void watchDisplay();

void keepOffTaskbar(QWidget *dialog);
void allowMinimising(QWidget *window);

// The least width of a window whose title bar shows the whole title: 0 where
// the window manager draws the frame, on Wayland that of Qt's own title bar.
int titleBarWidth(const QString &title);
