// The application and its lifetime: it builds the windows, runs until the
// main window closes, the child chooses "Esci", the desktop session ends or
// a signal comes, and always ends with status 0; an error that escapes an
// event handler is shown and the program goes on. And the program's one
// message box under the application's title.
#pragma once

#include "Form.h"

#include <QApplication>

#include <functional>

// What start-up does before Qt starts: tells the desktop what it must know
// first (Desktop.h), and keeps the arguments' count Qt is given, which the
// program's name alone makes: the program reads no arguments of its own, and
// lets Qt read none either.
struct BeforeQtStarts {
    BeforeQtStarts();
    int argumentCount = 1;
};

class FormApplication : private BeforeQtStarts, public QApplication
{
public:
    FormApplication(int &argc, char **argv);
    ~FormApplication() override;

    QString Title;
    LongLivedForm *MainForm = nullptr;

    // Builds a window, hidden. The first window built is the main window;
    // the others are its dialogs.
    template <class T>
    void CreateForm(T *&form)
    {
        form = new T(MainForm);
        if (!MainForm) {
            MainForm = form;
            form->winId(); // the main window's native window is made at once
        }
    }

    // Shows the main window and dispatches events until Terminate.
    int Run();
    // Ends the program at once, whatever windows are open; nothing asks the
    // windows first.
    void Terminate();

    bool notify(QObject *receiver, QEvent *event) override;

protected:
    bool event(QEvent *event) override;

private:
    bool terminated = false;
};

extern FormApplication *Application;

// The message box, under the application's title; then runs once it is closed.
void ShowMessage(const QString &text, std::function<void()> then = {});

// Tests replace the message box with their own; an empty function restores it.
using MessageBoxHandler = std::function<void(const QString &text)>;
void setMessageBoxHandler(MessageBoxHandler handler);
