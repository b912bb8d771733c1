// Whether a control takes input now, and which keys are Enter.
#pragma once

class QKeyEvent;
class QWidget;

// No modal window stands above the control's own. A screen reader can press
// a control of a window that a modal window covers; that press must do what
// a click there does, nothing.
bool takesInput(const QWidget *control);

// The main Enter key or the keypad's.
bool isEnter(const QKeyEvent *event);
