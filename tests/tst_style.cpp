// The program's style: what start-up loads, and the icons the windows still
// take from the platform's style.
#include "WindowSet.h"

#include <QFile>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyle>
#include <QTest>

class TestStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUpLoadsNoImagePlugin();
    void standardIcons_data();
    void standardIcons();
    void windowsLook();
};

// The pictures and the icon are pixels already, decoded when the program was
// built: start-up loads no image plugin at all. Plugins are shared libraries
// only where Qt is shared, as on Linux; a static Qt has nothing to load.
void TestStyle::startUpLoadsNoImagePlugin()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        QSKIP("no /proc/self/maps on this system");
    const QByteArray mapped = maps.readAll();
    if (!mapped.contains("libQt6Gui"))
        QSKIP("Qt is linked statically");
    QVERIFY2(!mapped.contains("/imageformats/"), "an image plugin was loaded at start-up");
}

void TestStyle::standardIcons_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("forMenuBar");
    QTest::addColumn<bool>("expectIcon");
    QTest::newRow("menu bar's extension") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << true << false;
    QTest::newRow("tool bar's extension") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << false << true;
    // The error box that an escaped error opens shows it.
    QTest::newRow("critical message") << int(QStyle::SP_MessageBoxCritical) << true << true;
}

void TestStyle::standardIcons()
{
    QFETCH(int, icon);
    QFETCH(bool, forMenuBar);
    QFETCH(bool, expectIcon);
    QMenuBar menuBar;
    const QIcon got =
        QApplication::style()->standardIcon(QStyle::StandardPixmap(icon), nullptr, forMenuBar ? &menuBar : nullptr);
    QCOMPARE(!got.isNull(), expectIcon);
}

// On Windows the controls are drawn as every other program on the PC draws
// them, by the platform's themed style. (Compared pixel for pixel with a
// style of its own, the themed drawing under Wine differed from one run to
// the next, so the style the program sets is what is checked.)
void TestStyle::windowsLook()
{
#ifndef Q_OS_WIN
    QSKIP("the platform's own style is Windows' only on Windows");
#endif
    auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY(style);
    QCOMPARE(style->baseStyle()->name(), QStringLiteral("windowsvista"));
}

// As the program starts: the application with its style, then the windows.
NUMBRIO_WINDOW_TEST_MAIN(TestStyle)

#include "tst_style.moc"
