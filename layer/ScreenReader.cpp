#include "ScreenReader.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPointer>

#ifdef Q_OS_LINUX
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#endif

namespace {

struct Listener {
    QPointer<QObject> context;
    std::function<void(bool)> changed;
};

// Tells the listeners whose context still lives.
void tell(QList<Listener> &listeners, bool listens)
{
    listeners.removeIf([](const Listener &listener) { return !listener.context; });
    for (const Listener &listener : std::as_const(listeners))
        listener.changed(listens);
}

#ifdef Q_OS_LINUX

// On Linux a screen reader says that it listens on the accessibility bus's
// status (org.a11y.Status: ScreenReaderEnabled, or IsEnabled for another
// assistive technology), as Qt 6.4's bridge read it; QT_LINUX_ACCESSIBILITY_
// ALWAYS_ON stands for a client that does not say so, as it does for Qt.
// QAccessible::isActive() no longer tells on Qt 6.8, whose bridge is on
// wherever the bus's address is on the X screen, listened to or not. The
// status is asked once without waiting for the answer, then followed.
class StatusWatch : public QObject
{
    Q_OBJECT

public:
    StatusWatch()
        : QObject(QCoreApplication::instance())
        , listens(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (listens || !bus.isConnected())
            return;
        const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
        bus.connect(service, path, properties, QStringLiteral("PropertiesChanged"), this,
                    SLOT(changed(QString, QVariantMap, QStringList)));
        QDBusMessage ask = QDBusMessage::createMethodCall(service, path, properties, QStringLiteral("GetAll"));
        ask << status;
        // Asked without starting the bus's service where none runs (nor
        // listens, then): a screen reader starts it, and the status is asked
        // again as it comes. Started by the asking, it would also have Qt's
        // bridge read the status again, waiting for each answer.
        ask.setAutoStartService(false);
        bus.callWithCallback(ask, this, SLOT(answered(QVariantMap)));
        auto *arrival = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(arrival, &QDBusServiceWatcher::serviceRegistered, this, [this, ask] {
            QDBusConnection::sessionBus().callWithCallback(ask, this, SLOT(answered(QVariantMap)));
        });
    }

    bool listens;
    QList<Listener> listeners;

private Q_SLOTS:
    void answered(const QVariantMap &values) { update(values); }

    void changed(const QString &interface, const QVariantMap &values, const QStringList &)
    {
        if (interface == status)
            update(values);
    }

private:
    void update(const QVariantMap &values)
    {
        const bool now = values.value(QStringLiteral("ScreenReaderEnabled"), screenReader).toBool()
            || values.value(QStringLiteral("IsEnabled"), enabled).toBool();
        screenReader = values.value(QStringLiteral("ScreenReaderEnabled"), screenReader).toBool();
        enabled = values.value(QStringLiteral("IsEnabled"), enabled).toBool();
        if (now != listens) {
            listens = now;
            tell(listeners, listens);
        }
    }

    inline static const QString service = QStringLiteral("org.a11y.Bus");
    inline static const QString path = QStringLiteral("/org/a11y/bus");
    inline static const QString status = QStringLiteral("org.a11y.Status");
    bool screenReader = false;
    bool enabled = false;
};

StatusWatch &watch()
{
    static StatusWatch *watch = new StatusWatch;
    return *watch;
}

bool listensNow()
{
    return watch().listens;
}

QList<Listener> &listeners()
{
    return watch().listeners;
}

#else

// Elsewhere (UI Automation on Windows) Qt is active exactly while a client listens.
class ActivationWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override { tell(listeners, active); }

    QList<Listener> listeners;
};

bool listensNow()
{
    return QAccessible::isActive();
}

QList<Listener> &listeners()
{
    static ActivationWatch *watch = [] {
        auto *observer = new ActivationWatch;
        QAccessible::installActivationObserver(observer);
        return observer;
    }();
    return watch->listeners;
}

#endif

} // namespace

bool screenReaderListens()
{
    return listensNow();
}

void onScreenReaderChange(QObject *context, std::function<void(bool listens)> changed)
{
    listeners().append({context, std::move(changed)});
}

void takeFocusWhileListened(QWidget *widget)
{
    const auto listened = [widget](bool listens) { widget->setFocusPolicy(listens ? Qt::StrongFocus : Qt::NoFocus); };
    listened(screenReaderListens());
    onScreenReaderChange(widget, listened);
}

void presentAsNew(QLineEdit *box)
{
    // A screen reader keeps what it learnt of an accessible object, so the
    // box is given a new one before each new exercise is described and
    // focused. Whichever order the events reach it in, this prevents:
    // - Orca 48 reading the last exercise: it keeps an object's description
    //   for up to 2 s whatever changes it, and a drill closed and opened
    //   again at once was read with the old one;
    // - Orca saying nothing after an answer: it may take the emptied box for
    //   its focus, silently (when it lost its focus with the message box, or
    //   the window's activation reached it first), and the box then taking
    //   the focus is no news.
    // Only where Qt speaks AT-SPI: a UI Automation client hears every focus
    // event and asks for the description with it.
#ifdef Q_OS_LINUX
    if (QAccessible::isActive()) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(box)));
        // Qt's interface cache: "QAccessibleCache connects an object's
        // destroyed() each time it makes an interface for it, and never
        // disconnects when the interface is deleted": each exercise would
        // leave two connections on the box, about 250 bytes, for as long as
        // the program runs. Still present in Qt 6.8.2 (tested on 6.4.2 and
        // 6.8.2; a newer Qt makes the build warn). Nothing else listens for
        // the box's end.
        QObject::disconnect(box, &QObject::destroyed, nullptr, nullptr);
    }
#else
    Q_UNUSED(box)
#endif
}

#ifdef Q_OS_LINUX
#include "ScreenReader.moc"
#endif
