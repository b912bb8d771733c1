#include "Polish.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace {

class AfterPolish : public QObject
{
public:
    AfterPolish(QWidget *widget, std::function<void()> work)
        : QObject(widget)
        , work(std::move(work))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish)
            return false;
        // The widget's own polish first (its style, its font), then the work.
        watched->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        work();
        deleteLater();
        return true;
    }

private:
    std::function<void()> work;
};

} // namespace

namespace {
constexpr char PolishPutOff[] = "numbrioPolishPutOff";
}

void putOffPolishUntilShown(QWidget *window)
{
    window->setProperty(PolishPutOff, true);
}

bool isPolishPutOff(const QObject *receiver, const QEvent *event)
{
    if (event->type() != QEvent::PolishRequest || !receiver->isWidgetType())
        return false;
    const QWidget *window = static_cast<const QWidget *>(receiver)->window();
    return !window->isVisible() && window->property(PolishPutOff).toBool();
}

void whenPolished(QWidget *widget, std::function<void()> work)
{
    new AfterPolish(widget, std::move(work));
}
