#include "Application.h"

#include "AtSpiFixes.h"
#include "Desktop.h"
#include "EndOnSignals.h"
#include "Fonts.h"
#include "LateScreenReader.h"
#include "LinkLabel.h"
#include "MenuBarStyle.h"
#include "MessageBox.h"
#include "Pictures.h"
#include "Polish.h"

#include <QSessionManager>
#include <QStyleFactory>

#include <exception>

#ifdef Q_OS_WASM
#include <emscripten.h>
#endif

FormApplication *Application = nullptr;

namespace {

MessageBoxHandler messageBoxHandler;

QWidget *messageOwner()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return Application ? Application->MainForm : nullptr;
}

} // namespace

BeforeQtStarts::BeforeQtStarts()
{
    prepareDesktop();
}

FormApplication::FormApplication(int &, char **argv)
    : QApplication(argumentCount, argv)
{
    Application = this;
    watchDisplay();
    setQuitOnLastWindowClosed(false);
    // The menu bar stays inside the window; this also spares the probe for a
    // desktop's global menu, which would start a D-Bus session of its own.
    setAttribute(Qt::AA_DontUseNativeMenuBar);
    // Nothing is kept between runs, so there is nothing to restart a session with.
    const auto neverRestart = [](QSessionManager &manager) { manager.setRestartHint(QSessionManager::RestartNever); };
    connect(this, &QGuiApplication::commitDataRequest, this, neverRestart, Qt::DirectConnection);
    connect(this, &QGuiApplication::saveStateRequest, this, neverRestart, Qt::DirectConnection);
    endOnSignals(this, [this] { Terminate(); });
    // The program's accessible interfaces, then the mends of Qt's AT-SPI
    // bridge, which wrap them too.
    LongLivedForm::installAccessibleInterface();
    LinkLabel::installAccessibleInterface();
    installMessageBoxInterface();
#ifdef Q_OS_LINUX
    installAtSpiFixes();
    watchForLateScreenReader();
#endif
#ifdef Q_OS_WIN
    // Windows 10's themed controls on Windows 11 too, where Qt 6.8 would
    // take its Windows 11 style: the windows are drawn as they always were.
    setStyle(new MenuBarStyle(QStyleFactory::create(QStringLiteral("windowsvista"))));
#else
    setStyle(new MenuBarStyle);
#endif
    loadFonts();
    setWindowIcon(programIcon());
}

FormApplication::~FormApplication()
{
    delete MainForm; // and with it its dialogs
    Application = nullptr;
}

int FormApplication::Run()
{
    if (terminated)
        return 0;
    if (MainForm)
        MainForm->setVisible(true); // not show(), which on the web makes it fill the page
    exec();
    return 0;
}

void FormApplication::Terminate()
{
    terminated = true;
#ifdef Q_OS_WASM
    // The browser's event loop is never left: the program ends, and its
    // loader tells the page. Ending throws emscripten's ExitStatus through
    // whatever called: from one of Qt's event listeners (the click on "Esci")
    // the browser reports it as an uncaught error, from emscripten's own
    // timer it is caught as the end it is.
    emscripten_async_call([](void *) { emscripten_force_exit(0); }, nullptr, 0);
#endif
    QCoreApplication::exit(0);
}

bool FormApplication::event(QEvent *event)
{
    // The window system, the session manager or the main window's closing
    // asks the program to quit: it ends at once, without asking its windows,
    // which a modal one would refuse.
    if (event->type() == QEvent::Quit) {
        Terminate();
        return true;
    }
    return QApplication::event(event);
}

bool FormApplication::notify(QObject *receiver, QEvent *event)
{
    if (isPolishPutOff(receiver, event))
        return true;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showMessageBox(QMessageBox::Critical, Title, QString::fromLocal8Bit(error.what()), messageOwner());
    } catch (...) {
        showMessageBox(QMessageBox::Critical, Title, QStringLiteral("Errore imprevisto"), messageOwner());
    }
    return false;
}

// --- the message box --------------------------------------------------------

void setMessageBoxHandler(MessageBoxHandler handler)
{
    messageBoxHandler = std::move(handler);
}

void ShowMessage(const QString &text, std::function<void()> then)
{
    if (messageBoxHandler) {
        messageBoxHandler(text);
        if (then)
            then();
        return;
    }
    showMessageBox(QMessageBox::NoIcon, Application ? Application->Title : QString(), text, messageOwner(),
                   std::move(then));
}
