#include "Forms.h"

#include "Accessibility.h"
#include "Controls.h"
#include "Pictures.h"
#include "Speech.h"
#include "Style.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>

#include <exception>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

TApplication *Application = nullptr;

namespace {

MessageBoxHandler messageBoxHandler;

// The letter after '&' in a caption, upper-cased; null when there is none.
QChar Mnemonic(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toUpper();
        ++i;
    }
    return {};
}

// The message box stands in the middle of the screen of the window that was
// active when it opened, not over that window.
class CenteredMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        const QWidget *owner = parentWidget();
        const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
};

QWidget *MessageOwner()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return Application ? Application->MainForm : nullptr;
}

QString Title()
{
    return Application ? Application->Title : QString();
}

void ShowError(const QString &text)
{
    CenteredMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok, MessageOwner());
    box.exec();
}

} // namespace

// --- TForm ------------------------------------------------------------------

namespace {
constexpr Qt::WindowFlags TitleBarCloseOnly =
    Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

TForm::TForm(QWidget *owner)
    : QDialog(owner, (owner ? Qt::Dialog : Qt::Window) | TitleBarCloseOnly)
{
    setWindowIcon(ProgramIcon());
    setFont(WindowFont());
}

TForm::~TForm() = default;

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
    const int shown = exec();
    if (isVisible()) // the program is ending
        hide();
    const QWidget *active = QApplication::activeWindow();
    if (previous && previous != this && previous->isVisible() && (!active || active == this))
        previous->activateWindow();
    return shown == mrNone ? mrCancel : TModalResult(shown);
}

void TForm::Close()
{
    close();
}

void TForm::SetModalResult(TModalResult modalResult)
{
    if (modalResult == mrNone)
        setResult(mrNone);
    else
        done(modalResult);
}

void TForm::reject()
{
    done(mrCancel);
}

void TForm::setVisible(bool visible)
{
    // QDialog gives the focus back as a Tab press would, on which a line edit
    // selects its whole text; the window shows its answer box as it was left.
    auto *edit = visible ? qobject_cast<QLineEdit *>(focusWidget()) : nullptr;
    const int caret = edit ? edit->cursorPosition() : 0;
    const bool selected = edit && edit->hasSelectedText();
    QDialog::setVisible(visible);
    if (edit && !selected)
        edit->setCursorPosition(caret);
    // Showing a form makes it active and runs its activation hook at once,
    // before any input reaches it, whether or not a window manager follows.
    if (visible && isVisible() && isModal()) {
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
    switch (event->type()) {
    case QEvent::WindowActivate:
        Activated();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        active = false;
        break;
    default:
        break;
    }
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
        event->accept();
        Application->Terminate();
        return;
    }
    QDialog::closeEvent(event);
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    // Esc closes nothing: no window has a cancel button.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    // As on Windows, a letter typed while a button has the focus presses the
    // button whose mnemonic it is; edit boxes keep their letters for themselves.
    const auto modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (qobject_cast<QAbstractButton *>(focusWidget()) && modifiers == Qt::NoModifier && !event->text().isEmpty()) {
        const QChar letter = event->text().front().toUpper();
        for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->isEnabled() && Mnemonic(button->text()) == letter) {
                button->click();
                return;
            }
        }
    }
    // Enter presses the default button, where the window has one.
    QDialog::keyPressEvent(event);
}

bool TakesInput(const QWidget *control)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == control->window();
}

// --- TApplication -----------------------------------------------------------

namespace {

int firstArgumentOnly = 1;

#ifdef Q_OS_UNIX
// The write end of the pipe through which a signal reaches the event loop.
int signalPipe = -1;

void OnSignal(int)
{
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write(signalPipe, &byte, 1);
}
#endif

} // namespace

// The program reads no arguments of its own, and lets Qt read none either.
TApplication::TApplication(int &, char **argv)
    : QApplication(firstArgumentOnly, argv)
{
    Application = this;
    setQuitOnLastWindowClosed(false);
    // The menu bar stays inside the window; this also spares the probe for a
    // desktop's global menu, which would start a D-Bus session of its own.
    setAttribute(Qt::AA_DontUseNativeMenuBar);
    // Nothing is kept between runs, so there is nothing to restart a session with.
    const auto neverRestart = [](QSessionManager &manager) { manager.setRestartHint(QSessionManager::RestartNever); };
    connect(this, &QGuiApplication::commitDataRequest, this, neverRestart, Qt::DirectConnection);
    connect(this, &QGuiApplication::saveStateRequest, this, neverRestart, Qt::DirectConnection);
    EndOnSignals();
    InstallSpeech();
    InstallAccessibleInterfaces();
    setStyle(new TStyle);
    LoadFonts();
    setWindowIcon(ProgramIcon());
}

TApplication::~TApplication()
{
    // The windows in front first, the main window last.
    while (!forms.empty())
        forms.pop_back();
    Application = nullptr;
}

// The end of the session (SIGTERM, SIGHUP) or Ctrl+C ends the program as
// Terminate does, with status 0.
void TApplication::EndOnSignals()
{
#ifdef Q_OS_UNIX
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    signalPipe = ends[1];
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

void TApplication::Adopt(TForm *form)
{
    forms.emplace_back(form);
    if (!MainForm) {
        MainForm = form;
        form->winId(); // the main window's native window is made at once
    }
}

QList<TForm *> TApplication::Forms() const
{
    QList<TForm *> list;
    for (const auto &form : forms)
        list.append(form.get());
    return list;
}

int TApplication::Run()
{
    if (terminated)
        return 0;
    if (MainForm)
        MainForm->show();
    exec();
    return 0;
}

void TApplication::Terminate()
{
    terminated = true;
    QCoreApplication::exit(0);
}

bool TApplication::event(QEvent *event)
{
    // The window system or the session manager asks the program to quit:
    // it ends at once, without asking its windows, which a modal one would refuse.
    if (event->type() == QEvent::Quit) {
        event->accept();
        Terminate();
        return true;
    }
    return QApplication::event(event);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowError(QStringLiteral("Errore imprevisto"));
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
    if (messageBoxHandler) {
        messageBoxHandler(text);
        return;
    }
    CenteredMessageBox box(QMessageBox::NoIcon, Title(), text, QMessageBox::Ok, MessageOwner());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setIcon({});
    if (auto *buttons = box.findChild<QDialogButtonBox *>())
        buttons->setCenterButtons(true);
    // Wide enough for the whole caption, however short the message.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const int caption = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 120;
        grid->addItem(new QSpacerItem(caption, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
}
