// A label that sizes itself to its one line of text once polished (when its
// window is first shown, or asked to lay itself out). In Wine's Tahoma, whose
// ascent is smaller than Tahoma's character height, it adds the difference
// as a top margin, so that the text sits where Tahoma's would.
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
