#include "InfoWindows.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int GlyphMargin = 2;
constexpr int GlyphSize = 18;
// A Windows edit box puts a tab stop every eight average characters.
constexpr int CharactersPerTab = 8;

QFont CaptionFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

// The green tick, drawn in an 18 x 18 box on whatever lies behind it.
void DrawTick(QPainter &painter, const QRect &box)
{
    QPainterPath tick;
    tick.moveTo(3.5, 9.5);
    tick.lineTo(7.0, 13.0);
    tick.lineTo(14.5, 4.5);
    tick.translate(box.topLeft());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(PureColor(0, 100, 0), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    painter.setPen(QPen(PureColor(0, 176, 0), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    painter.restore();
}

} // namespace

// --- TOKButton ----------------------------------------------------------------

TOKButton::TOKButton(const Bounds &bounds, TForm *form)
    : TButton(QStringLiteral("OK"), bounds, form)
{
    setFont(CaptionFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::ButtonText, PureColor(0, 0, 0));
    setPalette(palette);
    // Enter that no control of the window takes for itself presses it.
    setDefault(true);
    OnClick(form, [form] { form->SetModalResult(mrOk); });
}

QRect TOKButton::GlyphRect() const
{
    return {GlyphMargin, (height() - GlyphSize) / 2, GlyphSize, GlyphSize};
}

QRect TOKButton::CaptionRect() const
{
    const int left = GlyphMargin + GlyphSize;
    return {left, 0, width() - left, height()};
}

void TOKButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option); // the face and the focus frame

    // As on Windows, the content moves one pixel down and right while the
    // button is held down.
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint();
    DrawTick(painter, GlyphRect().translated(shift));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(CaptionRect().translated(shift), Qt::AlignCenter | Qt::TextSingleLine, text());
}

// --- TMemo --------------------------------------------------------------------

TMemo::TMemo(const QStringList &lines, const Bounds &bounds, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setGeometry(bounds.rect());
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
    setPlainText(lines.join(u'\n'));
    setReadOnly(true);
    // Read-only, yet with a caret that the keys move and select with.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A screen reader names the text after its window.
    setAccessibleName(parent->windowTitle());
    setTabStopDistance(CharactersPerTab * fontMetrics().averageCharWidth());
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    if (IsEnter(event) || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
