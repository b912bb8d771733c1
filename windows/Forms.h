// The thin application and form layer that every window of the program
// shares: the application object that builds the windows and runs the event
// loop, the long-lived form with its modal showing, and the message box.
#pragma once

#include <QApplication>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QEventLoop;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// A window that is built once at start-up and lives until the program ends.
// Closing it only hides it, unless it is the main window.
class TForm : public QWidget
{
public:
    explicit TForm(QWidget *owner = nullptr);
    ~TForm() override;

    // Shows the form modally and returns once it has been closed; the form
    // is then hidden again with everything it held.
    TModalResult ShowModal();
    // Ends the modal showing, or the program for the main window.
    void Close();

    TModalResult ModalResult() const { return modalResult; }
    void SetModalResult(TModalResult result);
    // Shown modally and not yet closed.
    bool IsModal() const { return modalLoop != nullptr && modalResult == mrNone; }

    virtual void FormCreate() {}

protected:
    virtual void FormActivate() {}

    // The client area at 96 dpi; a fixed frame cannot be resized.
    void SetClientSize(QSize size, bool resizable);

    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Activated();

    QEventLoop *modalLoop = nullptr;
    TModalResult modalResult = mrNone;
    bool active = false;
};

class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    QString Title;
    TForm *MainForm = nullptr;

    // Builds a window, hidden, and runs its creation hook at once. The first
    // window built is the main window; the others stand in front of it.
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
    void Terminate();

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void Adopt(TForm *form);
    std::vector<std::unique_ptr<TForm>> forms;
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
