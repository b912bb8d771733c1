#include "Fonts.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>

#include <utility>

namespace {

QString arialFamily = QStringLiteral("Arial");
bool tahomaBoldFromWine = false;

} // namespace

// The two shortcuts below (the families listed once, Arial's twin named at
// once) and the window font made the application's are a speed trick:
// bench/RESULTS.md, "What each change gained", has the figure.
void loadFonts()
{
    // Asked of the list of installed families, not of a font: resolving a
    // missing family runs fontconfig's whole fallback search.
    const QStringList families = QFontDatabase::families();
    // Wine ships a Tahoma that measures like the original, in a folder that
    // fontconfig does not scan. The main window's menu bar takes the regular
    // one; the bold one, which only dialogs use, waits for loadDialogFonts.
    if (!families.contains(QStringLiteral("Tahoma"))) {
        const QString regular = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
        if (QFile::exists(regular))
            QFontDatabase::addApplicationFont(regular);
        tahomaBoldFromWine = true;
    }
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"));
    // Where Arial is missing, its metric twin is named at once, sparing the
    // search that fontconfig's alias would otherwise cost.
    if (!families.contains(arialFamily) && families.contains(QStringLiteral("Liberation Sans")))
        arialFamily = QStringLiteral("Liberation Sans");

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
    QApplication::setFont(windowFont());
    for (size_t i = 0; i < std::size(keepTheirs); ++i)
        QApplication::setFont(theirs[i], keepTheirs[i]);
}

// Wine's bold Tahoma waits for the first dialog, which start-up then does
// not pay for (bench/RESULTS.md has the figure).
void loadDialogFonts()
{
    const QString bold = QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf");
    if (std::exchange(tahomaBoldFromWine, false) && QFile::exists(bold))
        QFontDatabase::addApplicationFont(bold);
}

QFont arial(int pixels)
{
    QFont font(arialFamily);
    font.setPixelSize(pixels);
    return font;
}

QFont tahoma(int pixels, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont windowFont()
{
    return tahoma(11);
}
