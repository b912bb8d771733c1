#include "Basics.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenuBar>

void LoadFonts()
{
    // Wine ships a Tahoma that measures like the original, in a folder that
    // fontconfig does not scan. Asked of the font list, not of a font:
    // resolving a missing family would run fontconfig's whole fallback search.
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

bool TakesInput(const QWidget *control)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == control->window();
}

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

QIcon TStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton && qobject_cast<const QMenuBar *>(widget))
        return {};
    return QProxyStyle::standardIcon(icon, option, widget);
}
