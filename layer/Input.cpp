#include "Input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

bool takesInput(const QWidget *control)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == control->window();
}

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
