// A label that sizes itself to its one line of text once polished (when its
// window is first shown, or asked to lay itself out), and sets Wine's Tahoma
// where Tahoma would stand.
#pragma once

#include <QLabel>

class FittingLabel : public QLabel
{
    Q_OBJECT

public:
    FittingLabel(const QString &caption, QPoint place, const QFont &font, QWidget *parent);

private:
    void fitText();
};
