// What the web build adds to the program, outside its windows, as the
// application starts: the fonts the windows name, carried in the program as
// a browser lends none; the desktop's font for the menus and the message box
// (Qt's web platform would take a larger one); and the mail link, which the
// browser hands to the mail program from the page's own tab; the page's
// focus, which follows the program's; and no warning at every start.
#include "Focus.h"

#include <QDesktopServices>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QObject>
#include <QUrl>

#include <emscripten/val.h>

namespace {

class MailLink : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

public Q_SLOTS:
    // Qt's web platform opens every address in a new tab, which a mail
    // address leaves empty; followed in this tab, it only starts the mail
    // program, and the page stays as it is.
    void Open(const QUrl &address)
    {
        emscripten::val::global("window")["location"].set("href", address.toString(QUrl::FullyEncoded).toStdString());
    }
};

#if QT_VERSION < QT_VERSION_CHECK(6, 11, 0)
// Qt 6.8's web platform, as the page switches its screen reader support on,
// gives every accessible object an element, the application's too, which has
// no window: "Unable to find window for QAccessibleInterface(... role=Application
// ...) setting null geometry", once at every start. Qt 6.11 skips objects
// without a window (QWasmAccessibility::populateAccessibilityTree); every
// other message goes on as before.
QtMessageHandler nextHandler = nullptr;

void dropApplicationWithoutWindow(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && qstrcmp(context.category, "qt.qpa.accessibility") == 0
        && message.startsWith(QLatin1String("Unable to find window for QAccessibleInterface("))
        && message.contains(QLatin1String(" role=Application ")))
        return;
    nextHandler(type, context, message);
}
#endif

void PrepareWeb()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 11, 0)
    nextHandler = qInstallMessageHandler(dropApplicationWithoutWindow);
#endif
    for (const char *font : {":/fonts/tahoma.ttf", ":/fonts/tahomabd.ttf", ":/fonts/LiberationSans-Bold.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    // Qt's default font on Linux desktops without a desktop environment.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    QGuiApplication::setFont(font);
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), new MailLink(qApp), "Open");
    followFocusOnThePage();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(PrepareWeb)

#include "Web.moc"
