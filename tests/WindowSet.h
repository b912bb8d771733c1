// What the widget tests share: the program's own start-up on Qt's offscreen
// platform, and ways to act while a window is shown modally.
#pragma once

#include "Add.h"
#include "Application.h"
#include "Divis.h"
#include "Infosw.h"
#include "Main.h"
#include "Molt.h"
#include "Program.h"
#include "Sott.h"
#include "Unit2.h"
#include "Unit5.h"

#include <QTest>
#include <QTimer>

#include <functional>

// The offscreen platform has no window manager: once a modal window has
// been hidden, showing it again does not make it active by itself.
inline bool Activate(QWidget *window)
{
    if (QApplication::activeWindow() != window)
        window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Opens form with open (at once, or from the event loop), runs body while it
// is shown modally, then closes form if body left it open; returns its modal
// result.
inline ModalResultCode WhileModal(LongLivedForm *form, const std::function<void()> &open,
                                  const std::function<void()> &body)
{
    open();
    if (!QTest::qWaitFor([form] { return form->isShownModally(); })) {
        QTest::qFail("the window was not shown modally", __FILE__, __LINE__);
        return mrNone;
    }
    body();
    if (form->isShownModally())
        form->Close();
    return form->ModalResult();
}

// What the main window does to open form: its link's or menu item's handler.
inline void OpenFromMainWindow(LongLivedForm *form)
{
    for (const MainWindowOpening &opening : MainWindowOpenings)
        if (opening.window() == form)
            (Form1->*opening.open)();
}

// Opens form as the main window does and runs body while it is shown modally.
inline ModalResultCode WhileModal(LongLivedForm *form, const std::function<void()> &body)
{
    const auto open = [form] { OpenFromMainWindow(form); };
    return WhileModal(form, open, body);
}

// Opens form as the main window does, makes it the active window and runs
// body while it is shown modally; closes it if body left it open.
inline ModalResultCode WhileOpen(LongLivedForm *form, const std::function<void()> &body)
{
    const auto open = [form] { OpenFromMainWindow(form); };
    return WhileModal(form, open, [&] {
        QVERIFY(Activate(form));
        body();
    });
}

// The windows in the order they were built: the main window, then its dialogs.
inline QList<LongLivedForm *> Forms()
{
    return QList<LongLivedForm *>{Application->MainForm}
    + Application->MainForm->findChildren<LongLivedForm *>(Qt::FindDirectChildrenOnly);
}

// Records the messages shown instead of opening the real box.
struct MessageRecorder {
    QStringList texts;
    std::function<void(const QString &)> onMessage;

    MessageRecorder()
    {
        setMessageBoxHandler([this](const QString &text) {
            texts.append(text);
            if (onMessage)
                onMessage(text);
        });
    }
    ~MessageRecorder() { setMessageBoxHandler({}); }
};

#define NUMBRIO_WINDOW_TEST_MAIN(TestClass)                                                                            \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        FormApplication application(argc, argv);                                                                       \
        createWindowSet();                                                                                             \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
