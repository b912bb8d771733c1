#include "Application.h"

#include "AtSpiFixes.h"
#include "Desktop.h"
#include "Fonts.h"
#include "LateScreenReader.h"
#include "LinkLabel.h"
#include "MenuBarStyle.h"
#include "MessageBox.h"
#include "Pictures.h"

#include <QSessionManager>
#include <QSocketNotifier>
#include <QStyleFactory>

#include <exception>

#ifdef Q_OS_WASM
#include <emscripten.h>
#endif

// A web page gets no signals: emscripten has no socket pair to carry them.
#if defined(Q_OS_UNIX) && !defined(Q_OS_WASM)
#define NUMBRIO_SIGNALS
#endif

#ifdef NUMBRIO_SIGNALS
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

FormApplication *Application = nullptr;

namespace {

int firstArgumentOnly = 1;
MessageBoxHandler messageBoxHandler;

#ifdef NUMBRIO_SIGNALS
// The write end of the socket pair through which a signal reaches the event loop.
int signalSocket = -1;

void onSignal(int)
{
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write(signalSocket, &byte, 1);
}
#endif

QWidget *messageOwner()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return Application ? Application->MainForm : nullptr;
}

} // namespace

// The program reads no arguments of its own, and lets Qt read none either.
FormApplication::FormApplication(int &, char **argv)
    : QApplication((prepareDesktop(), firstArgumentOnly), argv)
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
    endOnSignals();
    // The program's accessible interfaces, then the mends of Qt's AT-SPI
    // bridge, which wrap them too.
    LongLivedForm::installAccessibleInterface();
    LinkLabel::installAccessibleInterface();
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

// The end of the session (SIGTERM, SIGHUP) or Ctrl+C ends the program as
// Terminate does, with status 0. Qt has no portable way to watch signals.
void FormApplication::endOnSignals()
{
#ifdef NUMBRIO_SIGNALS
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    signalSocket = ends[1];
    auto *notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, end = ends[0]] {
        char byte;
        [[maybe_unused]] const auto read = ::read(end, &byte, 1);
        Terminate();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
#endif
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
    // Qt polishes each new widget from the event loop; a hidden dialog is
    // polished when it is first shown (or asked to lay itself out) instead:
    // start-up does not pay for windows the child may never open (8.8 M
    // instructions fewer, bench/RESULTS.md).
    if (event->type() == QEvent::PolishRequest && receiver->isWidgetType()) {
        const QWidget *window = static_cast<QWidget *>(receiver)->window();
        if (window->parentWidget() && qobject_cast<const LongLivedForm *>(window) && !window->isVisible())
            return true;
    }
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
