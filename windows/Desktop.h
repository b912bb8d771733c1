// What the program tells a Linux desktop that Qt has no setting for: the
// dialogs stay off taskbars and pagers whether or not these list transient
// windows, the main window may be minimised from its taskbar entry although
// its frame shows no minimise button, no session bus is started where the
// desktop has none, and the loss of the display ends the program quietly.
// Elsewhere these do nothing.
#pragma once

class QWidget;

// Before the application object: no D-Bus session is auto-launched.
void PrepareDesktop();
// Once the application object exists: the display's loss ends the program with 0.
void WatchDisplay();

void KeepOffTaskbar(QWidget *dialog);
void AllowMinimising(QWidget *window);
