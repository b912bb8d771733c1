// A window of the program: built once at start-up, it lives until the
// program ends. Closing it only hides it, with everything it held and its
// place, unless it is the main window, whose closing ends the program.
//
// The main window is a plain top-level window; every other window is a
// dialog of it and its Qt child, so the desktop lists one entry for the
// program, minimises and restores its windows together, and the main window
// takes its dialogs with it when it goes.
#pragma once

#include <QDialog>
#include <QPointer>

#include <optional>

enum ModalResultCode { mrNone = QDialog::Rejected, mrOk = QDialog::Accepted, mrCancel = 2 };

class LongLivedForm : public QDialog
{
    Q_OBJECT

public:
    // Without an owner the form is the main window.
    explicit LongLivedForm(QWidget *owner = nullptr);

    // Shows the form modally: no other window of the program takes input
    // until it is closed. The program goes on at once, without an event loop
    // of its own (a web page has none to give); finished() tells when the
    // form is closed, and the window that was active before takes input again.
    void ShowModal();
    // Ends the modal showing, or the program for the main window.
    void Close() { close(); }

    ModalResultCode ModalResult() const { return ModalResultCode(result()); }
    // A result other than mrNone ends the modal showing with it.
    void setModalResult(ModalResultCode modalResult) { done(modalResult); }
    // Shown modally and not yet closed.
    bool isShownModally() const { return isVisible() && isModal(); }

    // Closing a modal form ends its showing with mrCancel.
    void reject() override { done(mrCancel); }

    void setVisible(bool visible) override;

    // Before any window is built: the forms' accessible interface, a frame
    // for the main window and a dialog, modal while shown, for the others.
    static void installAccessibleInterface();

protected:
    // The client area at 96 dpi; a fixed frame cannot be resized.
    void setClientSize(QSize size, bool resizable);

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rememberFocusBeforeHiding();
    void giveFocusBackAfterLateActivation();
    void keepOffTaskbarOrAllowMinimising();
    bool pressMnemonicWithoutAlt(const QKeyEvent *event);

    std::optional<QPoint> place; // where the child left it, once it has been shown
    QPointer<QWidget> focusWhenHidden;
    bool activatedWhileHidden = false;
};
