#include "MenuBarStyle.h"

#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>

namespace {

// The captions shown for spoken menu names.
QHash<QString, QString> &captions()
{
    static QHash<QString, QString> captions;
    return captions;
}

} // namespace

void spokenMenu(QMenu *menu, const QString &caption, const QString &spokenName)
{
    captions().insert(spokenName, caption);
    menu->setTitle(spokenName);
}

QIcon MenuBarStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton && qobject_cast<const QMenuBar *>(widget))
        return {};
    return QProxyStyle::standardIcon(icon, option, widget);
}

void MenuBarStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        item && element == CE_MenuBarItem && captions().contains(item->text)) {
        QStyleOptionMenuItem shown = *item;
        shown.text = captions().value(item->text);
        QProxyStyle::drawControl(element, &shown, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize MenuBarStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                     const QWidget *widget) const
{
    QSize contents = size;
    if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        item && type == CT_MenuBarItem && captions().contains(item->text))
        contents.setWidth(item->fontMetrics.size(Qt::TextShowMnemonic, captions().value(item->text)).width());
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}
