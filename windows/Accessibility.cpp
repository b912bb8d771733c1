#include "Accessibility.h"

#include "Controls.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QPointer>

namespace {

// A window of the program: the main window is a frame; the others are its
// dialogs, modal while shown.
class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(QWidget *form)
        : QAccessibleWidget(form, form->parentWidget() ? QAccessible::Dialog : QAccessible::Window)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isVisible() && widget()->isModal();
        return state;
    }
};

// A link label: its text, and one action that clicks it. The action returns
// at once and the click follows from the event loop: a link that opens a
// window runs a modal loop, and the screen reader's call must not wait for it.
class AccessibleLink : public QAccessibleWidget
{
public:
    explicit AccessibleLink(TLinkLabel *link)
        : QAccessibleWidget(link, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const TLinkLabel *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action != pressAction())
            return;
        QPointer<TLinkLabel> link = static_cast<TLinkLabel *>(widget());
        const auto click = [link] { link->Click(); };
        QMetaObject::invokeMethod(link, click, Qt::QueuedConnection);
    }
};

// Asked once for each class of the object's ancestry, most derived first.
QAccessibleInterface *Interface(const QString &className, QObject *object)
{
    if (className == QLatin1String("TForm"))
        return new AccessibleForm(static_cast<QWidget *>(object));
    if (className == QLatin1String("TLinkLabel"))
        return new AccessibleLink(static_cast<TLinkLabel *>(object));
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    QAccessible::installFactory(Interface);
}
