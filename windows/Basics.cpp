#include "Basics.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>

#include <utility>

namespace {

QString arial = QStringLiteral("Arial");
bool tahomaBoldFromWine = false;

} // namespace

void LoadFonts()
{
    // Asked of the list of installed families, not of a font: resolving a
    // missing family runs fontconfig's whole fallback search.
    const QStringList families = QFontDatabase::families();
    // Wine ships a Tahoma that measures like the original, in a folder that
    // fontconfig does not scan. The main window's menu bar takes the regular
    // one; the bold one, which only dialogs use, is loaded by LoadDialogFonts.
    if (!families.contains(QStringLiteral("Tahoma"))) {
        const QString regular = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
        if (QFile::exists(regular))
            QFontDatabase::addApplicationFont(regular);
        tahomaBoldFromWine = true;
    }
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"));
    // Where Arial is missing, its metric twin is named at once, sparing the
    // search that fontconfig's alias would otherwise cost.
    if (!families.contains(arial) && families.contains(QStringLiteral("Liberation Sans")))
        arial = QStringLiteral("Liberation Sans");

    // The windows' own font is every widget's, so that no widget lays out
    // text in a font that nothing shows; the menus, tool tips and the message
    // box keep the system's. Not on Wayland, where Qt draws the title bars
    // itself, in the application's font.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    const char *keepTheirs[] = {"QMenuBar", "QMenu", "QTipLabel", "QMessageBox"};
    QFont theirs[std::size(keepTheirs)];
    for (size_t i = 0; i < std::size(keepTheirs); ++i)
        theirs[i] = QApplication::font(keepTheirs[i]);
    QApplication::setFont(WindowFont());
    for (size_t i = 0; i < std::size(keepTheirs); ++i)
        QApplication::setFont(theirs[i], keepTheirs[i]);
}

void LoadDialogFonts()
{
    const QString bold = QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf");
    if (std::exchange(tahomaBoldFromWine, false) && QFile::exists(bold))
        QFontDatabase::addApplicationFont(bold);
}

QFont Arial(int pixels)
{
    QFont font(arial);
    font.setPixelSize(pixels);
    return font;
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

namespace {

// The captions shown for spoken menu names.
QHash<QString, QString> &Captions()
{
    static QHash<QString, QString> captions;
    return captions;
}

} // namespace

void SpokenMenu(QMenu *menu, const QString &caption, const QString &spokenName)
{
    Captions().insert(spokenName, caption);
    menu->setTitle(spokenName);
}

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
        item && element == CE_MenuBarItem && Captions().contains(item->text)) {
        QStyleOptionMenuItem shown = *item;
        shown.text = Captions().value(item->text);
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
        item && type == CT_MenuBarItem && Captions().contains(item->text))
        contents.setWidth(item->fontMetrics.size(Qt::TextShowMnemonic, Captions().value(item->text)).width());
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}
