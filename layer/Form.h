// The program's windows: built once at start-up, each lives until the
// program ends. What the two kinds share is LongLivedForm: the program's icon
// and window font, the client size at 96 dpi, the answer box's caret kept
// and the focus given back when a window is shown again, a button's mnemonic
// pressed without Alt, Esc closing nothing.
//
// The main window (MainWindowForm) is a plain top-level window: its closing
// ends the program. Every other window (DialogForm) is a dialog of it and its
// Qt child, so the desktop lists one entry for the program, minimises and
// restores its windows together, and the main window takes its dialogs with
// it when it goes; closing a dialog only hides it, with everything it held
// and its place.
#pragma once

#include <QDialog>
#include <QPointer>

#include <optional>

enum ModalResultCode { mrNone = QDialog::Rejected, mrOk = QDialog::Accepted, mrCancel = 2 };

class LongLivedForm : public QDialog
{
    Q_OBJECT

public:
    // Ends the modal showing, or the program for the main window.
    void Close() { close(); }

    ModalResultCode ModalResult() const { return ModalResultCode(result()); }
    // A result other than mrNone ends the modal showing with it.
    void setModalResult(ModalResultCode modalResult) { done(modalResult); }
    // Shown modally and not yet closed.
    bool isShownModally() const { return isVisible() && isModal(); }

    void setVisible(bool visible) override;

    // Before any window is built: the windows' accessible interface, a frame
    // for the main window and a dialog, modal while shown, for the others.
    static void installAccessibleInterface();

protected:
    LongLivedForm(QWidget *owner, Qt::WindowType type);

    // The client area at 96 dpi; a fixed frame cannot be resized.
    void setClientSize(QSize size, bool resizable);

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rememberFocusBeforeHiding();
    void giveFocusBackAfterLateActivation();
    bool pressMnemonicWithoutAlt(const QKeyEvent *event);

    QPointer<QWidget> focusWhenHidden;
    bool activatedWhileHidden = false;
};

class MainWindowForm : public LongLivedForm
{
    Q_OBJECT

public:
    explicit MainWindowForm(QWidget *owner = nullptr);

    void setVisible(bool visible) override;

protected:
    // The main window's closing asks the program to quit, as the window
    // system does at the end of the session.
    void closeEvent(QCloseEvent *event) override;
};

class DialogForm : public LongLivedForm
{
    Q_OBJECT

public:
    explicit DialogForm(QWidget *owner);

    // Shows the dialog modally: no other window of the program takes input
    // until it is closed. The program goes on at once, without an event loop
    // of its own (a web page has none to give); finished() tells when the
    // dialog is closed, and the window that was active before takes input again.
    void ShowModal();

    // Closing a modal dialog ends its showing with mrCancel.
    void reject() override { done(mrCancel); }

    void setVisible(bool visible) override;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    std::optional<QPoint> place; // where the child left it, once it has been shown
};
