// A read-only text box that never wraps its lines, with a caret: the child
// can scroll, move the caret, select and copy. Enter and Esc belong to it and
// do nothing; tab stops fall where a Windows edit box has them. Its text is
// laid out only once it is polished.
#pragma once

#include <QPlainTextEdit>

class ReadOnlyTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    ReadOnlyTextBox(const QStringList &lines, const QRect &bounds, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
