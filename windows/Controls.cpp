#include "Controls.h"

#include <QAccessible>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcutEvent>

#include <cmath>

void LoadFonts()
{
    // Wine ships a Tahoma that measures like the original, in a folder that
    // fontconfig does not scan.
    // Asked of the font list, not of a font: resolving a missing family would
    // go through fontconfig's whole fallback search, a few milliseconds.
    if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
        for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
            if (QFile::exists(QLatin1String(file)))
                QFontDatabase::addApplicationFont(QLatin1String(file));
        }
    }
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"));
}

QFont Tahoma(int pixels, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont WindowFont()
{
    return Tahoma(11);
}

QColor PureColor(int red, int green, int blue)
{
    return QColor(red, green, blue);
}

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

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
    connect(this, &QAbstractButton::toggled, this, &TRadioButton::UpdateTabStops);
}

void TRadioButton::nextCheckState()
{
    if (TakesInput(this))
        QRadioButton::nextCheckState();
}

// Qt makes the focused button of a group its tab stop, selected or not.
void TRadioButton::focusInEvent(QFocusEvent *event)
{
    QRadioButton::focusInEvent(event);
    UpdateTabStops();
}

void TRadioButton::UpdateTabStops()
{
    for (TRadioButton *button : parentWidget()->findChildren<TRadioButton *>(Qt::FindDirectChildrenOnly))
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

// --- labels -------------------------------------------------------------------

TLabel::TLabel(const QString &caption, QPoint place, const QFont &font, QWidget *parent)
    : QLabel(caption, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setMargin(0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Tahoma's ascent is its character height. Wine's Tahoma declares a
    // smaller one; the label makes up the difference above the text, so that
    // the text sits where it would and the label has the height it would.
    if (QFontInfo(font).family() == QLatin1String("Tahoma") && font.pixelSize() > 0)
        setContentsMargins(0, qMax(0, font.pixelSize() - fontMetrics().ascent()), 0, 0);
    move(place);
    adjustSize();
}

TLinkLabel::TLinkLabel(const QString &caption, QPoint place, const QFont &font, QWidget *parent)
    : TLabel(caption, place, font, parent)
{
    setCursor(Qt::PointingHandCursor);
    // The label reported its text while it was still being built, and Qt
    // made it a plain label's accessible interface then; it is made anew, as
    // a link's, when next asked for.
    if (QAccessibleInterface *built = QAccessible::queryAccessibleInterface(this); built && built->role() != QAccessible::Link)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(built));
}

void TLinkLabel::mousePressEvent(QMouseEvent *event)
{
    pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed = false;
    event->accept();
    if (click)
        Click();
}

void TLinkLabel::Click()
{
    if (TakesInput(this))
        Q_EMIT clicked();
}

// --- TImage -------------------------------------------------------------------

TImage::TImage(const QImage &picture, QPoint place, QWidget *parent)
    : QWidget(parent)
    , picture(picture)
{
    const qreal ratio = devicePixelRatioF();
    setGeometry(QRect(place, QSize(std::lround(picture.width() / ratio), std::lround(picture.height() / ratio))));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    QPainter painter(this);
    painter.drawImage(QRectF(0, 0, picture.width() / ratio, picture.height() / ratio), picture);
}
