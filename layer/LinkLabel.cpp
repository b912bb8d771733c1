#include "LinkLabel.h"

#include "Input.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPointer>

namespace {

// A link's text, and one action that clicks it. The action returns at once
// and the click follows from the event loop: the screen reader's call must
// not wait for the window the link opens.
class AccessibleLink : public QAccessibleWidget
{
public:
    explicit AccessibleLink(LinkLabel *link)
        : QAccessibleWidget(link, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const LinkLabel *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action != pressAction())
            return;
        const QPointer<LinkLabel> link = static_cast<LinkLabel *>(widget());
        const auto click = [link] {
            if (link)
                link->click();
        };
        QMetaObject::invokeMethod(link, click, Qt::QueuedConnection);
    }
};

QAccessibleInterface *linkInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("LinkLabel"))
        return new AccessibleLink(static_cast<LinkLabel *>(object));
    return nullptr;
}

} // namespace

namespace {
QFont underlined(QFont font)
{
    font.setUnderline(true);
    return font;
}
} // namespace

LinkLabel::LinkLabel(const QString &caption, QPoint place, const QFont &font, QWidget *parent)
    : FittingLabel(caption, place, underlined(font), parent)
{
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::installAccessibleInterface()
{
    QAccessible::installFactory(linkInterface);
}

void LinkLabel::click()
{
    if (takesInput(this))
        Q_EMIT clicked();
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    pressed = event->button() == Qt::LeftButton;
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool released = pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed = false;
    if (released)
        click();
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    if (focusPolicy() != Qt::NoFocus && (isEnter(event) || event->key() == Qt::Key_Space)
        && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    FittingLabel::keyPressEvent(event);
}
