#include "Buttons.h"

#include "Input.h"

#include <QButtonGroup>
#include <QDialog>
#include <QKeyEvent>
#include <QPainterPath>
#include <QShortcutEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

// --- EnterButton ----------------------------------------------------------------

EnterButton::EnterButton(const QString &caption, const QRect &bounds, QWidget *parent)
    : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setGeometry(bounds);
}

void EnterButton::onClick(QObject *context, std::function<void()> handler)
{
    connect(this, &QAbstractButton::clicked, context, [this, handler = std::move(handler)] {
        if (takesInput(this))
            handler();
    });
}

void EnterButton::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

bool EnterButton::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
        click();
        return true;
    }
    return QPushButton::event(event);
}

// --- TickedOkButton -------------------------------------------------------------

namespace {

constexpr int TickMargin = 2;
constexpr int TickSize = 18;

// The green tick, drawn in an 18 x 18 box on whatever lies behind it.
void drawTick(QPainter &painter, const QRect &box)
{
    QPainterPath tick;
    tick.moveTo(3.5, 9.5);
    tick.lineTo(7.0, 13.0);
    tick.lineTo(14.5, 4.5);
    tick.translate(box.topLeft());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 100, 0), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    painter.setPen(QPen(QColor(0, 176, 0), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    painter.restore();
}

} // namespace

TickedOkButton::TickedOkButton(const QRect &bounds, QDialog *window)
    : EnterButton(QStringLiteral("OK"), bounds, window)
{
    QFont caption(QStringLiteral("MS Sans Serif"));
    caption.setPixelSize(11);
    caption.setBold(true);
    setFont(caption);
    QPalette palette = this->palette();
    palette.setColor(QPalette::ButtonText, Qt::black);
    setPalette(palette);
    // Enter that no control of the window takes for itself presses it.
    setDefault(true);
    onClick(window, [window] { window->accept(); });
}

QRect TickedOkButton::tickRect() const
{
    return {TickMargin, (height() - TickSize) / 2, TickSize, TickSize};
}

QRect TickedOkButton::captionRect() const
{
    const int left = TickMargin + TickSize;
    return {left, 0, width() - left, height()};
}

void TickedOkButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option); // the face and the focus frame

    // As on Windows, the content moves one pixel down and right while the
    // button is held down.
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint();
    drawTick(painter, tickRect().translated(shift));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(captionRect().translated(shift), Qt::AlignCenter | Qt::TextSingleLine, text());
}

// --- TabStopRadioButton ---------------------------------------------------------

TabStopRadioButton::TabStopRadioButton(const QString &caption, const QRect &bounds, QWidget *parent)
    : QRadioButton(caption, parent)
{
    setGeometry(bounds);
    setFocusPolicy(Qt::ClickFocus);
}

void TabStopRadioButton::updateTabStops(const QList<QAbstractButton *> &group)
{
    for (QAbstractButton *button : group)
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TabStopRadioButton::nextCheckState()
{
    if (takesInput(this))
        QRadioButton::nextCheckState();
}

// Qt makes whichever button takes the focus its group's tab stop, even one
// pressed and let go outside it, which is not chosen: the chosen one stays
// the tab stop.
void TabStopRadioButton::focusInEvent(QFocusEvent *event)
{
    QRadioButton::focusInEvent(event);
    if (group())
        updateTabStops(group()->buttons());
}
