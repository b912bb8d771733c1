// Work put off until a widget is first polished: when its window is first
// shown, or asked to lay itself out (ensurePolished). The hidden windows are
// polished late (see Application.cpp), so a window the child never opens
// never pays for it.
#pragma once

#include <functional>

class QWidget;

// Runs work once, right after the widget's own polish.
void whenPolished(QWidget *widget, std::function<void()> work);
