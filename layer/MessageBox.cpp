#include "MessageBox.h"

#include "Desktop.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QScreen>

namespace {

// The message box stands in the middle of the screen of its owner, not over
// its owner, and stays off the taskbar.
class CenteredMessageBox : public QMessageBox
{
public:
    CenteredMessageBox(Icon icon, const QString &caption, const QString &text, QWidget *owner)
        : QMessageBox(icon, caption, text, Ok, owner)
    {
    }

    void setVisible(bool visible) override
    {
        if (visible && !isVisible())
            keepOffTaskbar(this);
        QMessageBox::setVisible(visible);
    }

protected:
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && defined(Q_OS_WASM)
    // On the web the message is announced once the box is active and its OK
    // button has the focus, as the page's screen reader is told of it.
    bool event(QEvent *event) override
    {
        // Each showing is announced once: a box kept for the next message
        // (on the web) announces that one too.
        if (event->type() == QEvent::Show)
            announced = false;
        if (event->type() == QEvent::WindowActivate && !announced) {
            announced = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QAccessibleAnnouncementEvent announcement(this, text());
                    QAccessible::updateAccessibility(&announcement);
                },
                Qt::QueuedConnection);
        }
        return QMessageBox::event(event);
    }
#endif

    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        QRect frame = frameGeometry();
        frame.moveCenter((parentWidget() ? parentWidget()->screen() : screen())->availableGeometry().center());
        move(frame.topLeft());
    }

private:
    bool announced = false;
};

// The box a new message is shown in, deleted once closed.
QMessageBox *newMessageBox(QMessageBox::Icon icon, const QString &caption, const QString &text, QWidget *owner)
{
#if defined(Q_OS_WASM) && QT_VERSION < QT_VERSION_CHECK(6, 10, 0)
    // Qt 6.8's web platform keeps the page elements it made for an accessible
    // object once the object is gone (qwasmaccessibility.cpp handles no
    // ObjectDestroyed), filed under the object's address: a box made for each
    // message left 11 DOM nodes in the page, and a later object at a
    // freed address took over another's element (the message read as a
    // button, the OK button as a text box). An owner's boxes are kept hidden
    // once closed, and shown again with the next message, announced anew.
    if (owner) {
        for (QMessageBox *kept : owner->findChildren<QMessageBox *>(Qt::FindDirectChildrenOnly)) {
            if (kept->isVisible())
                continue;
            kept->setWindowTitle(caption);
            kept->setText(text);
            kept->setIcon(icon); // laid out anew, without the last message's width
            return kept;
        }
        return new CenteredMessageBox(icon, caption, text, owner);
    }
#endif
    auto *box = new CenteredMessageBox(icon, caption, text, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

#ifdef Q_OS_LINUX
// A screen reader says a dialog's name before its role, and an alert's role
// before its name (Orca: "alert Applicazioni matematiche"): the box is a
// dialog, named by its message, the name that Orca 43 says first as the box
// becomes active, ahead of its labels and of the OK button. The caption, the
// same on every box, is on screen.
class AccessibleMessageBox : public QAccessibleWidget
{
public:
    explicit AccessibleMessageBox(QWidget *box)
        : QAccessibleWidget(box, QAccessible::Dialog)
    {
    }

    QString text(QAccessible::Text t) const override
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Orca 48 (beside Qt 6.8, on Debian 13) tells a new window as it takes
        // the key that brought it, after the program has shown it, and the
        // key's echo cancels that unheard in some rounds (1 in 20): the message
        // is the OK button's description, which it says with the focus, after
        // the echo; the box's name is left unsaid.
        if (t == QAccessible::Name)
            return QStringLiteral(" ");
#else
        if (t == QAccessible::Name)
            return static_cast<const QMessageBox *>(widget())->text();
#endif
        return QAccessibleWidget::text(t);
    }
};

// Asked once for each class of the object's ancestry, most derived first.
QAccessibleInterface *messageBoxInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("QMessageBox"))
        return new AccessibleMessageBox(static_cast<QWidget *>(object));
    return nullptr;
}
#endif

} // namespace

void installMessageBoxInterface()
{
#ifdef Q_OS_LINUX
    QAccessible::installFactory(messageBoxInterface);
#endif
}

void showMessageBox(QMessageBox::Icon icon, const QString &caption, const QString &text, QWidget *owner,
                    std::function<void()> then)
{
    QMessageBox *box = newMessageBox(icon, caption, text, owner);
    box->setTextFormat(Qt::PlainText);
#ifdef Q_OS_WIN
    // A Windows screen reader reads a dialog by its name and its description.
    box->setAccessibleDescription(text);
#endif
#if defined(Q_OS_LINUX) && QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    box->button(QMessageBox::Ok)->setAccessibleDescription(text);
#endif
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setIcon({});
    box->findChild<QDialogButtonBox *>()->setCenterButtons(true);
    // Wide enough for the whole caption, however short the message: in the
    // window manager's frame, or in the title bar Qt draws itself on Wayland;
    // in the box's own font, which it takes when polished.
    box->ensurePolished();
    auto *grid = static_cast<QGridLayout *>(box->layout());
    const int width = qMax(box->fontMetrics().horizontalAdvance(caption) + 120, titleBarWidth(caption));
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
    if (then)
        QObject::connect(box, &QDialog::finished, box, std::move(then), Qt::SingleShotConnection);
    box->setWindowModality(Qt::ApplicationModal);
    box->setVisible(true); // not show(), which on the web makes it fill the page
}
