#include "LateScreenReader.h"

#include "ScreenReader.h"

#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointer>

namespace {

// When no screen reader runs as the program starts, Qt 6.4's bridge may
// still mark itself enabled (it finds the bus on the X screen) but tell no
// one, so it never turns on. Once a screen reader says that it listens
// (ScreenReader.cpp follows the bus's status), this has the bridge ask again
// and connect, which tells the bridge. The bridge's connection object is recognised by its
// class name, DBusConnection in Qt 6.4, as it is built, and driven through
// its slots; where Qt has neither, nothing happens.
class ScreenReaderWatch : public QObject
{
    Q_OBJECT

public:
    ScreenReaderWatch()
        : QObject(qApp)
    {
        qApp->installEventFilter(this);
        QAccessible::isActive(); // builds the bridge, which this filter sees
        qApp->removeEventFilter(this);
        if (bridge)
            onScreenReaderChange(this, [this](bool listens) {
                if (listens)
                    connectBridge();
            });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && !bridge
            && qstrcmp(watched->metaObject()->className(), "DBusConnection") == 0
            && watched->metaObject()->indexOfSlot("serviceRegistered()") >= 0
            && watched->metaObject()->indexOfSlot("connectA11yBus(QString)") >= 0)
            bridge = watched;
        return false;
    }

private:
    void connectBridge()
    {
        if (!bridge)
            return;
        QMetaObject::invokeMethod(bridge, "serviceRegistered", Qt::QueuedConnection);
        const QString service = QStringLiteral("org.a11y.Bus");
        const QDBusMessage ask = QDBusMessage::createMethodCall(service, QStringLiteral("/org/a11y/bus"), service,
                                                                QStringLiteral("GetAddress"));
        QDBusConnection::sessionBus().callWithCallback(ask, this, SLOT(busFound(QString)));
    }

private Q_SLOTS:
    void busFound(const QString &address)
    {
        if (bridge && !address.isEmpty())
            QMetaObject::invokeMethod(bridge, "connectA11yBus", Qt::QueuedConnection, Q_ARG(QString, address));
    }

private:
    QPointer<QObject> bridge;
};

} // namespace

void watchForLateScreenReader()
{
    new ScreenReaderWatch;
}

#include "LateScreenReader.moc"

#else

void watchForLateScreenReader()
{
}

#endif
