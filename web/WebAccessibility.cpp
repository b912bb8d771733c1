// What a screen reader is told on the web beyond what Qt's web platform tells
// it. Qt 6.8.2's web platform (qwasmaccessibility.cpp) gives each control of a
// window an HTML element behind the window's canvas, in one flat list, but:
// - it tells nothing by itself: it drops QAccessibleAnnouncementEvent (the
//   message box's verdict) and has no live region, so a new description
//   (the answer box's new exercise) is only read if the child goes looking;
// - a link is a plain element with no action, a message box a plain element
//   apart from its text, a label a read-only text box, a picture plain text,
//   and a line edit's name goes into an HTML "name" attribute while its
//   value is left out;
// - it places an element once, against the window's position at that
//   moment, and never again: a window that Qt centres once it is shown (the
//   drills, the message box) leaves its elements where it first stood.
// So every accessibility event still goes to Qt's web platform first, and its
// elements are then given their roles, names, values and places here; what is
// to be heard is added to the page's polite live region (#announcements),
// once. Places are in the window's own CSS pixels, inside the window's
// element, so that they stay right under a CSS scale of the screen.
// Qt 6.11's web platform nests the elements and places each against its
// parent, gives line edits their values and labels plain elements; it still
// drops announcements and has no link role and no alert dialog. This unit is
// for Qt 6.8.2.
#include <QAccessible>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <QtGui/private/qaccessiblebridgeutils_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

using emscripten::val;

namespace {

// The announcements the live region keeps for a child who reads it back.
constexpr int KeptAnnouncements = 20;

val document()
{
    return val::global("document");
}

bool isElement(const val &element)
{
    return !element.isUndefined() && !element.isNull();
}

// The container of a window's elements, where Qt's web platform has drawn the window.
val containerOf(QWindow *window)
{
    if (!window || !window->handle())
        return val::undefined();
    const val host = document().call<val>("getElementById", std::string("qt-shadow-container"));
    if (!isElement(host) || !isElement(host["shadowRoot"]))
        return val::undefined();
    return host["shadowRoot"].call<val>("querySelector",
                                        "#qt-window-" + std::to_string(window->winId()) + " .qt-window-a11y-container");
}

// The element Qt's web platform made for an interface: the one in its
// window's container with the interface's id, as Qt names it; none where
// two share that id (the menu bar's unnamed actions).
val elementOf(QAccessibleInterface *iface)
{
    const val container = containerOf(iface->window());
    if (!isElement(container))
        return val::undefined();
    const std::string id = QAccessibleBridgeUtils::accessibleId(iface).toStdString();
    const val children = container["children"];
    val found = val::undefined();
    for (int i = 0, count = children["length"].as<int>(); i < count; ++i) {
        const val child = children[i];
        if (child["id"].as<std::string>() != id)
            continue;
        if (!found.isUndefined())
            return val::undefined();
        found = child;
    }
    return found;
}

// Where the control is drawn, in its window's coordinates, and as large:
// the element's border box is the control's.
void place(QAccessibleInterface *iface, val element)
{
    const QRect rect = iface->rect();
    const QPoint at = iface->window()->mapFromGlobal(rect.topLeft());
    val style = element["style"];
    style.set("boxSizing", std::string("border-box"));
    style.set("left", std::to_string(at.x()) + "px");
    style.set("top", std::to_string(at.y()) + "px");
    style.set("width", std::to_string(rect.width()) + "px");
    style.set("height", std::to_string(rect.height()) + "px");
}

// A label's element: Qt's web platform makes it a read-only text area, which
// a screen reader calls a box to type in. It is hidden, and beside it a plain
// element holds the text, as a label is read.
val labelFor(QAccessibleInterface *iface, val textArea)
{
    val label = textArea["numbrioLabel"];
    if (!isElement(label)) {
        label = document().call<val>("createElement", std::string("div"));
        label.set("id", textArea["id"].as<std::string>() + ".text");
        textArea.set("numbrioLabel", label);
        textArea.set("hidden", true);
    }
    if (!label["isConnected"].as<bool>() || label["parentElement"] != textArea["parentElement"])
        textArea["parentElement"].call<void>("insertBefore", label, textArea);
    label.set("textContent", iface->text(QAccessible::Name).toStdString());
    label.set("hidden", bool(iface->state().invisible));
    return label;
}

// The element a screen reader is given for an interface.
val shownElementOf(QAccessibleInterface *iface)
{
    val element = elementOf(iface);
    if (isElement(element) && iface->role() == QAccessible::StaticText)
        return labelFor(iface, element);
    return element;
}

// The ids of the elements of an interface's descendants, those of a role
// or all of them.
void descendantIds(QAccessibleInterface *iface, std::string &ids, QAccessible::Role role = QAccessible::NoRole)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (!child)
            continue;
        const val element = shownElementOf(child);
        if (isElement(element) && (role == QAccessible::NoRole || child->role() == role))
            ids += (ids.empty() ? "" : " ") + element["id"].as<std::string>();
        descendantIds(child, ids, role);
    }
}

void setAttribute(val element, const char *name, const std::string &value)
{
    element.call<void>("setAttribute", std::string(name), value);
}

// The role, name and value the desktop's screen readers are given.
void describe(QAccessibleInterface *iface, val element)
{
    switch (iface->role()) {
    case QAccessible::Link:
        setAttribute(element, "role", "link");
        // A screen reader follows a link by clicking its element, which Qt's
        // web platform turns into the interface's press action.
        if (!element["numbrioPressed"].isTrue()) {
            element.set("numbrioPressed", true);
            element.call<void>("addEventListener", val("click"), val::module_property("qtEventReceived"), true);
        }
        break;
    case QAccessible::EditableText:
        setAttribute(element, "aria-label", iface->text(QAccessible::Name).toStdString());
        element.set("value", iface->text(QAccessible::Value).toStdString());
        element.set("readOnly", bool(iface->state().readOnly));
        break;
    case QAccessible::Graphic:
        setAttribute(element, "role", "img");
        setAttribute(element, "aria-label", iface->text(QAccessible::Name).toStdString());
        break;
    case QAccessible::AlertMessage: {
        // The message box, with its text read as its description and its
        // controls inside it.
        setAttribute(element, "role", "alertdialog");
        setAttribute(element, "aria-label", iface->text(QAccessible::Name).toStdString());
        std::string text, owned;
        descendantIds(iface, text, QAccessible::StaticText);
        descendantIds(iface, owned);
        setAttribute(element, "aria-describedby", text);
        setAttribute(element, "aria-owns", owned);
        break;
    }
    default: break;
    }
}

void announce(const QString &text)
{
    val region = document().call<val>("getElementById", std::string("announcements"));
    if (!isElement(region) || text.isEmpty())
        return;
    val entry = document().call<val>("createElement", std::string("p"));
    entry.set("textContent", text.toStdString());
    region.call<void>("appendChild", entry);
    while (region["childElementCount"].as<int>() > KeptAnnouncements)
        region["firstElementChild"].call<void>("remove");
}

// The objects whose description changed and was not yet told: it is told
// once the object is on screen, at once if it is (the answer box's exercise,
// as the drill opens and after each answer). A desktop screen reader reads
// it with the answer box's focus; Qt's web platform gives a screen reader
// no focus, and the exercise is new whichever control has the program's.
QList<QPointer<QObject>> untold;

void tellDescription(QAccessibleInterface *iface)
{
    auto *widget = qobject_cast<QWidget *>(iface->object());
    if (!widget || !untold.contains(widget) || !widget->isVisible())
        return;
    untold.removeAll(widget);
    announce(iface->text(QAccessible::Description));
}

void present(QAccessibleInterface *iface)
{
    if (!iface || !iface->isValid() || !iface->window())
        return;
    const val element = shownElementOf(iface);
    if (!isElement(element))
        return;
    place(iface, element);
    describe(iface, element);
    tellDescription(iface);
}

// An interface and its descendants in the same window.
void presentAll(QAccessibleInterface *iface)
{
    if (!iface)
        return;
    present(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        presentAll(iface->child(i));
}

// Every window on screen. One that a modal window blocks is out of a screen
// reader's reach, as it is out of the mouse's: the main window's links stood
// in the tree beside a drill's controls, to be followed to no effect.
void presentWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        val container = containerOf(window->windowHandle());
        if (isElement(container))
            container.set("inert", QGuiApplicationPrivate::instance()->isWindowBlocked(window->windowHandle()));
        presentAll(QAccessible::queryAccessibleInterface(window));
    }
}

// Once Qt's web platform has made its elements, as its "Enable Screen
// Reader" button is pressed (its own listener comes first).
void screenReaderOn(val)
{
    presentWindows();
}

void update(QAccessibleEvent *event)
{
    if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->notifyAccessibilityUpdate(event);
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface || !iface->isValid())
        return;
    if (event->type() == QAccessible::DescriptionChanged && iface->object()) {
        untold.removeAll(nullptr);
        if (!untold.contains(iface->object()))
            untold.append(iface->object());
    }
    if (event->type() == QAccessible::Announcement && isElement(elementOf(iface)))
        announce(static_cast<QAccessibleAnnouncementEvent *>(event)->message());
    // Its element, which Qt's web platform may have made or changed just now.
    if (event->type() != QAccessible::ObjectDestroyed)
        present(iface);
}

// A window shown, hidden, moved, resized or activated has the elements of
// every window placed again, and reachable or not, once Qt has placed it.
class WindowWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        static constexpr QEvent::Type changes[] = {QEvent::Show, QEvent::Hide, QEvent::Move, QEvent::Resize,
                                                   QEvent::WindowActivate};
        if (std::ranges::find(changes, event->type()) == std::end(changes))
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->isWindow())
            return false;
        if (event->type() == QEvent::Show)
            listenForScreenReader(widget->windowHandle());
        if (!std::exchange(scheduled, true))
            QTimer::singleShot(0, this, [this] {
                scheduled = false;
                presentWindows();
            });
        return false;
    }

private:
    static void listenForScreenReader(QWindow *window)
    {
        const val container = containerOf(window);
        if (!isElement(container))
            return;
        val button = container.call<val>("querySelector", std::string("button.hidden-visually-read-by-screen-reader"));
        if (isElement(button) && !button["numbrioListens"].isTrue()) {
            button.set("numbrioListens", true);
            button.call<void>("addEventListener", val("click"), val::module_property("numbrioScreenReaderOn"));
        }
    }

    bool scheduled = false;
};

void PrepareWebAccessibility()
{
    QAccessible::installUpdateHandler(update);
    qApp->installEventFilter(new WindowWatch(qApp));
}

} // namespace

EMSCRIPTEN_BINDINGS(numbrio_web_accessibility)
{
    emscripten::function("numbrioScreenReaderOn", &screenReaderOn);
}

Q_COREAPP_STARTUP_FUNCTION(PrepareWebAccessibility)
