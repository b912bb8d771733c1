#include "Speech.h"

#include "Controls.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#ifdef NUMBRIO_WATCH_SCREEN_READER
#include <QDBusConnection>
#include <QDBusMessage>
#endif

namespace {

// The AT-SPI bridge of Qt on X11 is the one that gives unscaled places and
// reads line edits badly; elsewhere (UI Automation on Windows) Qt's own
// interfaces stay as they are.
bool OnAtSpi()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// How Qt's device-independent places stand to the screen's pixels: Qt
// keeps each screen's top left corner in the screen's pixels and scales from
// there. A ratio of 1 where they are the same, or where Qt's own bridge is
// not the AT-SPI one.
struct Scaling {
    QPoint origin;
    qreal ratio = 1.0;
};

Scaling ScalingOf(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    if (!screen || !OnAtSpi())
        return {};
    return {screen->geometry().topLeft(), widget->devicePixelRatioF()};
}

// A place in Qt's device-independent pixels, in the screen's own pixels,
// as the X server and a screen reader count them.
QRect DevicePixels(const QWidget *widget, const QRect &rect)
{
    const Scaling scaling = ScalingOf(widget);
    if (scaling.ratio == 1.0)
        return rect;
    // Each coordinate and each size rounded, as Qt rounds them.
    return {(rect.topLeft() - scaling.origin) * scaling.ratio + scaling.origin, rect.size() * scaling.ratio};
}

// A point in the screen's pixels in Qt's device-independent ones: the
// reverse of DevicePixels.
QPoint DeviceIndependent(const QWidget *widget, const QPoint &point)
{
    const Scaling scaling = ScalingOf(widget);
    if (scaling.ratio == 1.0)
        return point;
    return (QPointF(point - scaling.origin) / scaling.ratio).toPoint() + scaling.origin;
}

// Qt 6.4's bridge gives places in device-independent pixels, which on a
// scaled display are not where the X server has the controls. Every
// widget's interface, the program's own and those Qt makes (windows, links,
// buttons, option buttons, labels, line edits, text boxes, the menu bar), is
// wrapped, so that it gives screen pixels, its text's characters included.
// The interface is made first, through Qt's own lookup, while this factory
// stands aside; the wrapper then takes its place.
//
// A line edit is also read as a screen reader needs: Qt gives its text
// attributes in runs of no length, and Orca, finding the whole text selected
// on Tab, then speaks a number by its first digit ("6" for 67); here one run
// spans the whole text, as the box has one font. A read-only box is neither
// editable nor changed through its interface.
class ScreenPixels : public QAccessibleInterface, public QAccessibleTextInterface
{
public:
    // qt is Qt's interface of widget, or of a part of widget (a menu item)
    // that has no widget of its own, and which this wrapper does not own.
    ScreenPixels(QAccessibleInterface *qt, const QWidget *widget, bool owned)
        : qt(qt)
        , widget(widget)
        , owned(owned)
    {
    }
    // Qt's interface of a widget goes with its wrapper (a message box's,
    // say, each time), and so do the wrappers of its parts.
    ~ScreenPixels() override
    {
        for (ScreenPixels *part : std::as_const(parts))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(part));
        if (owned)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(qt));
    }

    bool isValid() const override { return qt->isValid() && widget; }
    QObject *object() const override { return qt->object(); }
    QWindow *window() const override { return qt->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override
    {
        return qt->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return Wrapped(qt->focusChild()); }
    // The children give screen pixels too, so the point is compared as it comes.
    QAccessibleInterface *childAt(int x, int y) const override { return Wrapped(qt->childAt(x, y)); }
    QAccessibleInterface *parent() const override { return qt->parent(); }
    QAccessibleInterface *child(int index) const override { return Wrapped(qt->child(index)); }
    int childCount() const override { return qt->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *part = dynamic_cast<const ScreenPixels *>(child);
        return qt->indexOfChild(part && !part->owned ? part->qt : child);
    }
    QString text(QAccessible::Text kind) const override { return qt->text(kind); }
    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (kind != QAccessible::Value || !ReadOnlyBox())
            qt->setText(kind, text);
    }
    QRect rect() const override { return widget ? DevicePixels(widget, qt->rect()) : QRect(); }
    QAccessible::Role role() const override { return qt->role(); }
    QAccessible::State state() const override
    {
        QAccessible::State state = qt->state();
        if (LineEdit())
            state.editable = !state.readOnly;
        return state;
    }
    QColor foregroundColor() const override { return qt->foregroundColor(); }
    QColor backgroundColor() const override { return qt->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface && qt->textInterface())
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface && ReadOnlyBox())
            return nullptr;
        return qt->interface_cast(type);
    }

    // --- the text ---------------------------------------------------------------

    void selection(int index, int *start, int *end) const override { QtText()->selection(index, start, end); }
    int selectionCount() const override { return QtText()->selectionCount(); }
    void addSelection(int start, int end) override { QtText()->addSelection(start, end); }
    void removeSelection(int index) override { QtText()->removeSelection(index); }
    void setSelection(int index, int start, int end) override { QtText()->setSelection(index, start, end); }
    int cursorPosition() const override { return QtText()->cursorPosition(); }
    void setCursorPosition(int position) override { QtText()->setCursorPosition(position); }
    QString text(int start, int end) const override { return QtText()->text(start, end); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return QtText()->textBeforeOffset(offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return QtText()->textAfterOffset(offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return QtText()->textAtOffset(offset, type, start, end);
    }
    int characterCount() const override { return QtText()->characterCount(); }
    QRect characterRect(int offset) const override
    {
        return widget ? DevicePixels(widget, QtText()->characterRect(offset)) : QRect();
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return widget ? QtText()->offsetAtPoint(DeviceIndependent(widget, point)) : -1;
    }
    void scrollToSubstring(int start, int end) override { QtText()->scrollToSubstring(start, end); }
    QString attributes(int offset, int *start, int *end) const override
    {
        if (!LineEdit())
            return QtText()->attributes(offset, start, end);
        const int count = characterCount();
        *start = offset < 0 || offset > count ? -1 : 0;
        *end = offset < 0 || offset > count ? -1 : count;
        return {};
    }

private:
    QAccessibleTextInterface *QtText() const { return qt->textInterface(); }
    const QLineEdit *LineEdit() const { return qobject_cast<const QLineEdit *>(qt->object()); }
    bool ReadOnlyBox() const { return LineEdit() && LineEdit()->isReadOnly(); }

    // A child that is a widget comes wrapped already; a part of this widget
    // is wrapped here, once.
    QAccessibleInterface *Wrapped(QAccessibleInterface *child) const
    {
        if (!child || !widget || (child->object() && child->object()->isWidgetType())
            || dynamic_cast<ScreenPixels *>(child))
            return child;
        ScreenPixels *&part = parts[child];
        if (!part)
            part = new ScreenPixels(child, widget, false);
        return part;
    }

    QAccessibleInterface *qt;
    QPointer<const QWidget> widget;
    bool owned;
    mutable QHash<QAccessibleInterface *, ScreenPixels *> parts;
};

bool makingQtInterface = false;

QAccessibleInterface *ScreenPixelsInterface(const QString &, QObject *object)
{
    if (makingQtInterface || !object || !object->isWidgetType())
        return nullptr;
    makingQtInterface = true;
    QAccessibleInterface *qt = QAccessible::queryAccessibleInterface(object);
    makingQtInterface = false;
    return qt ? new ScreenPixels(qt, static_cast<QWidget *>(object), true) : nullptr;
}

#ifdef NUMBRIO_WATCH_SCREEN_READER
// Qt 6.4's bridge asks the accessibility bus whether a screen reader runs
// only as the program starts. When it does not, the bridge may still have
// marked itself enabled (it finds the bus on the X screen) but told no one,
// so it never turns on: a screen reader started later never sees the
// program. This watches the bus's status and, once a screen reader turns
// it on, has the bridge ask again and connect, which tells the bridge. The
// bridge's connection object is recognised by its class name as it is
// built, and driven through its slots; where Qt has neither, nothing happens.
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
        QDBusConnection::sessionBus().connect(Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"),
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
        const QDBusMessage ask = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("GetAddress"));
        QDBusConnection::sessionBus().callWithCallback(ask, this, SLOT(busFound(QString)));
    }

    void busFound(const QString &address)
    {
        if (bridge && !address.isEmpty())
            QMetaObject::invokeMethod(bridge, "connectA11yBus", Qt::QueuedConnection, Q_ARG(QString, address));
    }

private:
    inline static const QString Service = QStringLiteral("org.a11y.Bus");
    inline static const QString Path = QStringLiteral("/org/a11y/bus");
    QPointer<QObject> bridge;
};
#endif

// What a link does while it is listened to.
class LinkKeys : public QObject
{
public:
    explicit LinkKeys(TLinkLabel *link)
        : QObject(link)
        , link(link)
    {
        link->installEventFilter(this);
        Update(QAccessible::isActive());
    }

    void Update(bool active) { link->setFocusPolicy(active ? Qt::StrongFocus : Qt::NoFocus); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || link->focusPolicy() == Qt::NoFocus)
            return false;
        const auto *press = static_cast<QKeyEvent *>(event);
        if ((IsEnter(press) || press->key() == Qt::Key_Space) && press->modifiers() == Qt::NoModifier) {
            link->Click();
            return true;
        }
        return false;
    }

private:
    TLinkLabel *link;
};

class LinkFocus : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        for (QPointer<LinkKeys> &keys : links) {
            if (keys)
                keys->Update(active);
        }
    }

    QList<QPointer<LinkKeys>> links;
};

LinkFocus &Links()
{
    static LinkFocus *links = [] {
        auto *observer = new LinkFocus;
        QAccessible::installActivationObserver(observer);
        return observer;
    }();
    return *links;
}

} // namespace

void InstallSpeech()
{
    if (!OnAtSpi())
        return;
    // Asked before the program's own interfaces and Qt's, whose interfaces
    // it wraps.
    QAccessible::installFactory(ScreenPixelsInterface);
#ifdef NUMBRIO_WATCH_SCREEN_READER
    new ScreenReaderWatch;
#endif
}

void ListenedLink(TLinkLabel *link)
{
    Links().links.append(new LinkKeys(link));
}

void AnnounceFocusAnew(QLineEdit *box)
{
    // The box was emptied as the message box went, and a screen reader may
    // have taken that change for the focus, silently (Orca does when it has
    // lost its focus with the message box, or when the window's activation
    // reached it first): then the box taking the focus is no news and is not
    // spoken. Its accessible object is made anew here, after the change and
    // before the new description and the focus, so that these come from an
    // object the screen reader has heard nothing else from, whichever order
    // the events reach it in.
#ifdef Q_OS_LINUX // where Qt speaks AT-SPI; a UI Automation client hears every focus event
    if (QAccessible::isActive())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(box)));
#else
    Q_UNUSED(box)
#endif
}

#ifdef NUMBRIO_WATCH_SCREEN_READER
#include "Speech.moc"
#endif
