#include "AtSpiFixes.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// How Qt's device-independent places stand to the screen's pixels: Qt
// keeps each screen's top left corner in the screen's pixels and scales from
// there. A ratio of 1 where they are the same, or off X11 (on Wayland a
// client knows no place on the screen).
struct Scaling {
    QPoint origin;
    qreal ratio = 1.0;
};

Scaling scalingOf(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    if (!screen || !onX11())
        return {};
    return {screen->geometry().topLeft(), widget->devicePixelRatioF()};
}

// A place in Qt's device-independent pixels, in the screen's own pixels,
// as the X server and a screen reader count them.
QRect devicePixels(const QWidget *widget, const QRect &rect)
{
    const Scaling scaling = scalingOf(widget);
    if (scaling.ratio == 1.0)
        return rect;
    // Each coordinate and each size rounded, as Qt rounds them.
    return {(rect.topLeft() - scaling.origin) * scaling.ratio + scaling.origin, rect.size() * scaling.ratio};
}

// A point in the screen's pixels in Qt's device-independent ones: the
// reverse of devicePixels.
QPoint deviceIndependent(const QWidget *widget, const QPoint &point)
{
    const Scaling scaling = scalingOf(widget);
    if (scaling.ratio == 1.0)
        return point;
    return (QPointF(point - scaling.origin) / scaling.ratio).toPoint() + scaling.origin;
}

// Every widget's interface, the program's own and those Qt makes (windows,
// links, buttons, option buttons, labels, line edits, text boxes, the menu
// bar), is wrapped, mending three faults of Qt's AT-SPI bridge and widget
// interfaces, each still present in Qt 6.8.2 (tested on 6.4.2 and 6.8.2; on a
// newer Qt the build warns that they are untested there):
// - Places on a scaled X11 display: "AT-SPI GetExtents and
//   GetCharacterExtents report device-independent coordinates when
//   QT_SCALE_FACTOR or Xft.dpi scales the screen" (atspiadaptor.cpp hands on
//   rect() and characterRect() as they are). Mended in rect(),
//   characterRect() and offsetAtPoint(), which give and take screen pixels.
// - A line edit's text attribute runs: "QAccessibleLineEdit::attributes()
//   returns runs of zero length", so Orca, finding the whole text selected
//   on Tab, speaks a number by its first digit ("6" for 67). Mended in
//   attributes(): one run spans the whole text, as the box has one font.
// - A read-only line edit's state: "QAccessibleLineEdit::state() reports
//   every line edit as editable, read-only ones included", and its text can
//   be set through the interface. Mended in state(), setText() and
//   interface_cast().
// The interface is made first, through Qt's own lookup, while this factory
// stands aside; the wrapper then takes its place.
class MendedInterface : public QAccessibleInterface, public QAccessibleTextInterface
{
public:
    // qt is Qt's interface of widget, or of a part of widget (a menu item)
    // that has no widget of its own, and which this wrapper does not own.
    MendedInterface(QAccessibleInterface *qt, const QWidget *widget, bool owned)
        : qt(qt)
        , widget(widget)
        , owned(owned)
    {
    }
    // Qt's interface of a widget goes with its wrapper (a message box's,
    // say, each time), and so do the wrappers of its parts.
    ~MendedInterface() override
    {
        for (MendedInterface *part : std::as_const(parts))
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
    QAccessibleInterface *focusChild() const override { return wrapped(qt->focusChild()); }
    // The children give screen pixels too, so the point is compared as it comes.
    QAccessibleInterface *childAt(int x, int y) const override { return wrapped(qt->childAt(x, y)); }
    QAccessibleInterface *parent() const override { return qt->parent(); }
    QAccessibleInterface *child(int index) const override { return wrapped(qt->child(index)); }
    int childCount() const override { return qt->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *part = dynamic_cast<const MendedInterface *>(child);
        return qt->indexOfChild(part && !part->owned ? part->qt : child);
    }
    QString text(QAccessible::Text kind) const override { return qt->text(kind); }
    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (kind != QAccessible::Value || !readOnlyBox())
            qt->setText(kind, text);
    }
    QRect rect() const override { return widget ? devicePixels(widget, qt->rect()) : QRect(); }
    QAccessible::Role role() const override { return qt->role(); }
    QAccessible::State state() const override
    {
        QAccessible::State state = qt->state();
        if (lineEdit())
            state.editable = !state.readOnly;
        return state;
    }
    QColor foregroundColor() const override { return qt->foregroundColor(); }
    QColor backgroundColor() const override { return qt->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface && qt->textInterface())
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface && readOnlyBox())
            return nullptr;
        return qt->interface_cast(type);
    }

    // --- the text ---------------------------------------------------------------

    void selection(int index, int *start, int *end) const override { qtText()->selection(index, start, end); }
    int selectionCount() const override { return qtText()->selectionCount(); }
    void addSelection(int start, int end) override { qtText()->addSelection(start, end); }
    void removeSelection(int index) override { qtText()->removeSelection(index); }
    void setSelection(int index, int start, int end) override { qtText()->setSelection(index, start, end); }
    int cursorPosition() const override { return qtText()->cursorPosition(); }
    void setCursorPosition(int position) override { qtText()->setCursorPosition(position); }
    QString text(int start, int end) const override { return qtText()->text(start, end); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return qtText()->textBeforeOffset(offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return qtText()->textAfterOffset(offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return qtText()->textAtOffset(offset, type, start, end);
    }
    int characterCount() const override { return qtText()->characterCount(); }
    QRect characterRect(int offset) const override
    {
        return widget ? devicePixels(widget, qtText()->characterRect(offset)) : QRect();
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return widget ? qtText()->offsetAtPoint(deviceIndependent(widget, point)) : -1;
    }
    void scrollToSubstring(int start, int end) override { qtText()->scrollToSubstring(start, end); }
    QString attributes(int offset, int *start, int *end) const override
    {
        if (!lineEdit())
            return qtText()->attributes(offset, start, end);
        const int count = characterCount();
        *start = offset < 0 || offset > count ? -1 : 0;
        *end = offset < 0 || offset > count ? -1 : count;
        return {};
    }

private:
    QAccessibleTextInterface *qtText() const { return qt->textInterface(); }
    const QLineEdit *lineEdit() const { return qobject_cast<const QLineEdit *>(qt->object()); }
    bool readOnlyBox() const { return lineEdit() && lineEdit()->isReadOnly(); }

    // A child that is a widget comes wrapped already; a part of this widget
    // is wrapped here, once.
    QAccessibleInterface *wrapped(QAccessibleInterface *child) const
    {
        if (!child || !widget || (child->object() && child->object()->isWidgetType())
            || dynamic_cast<MendedInterface *>(child))
            return child;
        MendedInterface *&part = parts[child];
        if (!part)
            part = new MendedInterface(child, widget, false);
        return part;
    }

    QAccessibleInterface *qt;
    QPointer<const QWidget> widget;
    bool owned;
    mutable QHash<QAccessibleInterface *, MendedInterface *> parts;
};

bool makingQtInterface = false;

QAccessibleInterface *mendedInterface(const QString &, QObject *object)
{
    if (makingQtInterface || !object || !object->isWidgetType())
        return nullptr;
    makingQtInterface = true;
    QAccessibleInterface *qt = QAccessible::queryAccessibleInterface(object);
    makingQtInterface = false;
    return qt ? new MendedInterface(qt, static_cast<QWidget *>(object), true) : nullptr;
}

} // namespace

void installAtSpiFixes()
{
    // Asked before the program's own interfaces and Qt's, whose interfaces
    // it wraps (the factory installed last is asked first).
    QAccessible::installFactory(mendedInterface);
}
