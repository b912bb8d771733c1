// The end of the desktop session (SIGTERM, SIGHUP) and Ctrl+C (SIGINT) reach
// the event loop, which then ends the program as "Esci" does. Qt has no
// portable way to watch signals; a web page gets none, and there this does
// nothing.
#pragma once

#include <functional>

class QObject;

// Once the application object exists: end runs from the event loop when
// one of the signals comes; the watcher goes with owner.
void endOnSignals(QObject *owner, std::function<void()> end);
