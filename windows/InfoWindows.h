// What the help, program-information and author windows share: the OK button
// with its check mark, which ends the window's modal showing with mrOk and
// which Enter presses from wherever Enter is not taken, and the read-only text
// box that shows a fixed text.
#pragma once

#include "Controls.h"
#include "Forms.h"

#include <QPlainTextEdit>
#include <QStringList>

// The OK button of an information window. It is its window's default button
// but not its cancel button: Esc leaves it alone.
class TOKButton : public TButton
{
public:
    TOKButton(const Bounds &bounds, TForm *form);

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
public:
    TMemo(const QStringList &lines, const Bounds &bounds, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
