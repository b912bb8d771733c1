#include "Controls.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainterPath>
#include <QShortcutEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

// --- TButton ----------------------------------------------------------------

TButton::TButton(const QString &caption, const Bounds &bounds, QWidget *parent)
    : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setGeometry(bounds.rect());
}

void TButton::OnClick(QObject *context, std::function<void()> handler)
{
    connect(this, &QAbstractButton::clicked, context, [this, handler = std::move(handler)] {
        if (TakesInput(this))
            handler();
    });
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    if (IsEnter(event)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

bool TButton::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
        click();
        return true;
    }
    return QPushButton::event(event);
}

// --- TRadioButton -------------------------------------------------------------

TRadioButton::TRadioButton(const QString &caption, const Bounds &bounds, QWidget *parent)
    : QRadioButton(caption, parent)
{
    setGeometry(bounds.rect());
    setFocusPolicy(Qt::ClickFocus);
}

void TRadioButton::UpdateTabStops(const QList<QAbstractButton *> &group)
{
    for (QAbstractButton *button : group)
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioButton::nextCheckState()
{
    if (TakesInput(this))
        QRadioButton::nextCheckState();
}

void TRadioButton::focusInEvent(QFocusEvent *event)
{
    QRadioButton::focusInEvent(event);
    if (group())
        UpdateTabStops(group()->buttons());
}

// --- labels -------------------------------------------------------------------

TLabel::TLabel(const QString &caption, QPoint place, const QFont &font, QWidget *parent)
    : QLabel(caption, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    move(place);
}

bool TLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    // Sized when its window is first shown, or asked to lay itself out: a
    // hidden window loads no font for its labels until then.
    if (event->type() == QEvent::Polish)
        FitText();
    return handled;
}

void TLabel::FitText()
{
    // Tahoma's ascent is its character height. Wine's Tahoma declares a
    // smaller one; the label makes up the difference above the text, so that
    // the text sits where it would and the label has the height it would.
    const QFont font = this->font();
    if (QFontInfo(font).family() == QLatin1String("Tahoma") && font.pixelSize() > 0)
        setContentsMargins(0, qMax(0, font.pixelSize() - fontMetrics().ascent()), 0, 0);
    adjustSize();
}

TLinkLabel::TLinkLabel(const QString &caption, QPoint place, const QFont &font, QWidget *parent)
    : TLabel(caption, place, font, parent)
{
    setCursor(Qt::PointingHandCursor);
    // The label reported its text while it was still being built, and Qt
    // made it a plain label's accessible interface then; it is made anew, as
    // a link's, when next asked for.
    if (QAccessibleInterface *built = QAccessible::queryAccessibleInterface(this);
        built && built->role() != QAccessible::Link)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(built));
}

void TLinkLabel::mousePressEvent(QMouseEvent *event)
{
    pressed = event->button() == Qt::LeftButton;
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed = false;
    if (click)
        Click();
}

void TLinkLabel::Click()
{
    if (TakesInput(this))
        Q_EMIT clicked();
}

QLabel *NewPicture(const QImage &picture, QPoint place, QWidget *parent)
{
    auto *label = new QLabel(parent);
    QPixmap pixmap = QPixmap::fromImage(picture);
    pixmap.setDevicePixelRatio(label->devicePixelRatioF());
    label->setPixmap(pixmap);
    label->setGeometry(QRect(place, pixmap.deviceIndependentSize().toSize()));
    return label;
}

namespace {

// Gives its control a font when the control is first polished.
class FontWhenPolished : public QObject
{
public:
    FontWhenPolished(QWidget *control, const QFont &font)
        : QObject(control)
        , font(font)
    {
        control->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            static_cast<QWidget *>(watched)->setFont(font);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QFont font;
};

} // namespace

void SetFontWhenShown(QWidget *control, const QFont &font)
{
    new FontWhenPolished(control, font);
}

// --- TOKButton ----------------------------------------------------------------

namespace {

constexpr int GlyphMargin = 2;
constexpr int GlyphSize = 18;
// A Windows edit box puts a tab stop every eight average characters.
constexpr int CharactersPerTab = 8;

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
    painter.setPen(QPen(QColor(0, 100, 0), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    painter.setPen(QPen(QColor(0, 176, 0), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    painter.restore();
}

} // namespace

TOKButton::TOKButton(const Bounds &bounds, QDialog *window)
    : TButton(QStringLiteral("OK"), bounds, window)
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
    OnClick(window, [window] { window->accept(); });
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
    , lines(lines)
{
    setGeometry(bounds.rect());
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
}

bool TMemo::event(QEvent *event)
{
    // The text is laid out when its window is first shown, or asked to lay
    // itself out (ensurePolished): a hidden window shapes none of it before.
    if (event->type() == QEvent::Polish && !lines.isEmpty()) {
        setPlainText(lines.join(u'\n'));
        lines.clear();
        setTabStopDistance(CharactersPerTab * fontMetrics().averageCharWidth());
    }
    return QPlainTextEdit::event(event);
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    if (IsEnter(event) || event->key() == Qt::Key_Escape)
        return;
    QPlainTextEdit::keyPressEvent(event);
}
