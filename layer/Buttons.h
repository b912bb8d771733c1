// The buttons the windows need beyond Qt's own: push buttons that behave as
// on Windows, the information windows' OK button with its tick, and option
// buttons of which only the chosen one is a tab stop.
#pragma once

#include <QPushButton>
#include <QRadioButton>

#include <functional>

class QDialog;

// A push button that Enter presses while it has the focus, as Space does,
// and whose mnemonic presses it at once without taking the focus.
class EnterButton : public QPushButton
{
    Q_OBJECT

public:
    EnterButton(const QString &caption, const QRect &bounds, QWidget *parent);

    // Runs handler when the button is pressed, by any means, while its window
    // takes input.
    void onClick(QObject *context, std::function<void()> handler);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
};

// The OK button of an information window, with its tick: it accepts its
// window, and is the window's default button but not its cancel button.
class TickedOkButton : public EnterButton
{
    Q_OBJECT

public:
    TickedOkButton(const QRect &bounds, QDialog *window);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The place of the tick: 2 pixels from the left edge, centred
    // vertically; the caption is centred in the space to its right.
    QRect tickRect() const;
    QRect captionRect() const;
};

// An option button of a group in which only the chosen button is a tab stop,
// and which a window behind a modal one cannot choose.
class TabStopRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    TabStopRadioButton(const QString &caption, const QRect &bounds, QWidget *parent);

    // The chosen button of the group is its tab stop, and only it.
    static void updateTabStops(const QList<QAbstractButton *> &group);

protected:
    void nextCheckState() override;
    void focusInEvent(QFocusEvent *event) override;
};
