// Work put off until a widget is first polished: when its window is first
// shown, or asked to lay itself out (ensurePolished). Qt polishes each new
// widget from the event loop; a hidden dialog is polished when it is first
// shown instead, so start-up does not pay for windows the child may never
// open (bench/RESULTS.md has the figure), nor for work put off until then.
#pragma once

#include <functional>

class QEvent;
class QObject;
class QWidget;

// The window and its controls are polished when it is first shown, not
// from the event loop once built.
void putOffPolishUntilShown(QWidget *window);
// Whether the application drops this event: Qt's request to polish a widget
// of such a window while it is hidden.
bool isPolishPutOff(const QObject *receiver, const QEvent *event);

// Runs work once, right after the widget's own polish.
void whenPolished(QWidget *widget, std::function<void()> work);
