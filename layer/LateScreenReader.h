// A screen reader started after the program, heard on Qt 6.4's AT-SPI
// bridge, which asks whether one runs only as the program starts (its
// dbusconnection.cpp: "QtDbus doesn't support notifications for property
// changes yet"). Qt 6.8's bridge watches org.a11y.Status itself and connects
// when a screen reader starts; there this does nothing.
#pragma once

// Once the application object exists.
void watchForLateScreenReader();
