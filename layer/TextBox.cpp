#include "TextBox.h"

#include "Input.h"
#include "Polish.h"

#include <QKeyEvent>

namespace {

// A Windows edit box puts a tab stop every eight average characters.
constexpr int CharactersPerTab = 8;

} // namespace

ReadOnlyTextBox::ReadOnlyTextBox(const QStringList &lines, const QRect &bounds, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setGeometry(bounds);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
    setReadOnly(true);
    // Read-only, yet with a caret that the keys move and select with.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A screen reader names the text after its window.
    setAccessibleName(parent->windowTitle());
    // A hidden window shapes none of its text (the two information windows'
    // figure at start-up is in bench/RESULTS.md).
    whenPolished(this, [this, lines] {
        setPlainText(lines.join(u'\n'));
        setTabStopDistance(CharactersPerTab * fontMetrics().averageCharWidth());
    });
}

void ReadOnlyTextBox::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event) || event->key() == Qt::Key_Escape)
        return;
    QPlainTextEdit::keyPressEvent(event);
}
