#include "ScreenReader.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPointer>

namespace {

class ActivationWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        for (auto it = listeners.begin(); it != listeners.end();) {
            if (!it->context) {
                it = listeners.erase(it);
                continue;
            }
            it->changed(active);
            ++it;
        }
    }

    struct Listener {
        QPointer<QObject> context;
        std::function<void(bool)> changed;
    };
    QList<Listener> listeners;
};

ActivationWatch &activationWatch()
{
    static ActivationWatch *watch = [] {
        auto *observer = new ActivationWatch;
        QAccessible::installActivationObserver(observer);
        return observer;
    }();
    return *watch;
}

} // namespace

bool screenReaderListens()
{
    return QAccessible::isActive();
}

void onScreenReaderChange(QObject *context, std::function<void(bool listens)> changed)
{
    activationWatch().listeners.append({context, std::move(changed)});
}

void announceFocusAnew(QLineEdit *box)
{
    // The box was emptied as the message box went, and a screen reader may
    // have taken that change for the focus, silently (Orca does when it has
    // lost its focus with the message box, or when the window's activation
    // reached it first): then the box taking the focus is no news and is not
    // spoken. Its accessible object is made anew here, after the change and
    // before the new description and the focus, so that these come from an
    // object the screen reader has heard nothing else from, whichever order
    // the events reach it in. Only where Qt speaks AT-SPI: a UI Automation
    // client hears every focus event.
#ifdef Q_OS_LINUX
    if (QAccessible::isActive())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(box)));
#else
    Q_UNUSED(box)
#endif
}
