// The page's focus where the program's is, so that typing and the on-screen
// keyboard reach the control that has the focus, as on the desktop:
// - a window shown for the first time keeps the control it had focused;
// - before Qt 6.10, the browser's focus follows the program's: Qt's hidden
//   text input, asking for the on-screen keyboard the control's input hints
//   name, for a control that takes text, and the focused window's canvas,
//   which brings up no keyboard, for any other. Qt 6.10's web platform does
//   this itself (QWasmInputContext::updateInputElement, with an input of each
//   window's; read in 6.11.2's source), except for Enter's label.
#include "Focus.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <emscripten/val.h>

namespace {

using emscripten::val;

// Qt 6.8.2 to 6.11.2 on the web (QWasmWindowTreeNode::onSubtreeChanged) activate a
// window as soon as its platform window is made, while the widget is still
// hidden; QApplication then finds the window's focused control hidden and
// gives the focus to the next one in the tab chain, so a drill opened for the
// first time had "Calcola" focused, not its answer box. The control focused
// when the activation came takes the focus back once the window is shown.
class EarlyActivation : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (!window || !window->isWindow())
            return false;
        if (event->type() == QEvent::WindowActivate && !window->isVisible() && window->focusWidget())
            focused.insert(window, window->focusWidget());
        else if (event->type() == QEvent::Show)
            if (const QPointer<QWidget> control = focused.take(window); control && control->isVisible())
                control->setFocus(Qt::ActiveWindowFocusReason);
        return false;
    }

private:
    QHash<QWidget *, QPointer<QWidget>> focused;
};

#if QT_VERSION < QT_VERSION_CHECK(6, 10, 0)
// The on-screen keyboard an input's inputmode asks for, from Qt's hints, as
// Qt 6.10's web platform maps them.
std::string inputMode(Qt::InputMethodHints hints)
{
    if (hints & Qt::ImhDigitsOnly)
        return "numeric";
    if (hints & Qt::ImhFormattedNumbersOnly)
        return "decimal";
    if (hints & Qt::ImhDialableCharactersOnly)
        return "tel";
    return "text";
}

// How the on-screen keyboard labels Enter (enterkeyhint): in a one-line box,
// unless it asks otherwise, Enter ends the entry.
std::string enterKeyHint(int type, const QObject *control)
{
    switch (type) {
    case Qt::EnterKeyDefault: return qobject_cast<const QLineEdit *>(control) ? "done" : "enter";
    case Qt::EnterKeyDone: return "done";
    case Qt::EnterKeyGo: return "go";
    case Qt::EnterKeySend: return "send";
    case Qt::EnterKeySearch: return "search";
    case Qt::EnterKeyNext: return "next";
    case Qt::EnterKeyPrevious: return "previous";
    default: return "enter";
    }
}

// Qt 6.8's web platform has one hidden text input, in the page's body.
val textInput()
{
    const val inputs = val::global("document").call<val>("querySelectorAll", std::string("body > input[type=text]"));
    for (int i = 0; i < inputs["length"].as<int>(); ++i)
        if (inputs[i].call<bool>("hasOwnProperty", std::string("data-qinputcontext")))
            return inputs[i];
    return val::null();
}

// The canvas a window is drawn on, in the shadow root of Qt's screen.
val canvasOf(const QWindow *window)
{
    const val screen = val::global("document").call<val>("querySelector", std::string("#qt-shadow-container"));
    if (screen.isNull() || screen["shadowRoot"].isNull())
        return val::null();
    return screen["shadowRoot"].call<val>(
        "querySelector", "#qt-window-" + std::to_string(window->winId()) + " canvas.qt-window-content");
}

// The element with the page's focus, inside the shadow root that holds it.
val focusedElement()
{
    val element = val::global("document")["activeElement"];
    while (!element.isNull() && !element["shadowRoot"].isNull() && !element["shadowRoot"]["activeElement"].isNull())
        element = element["shadowRoot"]["activeElement"];
    return element;
}

// What a control asks of the page: whether it takes text, and its hints.
struct Wanted {
    bool text = false;
    Qt::InputMethodHints hints;
    int enterKey = Qt::EnterKeyDefault;
};

Wanted wantedBy(QObject *control)
{
    if (!control)
        return {};
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints | Qt::ImEnterKeyType);
    QCoreApplication::sendEvent(control, &query);
    return {query.value(Qt::ImEnabled).toBool(), Qt::InputMethodHints(query.value(Qt::ImHints).toInt()),
            query.value(Qt::ImEnterKeyType).toInt()};
}

// Qt 6.8 asks for no particular on-screen keyboard. Set as the control takes
// the focus, before the keyboard shows; a control that takes no text leaves
// the input as it is, as the canvas then has the focus.
void askForKeyboard(QObject *control)
{
    const Wanted wanted = wantedBy(control);
    val input = textInput();
    if (!wanted.text || input.isNull())
        return;
    input.set("inputMode", inputMode(wanted.hints));
    input.set("enterKeyHint", enterKeyHint(wanted.enterKey, control));
}

// Qt 6.8 focuses the hidden input whenever the focused control changes, even
// for a button or a read-only box (bringing up the on-screen keyboard there),
// and focuses a window's canvas as it is shown, after the input took the
// focus for its answer box. Run once Qt has done so.
void followFocus()
{
    QWindow *window = QGuiApplication::focusWindow();
    if (!window)
        return;
    val target = wantedBy(QGuiApplication::focusObject()).text ? textInput() : canvasOf(window);
    if (!target.isNull() && !focusedElement().strictlyEquals(target)) {
        val options = val::object();
        options.set("preventScroll", true); // Qt's input is at the page's top left
        target.call<void>("focus", options);
    }
}

#endif

} // namespace

void followFocusOnThePage()
{
    qApp->installEventFilter(new EarlyActivation(qApp));
#if QT_VERSION < QT_VERSION_CHECK(6, 10, 0)
    const auto later = [] { QTimer::singleShot(0, qApp, followFocus); };
    QObject::connect(qApp, &QGuiApplication::focusObjectChanged, qApp, [later](QObject *control) {
        askForKeyboard(control);
        // After Qt's web platform has moved the page's focus for the change.
        later();
    });
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, later);
#endif
}
