// Writes what the program shows as PNG files into a folder, for bench/look to
// compare between two versions pixel for pixel: each of the eight windows
// shown, the two menus open, the message box with each of its two texts, and
// the program icon at each of its sizes.
//
//   LD_PRELOAD=libnumbrio_look.so NUMBRIO_LOOK=FOLDER Numbrio
//
// A library loaded into the program file itself, of this version or of any
// other, that reaches the windows through Qt alone (and the names the program
// gives its windows, menus and controls): the same writer serves every
// version, whatever its own classes are called. Once the main window is
// shown, it shows each window in turn and opens each menu; then it opens the
// addition drill with a click on its link and has a wrong and a right answer
// judged with Enter, for the message box's two texts. The program then ends
// as usual; on a failure, with status 1.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

class Look : public QObject
{
public:
    explicit Look(const QString &folder)
        : folder(folder)
    {
    }

    void Start();

private:
    void Save(const QImage &image, const QString &name);
    void Fail(const QString &what);
    // Runs then once condition holds, checked every 20 ms; fails after 20 s.
    void When(std::function<bool()> condition, const char *what, std::function<void()> then);
    void Showing(); // the windows, the icons and the menus
    void Answer(const QString &text, const QString &message, const QString &name, std::function<void()> then);
    void Finish();

    QDir folder;
    int failures = 0;
    QWidget *main = nullptr;
    QWidget *drill = nullptr;
};

// Events delivered, and 100 ms for the window manager and the painting.
void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QEventLoop wait;
        QTimer::singleShot(20, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

bool Exposed(const QWidget *window)
{
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

void PostKey(QObject *receiver, int key, const QString &text)
{
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void PostClick(QWidget *widget)
{
    const QPointF inside = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(inside);
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(widget,
                                    new QMouseEvent(type, inside, global, Qt::LeftButton,
                                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                    Qt::NoModifier));
}

void Look::Save(const QImage &image, const QString &name)
{
    if (!image.convertToFormat(QImage::Format_ARGB32).save(folder.filePath(name + QStringLiteral(".png"))))
        Fail(QStringLiteral("cannot write ") + name);
}

void Look::Fail(const QString &what)
{
    std::fprintf(stderr, "look: %s\n", qPrintable(what));
    ++failures;
}

void Look::When(std::function<bool()> condition, const char *what, std::function<void()> then)
{
    auto *poll = new QTimer(this);
    poll->setInterval(20);
    auto waited = std::make_shared<int>(0);
    connect(poll, &QTimer::timeout, this, [=, this] {
        if (condition()) {
            poll->stop();
            poll->deleteLater();
            // From the event loop, not from inside the poll's own slot.
            QTimer::singleShot(0, this, then);
        } else if (++*waited > 1000) {
            poll->stop();
            poll->deleteLater();
            Fail(QStringLiteral("not so within 20 s: ") + QLatin1String(what));
            for (const QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible())
                    std::fprintf(stderr, "look: shown: %s '%s'%s\n", window->metaObject()->className(),
                                 qPrintable(window->windowTitle()), Exposed(window) ? "" : ", not exposed");
            Finish();
        }
    });
    poll->start();
}

void Look::Start()
{
    folder.mkpath(QStringLiteral("."));
    When(
        [this] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (!window->parentWidget() && window->windowTitle() == QLatin1String("Numbrio") && Exposed(window))
                    main = window;
            return main != nullptr;
        },
        "the main window is shown", [this] { Showing(); });
}

void Look::Showing()
{
    for (int size : {16, 32, 48})
        Save(QApplication::windowIcon().pixmap(QSize(size, size)).toImage(), QStringLiteral("icon-%1").arg(size));

    // The main window, then its dialogs in the order they were built.
    QList<QWidget *> windows{main};
    for (QWidget *child : main->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isWindow())
            windows.append(child);
    for (QWidget *window : windows) {
        window->show();
        Settle();
        Save(window->grab().toImage(), window->objectName());
        Save(window->windowIcon().pixmap(QSize(16, 16)).toImage(), window->objectName() + QStringLiteral("-icon"));
        if (window != main)
            window->hide();
    }
    if (windows.size() != 8)
        Fail(QStringLiteral("%1 windows, not 8").arg(windows.size()));

    const auto *bar = main->findChild<QMenuBar *>();
    const QList<QMenu *> menus = bar ? bar->findChildren<QMenu *>(Qt::FindDirectChildrenOnly) : QList<QMenu *>();
    for (QMenu *menu : menus) {
        menu->popup(main->mapToGlobal(QPoint(20, 40)));
        Settle();
        Save(menu->grab().toImage(), menu->objectName());
        menu->hide();
    }
    if (menus.size() != 2)
        Fail(QStringLiteral("%1 menus, not 2").arg(menus.size()));

    // The addition drill, opened as a child does.
    auto *link = main->findChild<QWidget *>(QStringLiteral("Label1"));
    if (!link) {
        Fail(QStringLiteral("no link Label1"));
        return Finish();
    }
    PostClick(link);
    When(
        [this] {
            drill = QApplication::activeModalWidget();
            return Exposed(drill) && drill->findChild<QLineEdit *>(QStringLiteral("Edit3"));
        },
        "the addition drill is shown",
        [this] {
            Answer({}, QStringLiteral("Mi dispiace,riprova"), QStringLiteral("message-wrong"), [this] {
                const auto operand = [this](const char *name) {
                    return drill->findChild<QLineEdit *>(QLatin1String(name))->text().toInt();
                };
                const QString right = QString::number(operand("Edit1") + operand("Edit2"));
                Answer(right, QStringLiteral("Bravissimo!!!!!!!!!!"), QStringLiteral("message-right"), [this] {
                    drill->close();
                    When([] { return !QApplication::activeModalWidget(); }, "the drill is closed",
                         [this] { Finish(); });
                });
            });
        });
}

// The answer typed and judged with Enter; the message box saved, then
// dismissed with Enter; then, once the drill is back in front.
void Look::Answer(const QString &text, const QString &message, const QString &name, std::function<void()> then)
{
    auto *answer = drill->findChild<QLineEdit *>(QStringLiteral("Edit3"));
    answer->setText(text);
    PostKey(answer, Qt::Key_Return, QStringLiteral("\r"));
    When([] { return Exposed(qobject_cast<QMessageBox *>(QApplication::activeModalWidget())); },
         "the message box is shown",
         [=, this] {
             auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
             Settle();
             if (box->text() != message)
                 Fail(QStringLiteral("the message is '%1', not '%2'").arg(box->text(), message));
             Save(box->grab().toImage(), name);
             PostKey(box->defaultButton(), Qt::Key_Return, QStringLiteral("\r"));
             When([this] { return QApplication::activeModalWidget() == drill; }, "the message box is dismissed", then);
         });
}

void Look::Finish()
{
    if (failures) {
        std::fflush(stderr);
        std::_Exit(1);
    }
    QCoreApplication::exit(0);
}

// Qt calls this as the program's application object is made.
void StartLook()
{
    const QByteArray folder = qgetenv("NUMBRIO_LOOK");
    if (folder.isEmpty())
        return;
    auto *look = new Look(QString::fromLocal8Bit(folder));
    look->setParent(QCoreApplication::instance());
    look->Start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartLook)
