#include "Polish.h"

#include <QCoreApplication>
#include <QEvent>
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

void whenPolished(QWidget *widget, std::function<void()> work)
{
    new AfterPolish(widget, std::move(work));
}
