// A label used as a link, with all a link does: the hand cursor; a click
// that counts only when the button is pressed and released over it; a
// screen reader's "press" action; and, where it takes the focus (the main
// window's links while a screen reader listens), a click with Enter or Space.
#pragma once

#include "FittingLabel.h"

class LinkLabel : public FittingLabel
{
    Q_OBJECT

public:
    // In font, underlined.
    LinkLabel(const QString &caption, QPoint place, const QFont &font, QWidget *parent);

    // A click, from the mouse, the keyboard or a screen reader, while the
    // window takes input.
    void click();

    // Before any window is built: a link's accessible interface, where a
    // screen reader asks for one.
    static void installAccessibleInterface();

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool pressed = false;
};
