#include "MessageBox.h"

#include "Desktop.h"

#include <QAbstractButton>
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
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        QRect frame = frameGeometry();
        frame.moveCenter((parentWidget() ? parentWidget()->screen() : screen())->availableGeometry().center());
        move(frame.topLeft());
    }
};

} // namespace

void showMessageBox(QMessageBox::Icon icon, const QString &caption, const QString &text, QWidget *owner,
                    std::function<void()> then)
{
    auto *box = new CenteredMessageBox(icon, caption, text, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    // A screen reader reads an alert by its description, or by its labels
    // (Orca 48 only by labels of three words or more, and a verdict is one
    // or two). Given before the box is shown, the description is no change
    // to be heard on its own (Orca 43 speaks a change of its focus's).
    box->setAccessibleDescription(text);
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
        QObject::connect(box, &QDialog::finished, box, std::move(then));
    box->setWindowModality(Qt::ApplicationModal);
    box->setVisible(true); // not show(), which on the web makes it fill the page
}
