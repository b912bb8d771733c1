#include "Form.h"

#include "Desktop.h"
#include "Fonts.h"
#include "Pictures.h"
#include "Polish.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// A window of the program, as a screen reader finds it: the main window a
// frame, the others dialogs.
QAccessible::Role formRole(bool dialog)
{
#ifdef Q_OS_WASM
    // Qt's web platform: "a dialog activated while its page element is being
    // made stops the program with 'Cannot use deleted val' once the screen
    // reader switch is on" (the window is activated before it holds its
    // element, and a dialog's activation looks for it); a plain window's is
    // not looked for. Still present in Qt 6.8.2 (tested; on a newer Qt the
    // build warns once that this is untested there). Its element for a
    // dialog is a closed <dialog>, which a screen reader skips in any case.
    Q_UNUSED(dialog);
    return QAccessible::Window;
#else
    return dialog ? QAccessible::Dialog : QAccessible::Window;
#endif
}

class AccessibleForm : public QAccessibleWidget
{
public:
    AccessibleForm(QWidget *form, bool dialog)
        : QAccessibleWidget(form, formRole(dialog))
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isVisible() && widget()->isModal();
        return state;
    }
};

// Asked once for each class of the object's ancestry, most derived first.
QAccessibleInterface *formInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("MainWindowForm"))
        return new AccessibleForm(static_cast<QWidget *>(object), false);
    if (className == QLatin1String("DialogForm"))
        return new AccessibleForm(static_cast<QWidget *>(object), true);
    return nullptr;
}

// QDialog gives the focus back as a Tab press would, on which a line edit
// selects its whole text; a window shows its answer box as it was left.
class CaretKeeper
{
public:
    explicit CaretKeeper(QWidget *focus)
        : edit(qobject_cast<QLineEdit *>(focus))
        , caret(edit ? edit->cursorPosition() : 0)
        , selected(edit && edit->hasSelectedText())
    {
    }

    void restore() const
    {
        if (edit && !selected)
            edit->setCursorPosition(caret);
    }

private:
    QLineEdit *edit;
    int caret;
    bool selected;
};

} // namespace

LongLivedForm::LongLivedForm(QWidget *owner, Qt::WindowType type)
    : QDialog(owner,
              type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
{
    setWindowIcon(programIcon());
    setFont(windowFont());
}

MainWindowForm::MainWindowForm(QWidget *owner)
    : LongLivedForm(owner, Qt::Window)
{
}

DialogForm::DialogForm(QWidget *owner)
    : LongLivedForm(owner, Qt::Dialog)
{
    // Polished when first shown, with the fonts only dialogs use.
    putOffPolishUntilShown(this);
    whenPolished(this, loadDialogFonts);
}

void LongLivedForm::installAccessibleInterface()
{
    QAccessible::installFactory(formInterface);
}

void LongLivedForm::setClientSize(QSize size, bool resizable)
{
    if (resizable) {
        resize(size);
    } else {
        setFixedSize(size);
        setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    }
}

void DialogForm::ShowModal()
{
    if (isVisible())
        return;
    const QPointer<QWidget> previous = QApplication::activeWindow();
    // Where the child left it; the first time, where the window manager puts it.
    if (place)
        move(*place);
    const auto closed = [this, previous] {
        const QWidget *active = QApplication::activeWindow();
        if (previous && previous != this && previous->isVisible() && (!active || active == this))
            previous->activateWindow();
    };
    connect(this, &QDialog::finished, this, closed, Qt::SingleShotConnection);
    setWindowModality(Qt::ApplicationModal);
    // Not show(), which on the web makes a window fill the page.
    setVisible(true);
}

void MainWindowForm::setVisible(bool visible)
{
    if (visible && !isVisible())
        allowMinimising(this);
    LongLivedForm::setVisible(visible);
}

void DialogForm::setVisible(bool visible)
{
    if (visible && !isVisible())
        keepOffTaskbar(this);
    LongLivedForm::setVisible(visible);
}

void LongLivedForm::setVisible(bool visible)
{
    if (!visible && isVisible())
        rememberFocusBeforeHiding();
    if (visible && !isVisible())
        giveFocusBackAfterLateActivation();
    const CaretKeeper caret(visible ? focusWidget() : nullptr);
    QDialog::setVisible(visible);
    caret.restore();
    // Shown modally, a form is active at once, before any input reaches it,
    // whether or not a window manager follows.
    if (visible && isShownModally()) {
        raise();
        activateWindow();
    }
}

// A window closed as soon as it was shown can be told that it is active
// once it is hidden again (Wine reports the activation late); Qt then finds
// the focused control hidden and moves the focus on to the next one. The
// control that had it when the window was hidden takes it back.
void LongLivedForm::rememberFocusBeforeHiding()
{
    focusWhenHidden = focusWidget();
    activatedWhileHidden = false;
}

void LongLivedForm::giveFocusBackAfterLateActivation()
{
    if (!std::exchange(activatedWhileHidden, false))
        return;
    if (focusWhenHidden && focusWhenHidden->isEnabled())
        focusWhenHidden->setFocus();
}

bool LongLivedForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && !isVisible())
        activatedWhileHidden = true;
    return QDialog::event(event);
}

void LongLivedForm::showEvent(QShowEvent *event)
{
    // Not QDialog's: it would centre the window over the main one.
    QWidget::showEvent(event);
}

void DialogForm::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        place = pos();
    LongLivedForm::hideEvent(event);
}

void MainWindowForm::closeEvent(QCloseEvent *)
{
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
}

void LongLivedForm::keyPressEvent(QKeyEvent *event)
{
    // Esc closes nothing: no window has a cancel button.
    if (event->matches(QKeySequence::Cancel))
        return;
    if (pressMnemonicWithoutAlt(event))
        return;
    // Enter presses the default button, where the window has one.
    QDialog::keyPressEvent(event);
}

// As on Windows, a letter typed while a button has the focus presses the
// button whose mnemonic it is (Qt knows only Alt+letter); edit boxes keep
// their letters for themselves.
bool LongLivedForm::pressMnemonicWithoutAlt(const QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (!qobject_cast<QAbstractButton *>(focusWidget()) || modifiers != Qt::NoModifier || event->text().isEmpty())
        return false;
    const QKeySequence mnemonic(QKeyCombination(Qt::AltModifier, Qt::Key(event->text().front().toUpper().unicode())));
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->isEnabled() && button->shortcut() == mnemonic) {
            button->click();
            return true;
        }
    }
    return false;
}
