#include "Forms.h"

#include "Controls.h"
#include "Pictures.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QPushButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>

#include <exception>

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

TForm::TForm(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint)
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
    if (modalLoop || isVisible())
        return mrCancel;

    QWidget *previous = QApplication::activeWindow();
    modalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    Activated();

    QEventLoop loop;
    modalLoop = &loop;
    if (modalResult == mrNone)
        loop.exec(QEventLoop::DialogExec);
    modalLoop = nullptr;
    if (modalResult == mrNone) // the whole program is ending
        modalResult = mrCancel;

    const bool wasActive = isActiveWindow();
    hide();
    setWindowModality(Qt::NonModal);
    if (wasActive && previous && previous != this && previous->isVisible())
        previous->activateWindow();
    return modalResult;
}

void TForm::Close()
{
    close();
}

void TForm::SetModalResult(TModalResult result)
{
    modalResult = result;
    if (modalLoop && result != mrNone)
        modalLoop->exit();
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
    return QWidget::event(event);
}

void TForm::closeEvent(QCloseEvent *event)
{
    if (Application && this == Application->MainForm) {
        event->accept();
        Application->Terminate();
        return;
    }
    // A modal form is hidden by ShowModal once its loop has ended.
    if (modalLoop) {
        event->ignore();
        if (modalResult == mrNone)
            SetModalResult(mrCancel);
    }
}

void TForm::keyPressEvent(QKeyEvent *event)
{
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
    QWidget::keyPressEvent(event);
}

// --- TApplication -----------------------------------------------------------

namespace {
int firstArgumentOnly = 1;
}

// The program reads no arguments of its own, and lets Qt read none either.
TApplication::TApplication(int &, char **argv)
    : QApplication(firstArgumentOnly, argv)
{
    Application = this;
    setQuitOnLastWindowClosed(false);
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
    if (MainForm)
        MainForm->show();
    exec();
    return 0;
}

void TApplication::Terminate()
{
    quit();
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
