#include "LateScreenReader.h"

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
// one, so it never turns on. This watches the bus's status and, once a
// screen reader turns it on, has the bridge ask again and connect, which
// tells the bridge. The bridge's connection object is recognised by its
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
        if (!bridge)
            return;
        QDBusConnection::sessionBus().connect(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                              QStringLiteral("PropertiesChanged"), this,
                                              SLOT(statusChanged(QString, QVariantMap, QStringList)));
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

private Q_SLOTS:
    void statusChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        if (interface != QLatin1String("org.a11y.Status") || !bridge
            || !(changed.value(QStringLiteral("IsEnabled")).toBool()
                 || changed.value(QStringLiteral("ScreenReaderEnabled")).toBool()))
            return;
        QMetaObject::invokeMethod(bridge, "serviceRegistered", Qt::QueuedConnection);
        const QDBusMessage ask = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetAddress"));
        QDBusConnection::sessionBus().callWithCallback(ask, this, SLOT(busFound(QString)));
    }

    void busFound(const QString &address)
    {
        if (bridge && !address.isEmpty())
            QMetaObject::invokeMethod(bridge, "connectA11yBus", Qt::QueuedConnection, Q_ARG(QString, address));
    }

private:
    inline static const QString service = QStringLiteral("org.a11y.Bus");
    inline static const QString path = QStringLiteral("/org/a11y/bus");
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
