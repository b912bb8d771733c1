// What the program does for a screen reader beyond roles and names: knowing
// whether one listens, and telling it what Qt's own events leave unsaid.
#pragma once

#include <functional>

class QLineEdit;
class QObject;
class QWidget;

// Whether an assistive technology listens now: on Linux as the
// accessibility bus says, elsewhere as Qt knows it.
bool screenReaderListens();
// Calls changed with screenReaderListens() each time it changes, while
// context lives.
void onScreenReaderChange(QObject *context, std::function<void(bool listens)> changed);

// While a screen reader listens the widget takes the focus with Tab;
// otherwise it takes none, as on Windows.
void takeFocusWhileListened(QWidget *widget);

// Before a box is described anew: what a screen reader says of it from then
// on comes from an object it has heard nothing of, whatever it kept of the
// old one.
void presentAsNew(QLineEdit *box);
