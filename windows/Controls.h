// The controls the windows need beyond Qt's own: push buttons that behave as
// on Windows, option buttons of which only the selected one is a tab stop,
// labels that size themselves, link labels, pictures at their own pixel size,
// the information windows' OK button and read-only text box.
#pragma once

#include "Basics.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

class QDialog;

// A push button that Enter presses while it has the focus, as Space does,
// and whose mnemonic presses it at once without taking the focus.
class TButton : public QPushButton
{
public:
    TButton(const QString &caption, const Bounds &bounds, QWidget *parent);

    // Runs handler when the button is pressed, by any means, while its window
    // takes input.
    void OnClick(QObject *context, std::function<void()> handler);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
};

// An option button of a group in which only the selected button is a tab
// stop, and which a window behind a modal one cannot select.
class TRadioButton : public QRadioButton
{
public:
    TRadioButton(const QString &caption, const Bounds &bounds, QWidget *parent);

    // Qt makes whichever button takes the focus its group's tab stop.
    static void UpdateTabStops(const QList<QAbstractButton *> &group);

protected:
    void nextCheckState() override;
    void focusInEvent(QFocusEvent *event) override;
};

// A label that sizes itself to its one line of text, once polished: when its
// window is first shown, or asked to lay itself out (ensurePolished).
class TLabel : public QLabel
{
public:
    TLabel(const QString &caption, QPoint place, const QFont &font, QWidget *parent);

protected:
    bool event(QEvent *event) override;

private:
    void FitText();
};

// A label used as a link: hand cursor, and a click counts only when the
// button is pressed and released over the label.
class TLinkLabel : public TLabel
{
    Q_OBJECT

public:
    TLinkLabel(const QString &caption, QPoint place, const QFont &font, QWidget *parent);

    // A click, from the mouse or a screen reader, while the window takes input.
    void Click();

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool pressed = false;
};

// A picture shown at its own pixel size, whatever the display density; only
// its place follows the window's scale.
QLabel *NewPicture(const QImage &picture, QPoint place, QWidget *parent);

// Gives control its font once it is polished, when its window is first
// shown: a window that stays hidden loads no font engine for it.
void SetFontWhenShown(QWidget *control, const QFont &font);

// The OK button of an information window, with its check mark: it accepts
// its window, and is the window's default button but not its cancel button.
class TOKButton : public TButton
{
    Q_OBJECT

public:
    TOKButton(const Bounds &bounds, QDialog *window);

    // The place of the check mark: 2 pixels from the left edge, centred
    // vertically; the caption is centred in the space to its right.
    QRect GlyphRect() const;
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A read-only text box that never wraps its lines: the learner can scroll,
// move the caret, select and copy. Enter and Esc belong to it and do nothing.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    TMemo(const QStringList &lines, const Bounds &bounds, QWidget *parent);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QStringList lines; // until it is first polished
};
