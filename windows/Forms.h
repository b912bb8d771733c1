// The thin application and form layer that every window of the program
// shares: the application object that builds the windows and runs the event
// loop, the long-lived form with its modal showing, and the message box.
//
// The main window is a plain top-level window; every other window is a
// dialog of it, so the desktop lists one entry for the program and minimises
// and restores its windows together.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// A window that is built once at start-up and lives until the program ends.
// Closing it only hides it, unless it is the main window.
class TForm : public QDialog
{
public:
    // Without an owner the form is the main window.
    explicit TForm(QWidget *owner = nullptr);
    ~TForm() override;

    // Shows the form modally and returns once it has been closed; the form
    // is then hidden again with everything it held, its place included.
    TModalResult ShowModal();
    // Ends the modal showing, or the program for the main window.
    void Close();

    TModalResult ModalResult() const { return TModalResult(result()); }
    void SetModalResult(TModalResult modalResult);
    // Shown modally and not yet closed.
    bool IsModal() const { return isVisible() && isModal(); }

    virtual void FormCreate() {}

    // Closing a modal form ends its showing with mrCancel.
    void reject() override;

protected:
    virtual void FormActivate() {}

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

    std::optional<QPoint> place; // where the learner left it, once it has been shown
    bool active = false;
};

// Whether a control takes input now: no modal window stands above its own.
// A screen reader can press a control of a window that a modal window
// covers; that press must do what a click there does, nothing.
bool TakesInput(const QWidget *control);

class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    QString Title;
    TForm *MainForm = nullptr;

    // Builds a window, hidden, and runs its creation hook at once. The first
    // window built is the main window; the others are its dialogs.
    template <class T>
    void CreateForm(T *&form)
    {
        form = new T(MainForm);
        Adopt(form);
        form->FormCreate();
    }

    // The windows in the order they were built.
    QList<TForm *> Forms() const;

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
    void Adopt(TForm *form);
    void EndOnSignals();

    std::vector<std::unique_ptr<TForm>> forms;
    bool terminated = false;
};

extern TApplication *Application;

// The one message box of the program: the text alone under the application's
// title, with one OK button that Enter and Esc both press.
void ShowMessage(const QString &text);

// Tests replace the message box with their own; an empty function restores it.
using MessageBoxHandler = std::function<void(const QString &text)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Sizes and places in pixels at 96 dpi, as a window's layout gives them.
struct Bounds {
    int left, top, width, height;
    constexpr QRect rect() const { return {left, top, width, height}; }
};
