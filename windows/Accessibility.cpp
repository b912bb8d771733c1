#include "Accessibility.h"

#include "Controls.h"
#include "Forms.h"
#include "Speech.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace {

// The main window is a frame; the others are its dialogs, modal while shown.
class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(TForm *form)
        : QAccessibleWidget(form, form->parentWidget() ? QAccessible::Dialog : QAccessible::Window)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = static_cast<const TForm *>(widget())->IsModal();
        return state;
    }

    QRect rect() const override { return DevicePixels(widget(), QAccessibleWidget::rect()); }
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

    QRect rect() const override { return DevicePixels(widget(), QAccessibleWidget::rect()); }

    void doAction(const QString &action) override
    {
        if (action != pressAction())
            return;
        QPointer<TLinkLabel> link = static_cast<TLinkLabel *>(widget());
        QMetaObject::invokeMethod(
            link, [link] { link->Click(); }, Qt::QueuedConnection);
    }
};

// A face: a picture with a name.
class AccessibleImage : public QAccessibleWidget
{
public:
    explicit AccessibleImage(TImage *image)
        : QAccessibleWidget(image, QAccessible::Graphic)
    {
    }

    QRect rect() const override { return DevicePixels(widget(), QAccessibleWidget::rect()); }
};

QAccessibleInterface *Interface(const QString &, QObject *object)
{
    if (auto *form = dynamic_cast<TForm *>(object))
        return new AccessibleForm(form);
    if (auto *link = dynamic_cast<TLinkLabel *>(object))
        return new AccessibleLink(link);
    if (auto *image = dynamic_cast<TImage *>(object))
        return new AccessibleImage(image);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    QAccessible::installFactory(Interface);
}
