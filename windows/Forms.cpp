#include "Forms.h"

#include "Accessibility.h"
#include "Desktop.h"
#include "Pictures.h"
#include "Speech.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>

#include <exception>

#ifdef Q_OS_WASM
#include <emscripten.h>
#endif

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

TApplication *Application = nullptr;

namespace {

MessageBoxHandler messageBoxHandler;

// The message box stands in the middle of the screen of the window that was
// active when it opened, not over that window.
class CenteredMessageBox : public QMessageBox
{
public:
    CenteredMessageBox(Icon icon, const QString &text)
        : QMessageBox(icon, Application ? Application->Title : QString(), text, Ok, Owner())
    {
    }

    void setVisible(bool visible) override
    {
        if (visible && !isVisible())
            KeepOffTaskbar(this);
        QMessageBox::setVisible(visible);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        QRect frame = frameGeometry();
        frame.moveCenter((parentWidget() ? parentWidget()->screen() : screen())->availableGeometry().center());
        move(frame.topLeft());
    }

private:
    static QWidget *Owner()
    {
        if (QWidget *active = QApplication::activeWindow())
            return active;
        return Application ? Application->MainForm : nullptr;
    }
};

} // namespace

// --- TForm ------------------------------------------------------------------

TForm::TForm(QWidget *owner)
    : QDialog(owner,
              (owner ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowIcon(ProgramIcon());
    setFont(WindowFont());
}

void TForm::SetClientSize(QSize size, bool resizable)
{
    if (resizable) {
        resize(size);
    } else {
        setFixedSize(size);
        setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    }
}

TModalResult TForm::ShowModal()
{
    if (isVisible() || (Application && Application->Terminated()))
        return mrCancel;

    QWidget *previous = QApplication::activeWindow();
    // Where the learner left it; the first time, where the window manager puts it.
    if (place)
        move(*place);
#ifdef Q_OS_WASM
    // Web prototype: shown as exec() shows it, without its event loop.
    connect(
        this, &QDialog::finished, this, [this, previous] { EndModal(previous); }, Qt::SingleShotConnection);
    setWindowModality(Qt::ApplicationModal);
    setVisible(true); // show() would fill the page, as every window's default state there is full screen
    return mrNone;
#else
    const int shown = exec();
    EndModal(previous);
    return shown == mrNone ? mrCancel : TModalResult(shown);
#endif
}

void TForm::EndModal(QWidget *previous)
{
    if (isVisible()) // the program is ending
        hide();
    const QWidget *active = QApplication::activeWindow();
    if (previous && previous != this && previous->isVisible() && (!active || active == this))
        previous->activateWindow();
}

void TForm::setVisible(bool visible)
{
    // A window closed as soon as it was shown can be told that it is active
    // once it is hidden again (Wine reports the activation late); Qt then
    // finds the focused control hidden and moves the focus on to the next
    // one. The control that had it when the window was hidden takes it back.
    if (!visible && isVisible()) {
        focusWhenHidden = focusWidget();
        activatedWhileHidden = false;
    } else if (visible && !isVisible() && activatedWhileHidden) {
        activatedWhileHidden = false;
        if (focusWhenHidden && focusWhenHidden->isEnabled())
            focusWhenHidden->setFocus();
    }
    // QDialog gives the focus back as a Tab press would, on which a line edit
    // selects its whole text; the window shows its answer box as it was left.
    auto *edit = visible ? qobject_cast<QLineEdit *>(focusWidget()) : nullptr;
    const int caret = edit ? edit->cursorPosition() : 0;
    const bool selected = edit && edit->hasSelectedText();
    if (visible && !isVisible()) {
        if (parentWidget())
            KeepOffTaskbar(this);
        else
            AllowMinimising(this);
    }
    QDialog::setVisible(visible);
    if (edit && !selected)
        edit->setCursorPosition(caret);
    // Showing a form makes it active and runs its activation hook at once,
    // before any input reaches it, whether or not a window manager follows.
    if (visible && IsModal()) {
        raise();
        activateWindow();
        Activated();
    }
}

void TForm::Activated()
{
    if (active)
        return;
    active = true;
    FormActivate();
}

bool TForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        if (isVisible())
            Activated();
        else
            activatedWhileHidden = true;
    } else if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide)
        active = false;
    return QDialog::event(event);
}

void TForm::showEvent(QShowEvent *event)
{
    // Not QDialog's: it would centre the window over the main one.
    QWidget::showEvent(event);
}

void TForm::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        place = pos();
    QDialog::hideEvent(event);
}

void TForm::closeEvent(QCloseEvent *event)
{
    if (Application && this == Application->MainForm) {
        Application->Terminate();
        return;
    }
    QDialog::closeEvent(event);
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    // Esc closes nothing: no window has a cancel button.
    if (event->matches(QKeySequence::Cancel))
        return;
    // As on Windows, a letter typed while a button has the focus presses the
    // button whose mnemonic it is (Qt knows only Alt+letter); edit boxes keep
    // their letters for themselves.
    const auto modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (qobject_cast<QAbstractButton *>(focusWidget()) && modifiers == Qt::NoModifier && !event->text().isEmpty()) {
        const QKeySequence mnemonic(
            QKeyCombination(Qt::AltModifier, Qt::Key(event->text().front().toUpper().unicode())));
        for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->isEnabled() && button->shortcut() == mnemonic) {
                button->click();
                return;
            }
        }
    }
    // Enter presses the default button, where the window has one.
    QDialog::keyPressEvent(event);
}

// --- TApplication -----------------------------------------------------------

namespace {

int firstArgumentOnly = 1;

#ifdef Q_OS_UNIX
// The write end of the socket pair through which a signal reaches the event loop.
int signalSocket = -1;

void OnSignal(int)
{
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write(signalSocket, &byte, 1);
}
#endif

} // namespace

// The program reads no arguments of its own, and lets Qt read none either.
TApplication::TApplication(int &, char **argv)
    : QApplication((PrepareDesktop(), firstArgumentOnly), argv)
{
    Application = this;
    WatchDisplay();
    setQuitOnLastWindowClosed(false);
    // The menu bar stays inside the window; this also spares the probe for a
    // desktop's global menu, which would start a D-Bus session of its own.
    setAttribute(Qt::AA_DontUseNativeMenuBar);
    // Nothing is kept between runs, so there is nothing to restart a session with.
    const auto neverRestart = [](QSessionManager &manager) { manager.setRestartHint(QSessionManager::RestartNever); };
    connect(this, &QGuiApplication::commitDataRequest, this, neverRestart, Qt::DirectConnection);
    connect(this, &QGuiApplication::saveStateRequest, this, neverRestart, Qt::DirectConnection);
    EndOnSignals();
    InstallAccessibleInterfaces();
    InstallSpeech();
    setStyle(new TStyle);
    LoadFonts();
    setWindowIcon(ProgramIcon());
}

TApplication::~TApplication()
{
    delete MainForm; // and with it its dialogs
    Application = nullptr;
}

// The end of the session (SIGTERM, SIGHUP) or Ctrl+C ends the program as
// Terminate does, with status 0. Qt has no portable way to watch signals.
void TApplication::EndOnSignals()
{
#ifdef Q_OS_UNIX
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
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
#endif
}

int TApplication::Run()
{
    if (terminated)
        return 0;
    if (MainForm) {
#ifdef Q_OS_WASM
        // Web prototype: at its own size; show() would make it fill the page.
        static_cast<QWidget *>(MainForm)->setVisible(true);
#else
        MainForm->show();
#endif
    }
    exec();
    return 0;
}

void TApplication::Terminate()
{
    terminated = true;
#ifdef Q_OS_WASM
    // Web prototype: the browser's event loop is never left; the program
    // ends here and the page is told, through its loader's onExit.
    emscripten_force_exit(0);
#endif
    QCoreApplication::exit(0);
}

bool TApplication::event(QEvent *event)
{
    // The window system or the session manager asks the program to quit:
    // it ends at once, without asking its windows, which a modal one would refuse.
    if (event->type() == QEvent::Quit) {
        Terminate();
        return true;
    }
    return QApplication::event(event);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // Qt polishes each new widget from the event loop; a hidden dialog is
    // polished when it is first shown (or asked to lay itself out) instead,
    // and the fonts only dialogs use are loaded then: start-up does not pay
    // for windows the learner may never open.
    if ((event->type() == QEvent::PolishRequest || event->type() == QEvent::Polish) && receiver->isWidgetType()) {
        const QWidget *window = static_cast<QWidget *>(receiver)->window();
        if (window->parentWidget() && qobject_cast<const TForm *>(window)) { // a dialog
            if (event->type() == QEvent::PolishRequest && !window->isVisible())
                return true;
            if (event->type() == QEvent::Polish && receiver == window) // before its controls
                LoadDialogFonts();
        }
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        CenteredMessageBox(QMessageBox::Critical, QString::fromLocal8Bit(error.what())).exec();
    } catch (...) {
        CenteredMessageBox(QMessageBox::Critical, QStringLiteral("Errore imprevisto")).exec();
    }
    return false;
}

// --- the message box --------------------------------------------------------

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    messageBoxHandler = std::move(handler);
}

void ShowMessage(const QString &text)
{
    ShowMessage(text, {});
}

void ShowMessage(const QString &text, std::function<void()> then)
{
    if (messageBoxHandler) {
        messageBoxHandler(text);
        if (then)
            then();
        return;
    }
    auto *box = new CenteredMessageBox(QMessageBox::NoIcon, text);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setIcon({});
    box->findChild<QDialogButtonBox *>()->setCenterButtons(true);
    // Wide enough for the whole caption, however short the message: in the
    // window manager's frame, or in the title bar Qt draws itself on Wayland;
    // in the box's own font, which it takes when polished.
    box->ensurePolished();
    auto *grid = static_cast<QGridLayout *>(box->layout());
    const int caption =
        qMax(box->fontMetrics().horizontalAdvance(box->windowTitle()) + 120, TitleBarWidth(box->windowTitle()));
    grid->addItem(new QSpacerItem(caption, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
#ifdef Q_OS_WASM
    // Web prototype: shown as exec() shows it, without its event loop; what
    // follows runs once it is finished, and the box then goes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, box, [then = std::move(then)] {
        if (then)
            then();
    });
    box->setWindowModality(Qt::ApplicationModal);
    box->setVisible(true);
#else
    box->exec();
    delete box;
    if (then)
        then();
#endif
}
