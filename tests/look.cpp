// Writes what the program shows as PNG files into a folder, for bench/look to
// compare between two versions pixel for pixel: each of the eight windows
// shown, the two menus open, the message box with each of its two texts, and
// the program icon at each of its sizes.
//   numbrio_look FOLDER
#include "WindowSet.h"

#include "Main.h"
#include "Pictures.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace {

QDir folder;
int failures = 0;

void Save(const QImage &image, const QString &name)
{
    if (!image.convertToFormat(QImage::Format_ARGB32).save(folder.filePath(name + QStringLiteral(".png")))) {
        qWarning("look: cannot write %s", qPrintable(name));
        ++failures;
    }
}

void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

// The message box is modal: it is grabbed from inside its own event loop.
void SaveMessageBox(const QString &text, const QString &name)
{
    QTimer::singleShot(200, [name] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box) {
            qWarning("look: no message box");
            ++failures;
            return;
        }
        Settle();
        Save(box->grab().toImage(), name);
        box->close();
    });
    ShowMessage(text);
}

} // namespace

int main(int argc, char *argv[])
{
    FormApplication application(argc, argv);
    createWindowSet();
    if (argc < 2)
        qFatal("usage: numbrio_look FOLDER");
    folder = QDir(QString::fromLocal8Bit(argv[argc - 1]));
    folder.mkpath(QStringLiteral("."));

    for (int size : {16, 32, 48})
        Save(programIcon().pixmap(QSize(size, size)).toImage(), QStringLiteral("icon-%1").arg(size));

    for (LongLivedForm *form : Forms()) {
        form->show();
        Settle();
        Save(form->grab().toImage(), form->objectName());
        Save(form->windowIcon().pixmap(QSize(16, 16)).toImage(), form->objectName() + QStringLiteral("-icon"));
        if (form != Form1)
            form->hide();
    }

    for (QMenu *menu : {Form1->File1, Form1->N1}) {
        menu->popup(Form1->mapToGlobal(QPoint(20, 40)));
        Settle();
        Save(menu->grab().toImage(), menu->objectName());
        menu->hide();
    }

    SaveMessageBox(QStringLiteral("Bravissimo!!!!!!!!!!"), QStringLiteral("message-right"));
    SaveMessageBox(QStringLiteral("Mi dispiace,riprova"), QStringLiteral("message-wrong"));
    return failures ? 1 : 0;
}
