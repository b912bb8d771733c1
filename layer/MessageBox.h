// The program's message box: its text alone under a caption, with one OK
// button that Enter and Esc both press, in the middle of the screen and as
// wide as its caption. It is modal while shown; the program goes on at once,
// without an event loop of its own, and what follows the message runs once
// the box is closed.
#pragma once

#include <QMessageBox>

#include <functional>

// Before any window is built: the box's accessible interface, where a screen
// reader asks for one.
void installMessageBoxInterface();

// The box stands over owner, and goes with it.
void showMessageBox(QMessageBox::Icon icon, const QString &caption, const QString &text, QWidget *owner,
                    std::function<void()> then = {});
