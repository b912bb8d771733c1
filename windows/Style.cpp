#include "Style.h"

#include "Speech.h"

#include <QMenuBar>
#include <QStyleOptionMenuItem>

QIcon TStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton && qobject_cast<const QMenuBar *>(widget))
        return {};
    return QProxyStyle::standardIcon(icon, option, widget);
}

void TStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                         const QWidget *widget) const
{
    if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        item && element == CE_MenuBarItem) {
        QStyleOptionMenuItem shown = *item;
        shown.text = ShownMenuCaption(item->text);
        QProxyStyle::drawControl(element, &shown, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize TStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                               const QWidget *widget) const
{
    QSize contents = size;
    if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        item && type == CT_MenuBarItem) {
        const QString shown = ShownMenuCaption(item->text);
        if (shown != item->text)
            contents.setWidth(item->fontMetrics.size(Qt::TextShowMnemonic, shown).width());
    }
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}
