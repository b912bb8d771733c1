// The thin application and form layer that every window of the program
// shares: the application object that builds the windows and runs the event
// loop, the long-lived form with its modal showing, and the message box.
//
// The main window is a plain top-level window; every other window is a
// dialog of it and its Qt child, so the desktop lists one entry for the
// program, minimises and restores its windows together, and the main window
// takes its dialogs with it when it goes.
#pragma once

#include "Basics.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

enum TModalResult { mrNone = QDialog::Rejected, mrOk = QDialog::Accepted, mrCancel = 2 };

// A window that is built once at start-up and lives until the program ends.
// Closing it only hides it, unless it is the main window.
class TForm : public QDialog
{
    Q_OBJECT

public:
    // Without an owner the form is the main window.
    explicit TForm(QWidget *owner = nullptr);

    // Shows the form modally and returns once it has been closed; the form
    // is then hidden again with everything it held, its place included.
    // Web prototype: Qt for WebAssembly has no nested event loop, so there
    // it returns mrNone at once and the form is put away when it is finished.
    TModalResult ShowModal();
    // Ends the modal showing, or the program for the main window.
    void Close() { close(); }

    TModalResult ModalResult() const { return TModalResult(result()); }
    void SetModalResult(TModalResult modalResult) { done(modalResult); }
    // Shown modally and not yet closed.
    bool IsModal() const { return isVisible() && isModal(); }

    // Closing a modal form ends its showing with mrCancel.
    void reject() override { done(mrCancel); }

protected:
    // Runs each time the form becomes the active window.
    virtual void FormActivate() { }

    // The client area at 96 dpi; a fixed frame cannot be resized.
    void SetClientSize(QSize size, bool resizable);

    void setVisible(bool visible) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Activated();
    // What follows a modal showing: the window that was active before takes it back.
    void EndModal(QWidget *previous);

    std::optional<QPoint> place; // where the learner left it, once it has been shown
    bool active = false;
    QPointer<QWidget> focusWhenHidden;
    bool activatedWhileHidden = false;
};

class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    QString Title;
    TForm *MainForm = nullptr;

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
    // Ends every event loop at once, nested ones included, whatever windows
    // are open; nothing asks the windows first.
    void Terminate();
    bool Terminated() const { return terminated; }

    bool notify(QObject *receiver, QEvent *event) override;

protected:
    bool event(QEvent *event) override;

private:
    void EndOnSignals();

    bool terminated = false;
};

extern TApplication *Application;

// The one message box of the program: the text alone under the application's
// title, with one OK button that Enter and Esc both press.
void ShowMessage(const QString &text);
// Web prototype: the same, then `then` once the box has been closed; on the
// desktop that is when ShowMessage returns, on the web later, from the event loop.
void ShowMessage(const QString &text, std::function<void()> then);

// Tests replace the message box with their own; an empty function restores it.
using MessageBoxHandler = std::function<void(const QString &text)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
