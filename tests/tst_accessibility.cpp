// What a screen reader finds in the windows: the roles and names of the
// windows, links, faces and text boxes; the exercise and the message box's
// message told first, and the exercise told anew when it changes; links
// pressed through their action; and actions on a window behind a modal one,
// which do nothing.
#include "WindowSet.h"

#include "Add.h"
#include "Divis.h"
#include "Infosw.h"
#include "Main.h"
#include "MessageBox.h"
#include "Molt.h"
#include "Sott.h"
#include "Unit2.h"
#include "Unit5.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMessageBox>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <functional>

using namespace numbrio;

namespace {

QAccessibleInterface *Accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Closes, and names, any window that comes up modally above the one that
// should stay on top, so that a fault shows as a failure, not as a hang.
struct StackWatch {
    QWidget *top;
    QStringList stacked;
    QTimer timer;

    explicit StackWatch(QWidget *top)
        : top(top)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal != this->top) {
                stacked.append(modal->windowTitle());
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->done(0);
            }
        });
        timer.start();
    }
};

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rolesAndNames_data();
    void rolesAndNames();
    void dialogsAreModalWhileShown();
    void exerciseIsToldFirst_data();
    void exerciseIsToldFirst();
    void messageIsTheBoxsName();
    void nextExerciseIsAnnouncedOnce_data();
    void nextExerciseIsAnnouncedOnce();
    void newExerciseComesFromANewObject_data();
    void newExerciseComesFromANewObject();
    void renewalsLeaveNothingBehind();
    void linkActionClicksAfterReturning();
    void actionsBehindAModalWindowDoNothing();
    void calcolaPressedUnderTheMessageBoxJudgesNothing();
};

void TestAccessibility::rolesAndNames_data()
{
    QTest::addColumn<QObject *>("object");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("main window") << static_cast<QObject *>(Form1) << int(QAccessible::Window) << "Numbrio";
    QTest::newRow("addition") << static_cast<QObject *>(Form2) << int(QAccessible::Dialog) << "Numbrio - Addizioni";
    QTest::newRow("division") << static_cast<QObject *>(Form7) << int(QAccessible::Dialog) << "Numbrio - Divisioni";
    QTest::newRow("help") << static_cast<QObject *>(Form8) << int(QAccessible::Dialog) << "Guida";
    QTest::newRow("author") << static_cast<QObject *>(FrmAut) << int(QAccessible::Dialog) << "Info autore";
    QTest::newRow("link Addizioni") << static_cast<QObject *>(Form1->Label1) << int(QAccessible::Link) << "Addizioni";
    QTest::newRow("link Esci") << static_cast<QObject *>(Form1->Label4) << int(QAccessible::Link) << "Esci";
    QTest::newRow("mail link") << static_cast<QObject *>(FrmAut->Label3) << int(QAccessible::Link)
                               << "Send me an e-mail";
    QTest::newRow("smiling face") << static_cast<QObject *>(Form3->Image1) << int(QAccessible::Graphic)
                                  << "faccina sorridente";
    QTest::newRow("sad face") << static_cast<QObject *>(Form7->Image2) << int(QAccessible::Graphic) << "faccina triste";
    QTest::newRow("help text") << static_cast<QObject *>(Form8->Memo1) << int(QAccessible::EditableText) << "Guida";
    QTest::newRow("information text") << static_cast<QObject *>(FrmInfoSw->Memo1) << int(QAccessible::EditableText)
                                      << "Numbrio info";
    QTest::newRow("first operand") << static_cast<QObject *>(Form4->Edit1) << int(QAccessible::EditableText)
                                   << "primo numero";
}

void TestAccessibility::rolesAndNames()
{
    QFETCH(QObject *, object);
    QFETCH(int, role);
    QFETCH(QString, name);
    QAccessibleInterface *accessible = Accessible(object);
    QVERIFY(accessible);
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    if (role == QAccessible::Link) {
        QVERIFY(accessible->actionInterface());
        QCOMPARE(accessible->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        // Links stay off the Tab chain.
        QVERIFY(!accessible->state().focusable);
    }
}

void TestAccessibility::dialogsAreModalWhileShown()
{
    QVERIFY(!Accessible(Form4)->state().modal);
    WhileModal(Form4, [] {
        QVERIFY(Accessible(Form4)->state().modal);
        QVERIFY(!Accessible(Form1)->state().modal);
    });
    QVERIFY(!Accessible(Form4)->state().modal);
}

// Orca 43 (Qt 6.4's AT-SPI world) hears a new exercise from the drill's
// name as the drill becomes active, and from the answer box only when the
// exercise changes in the active drill; Orca 48 (Qt 6.8's) and a UI
// Automation client from the answer box's description.
#if defined(Q_OS_LINUX) && QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
constexpr bool ToldByTheWindow = true;
#else
constexpr bool ToldByTheWindow = false;
#endif

void TestAccessibility::exerciseIsToldFirst_data()
{
    QTest::addColumn<DrillForm *>("drill");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("spoken");

    QTest::newRow("addition") << static_cast<DrillForm *>(Form2) << 86 << 67 << QStringLiteral("86 più 67 uguale");
    QTest::newRow("subtraction") << static_cast<DrillForm *>(Form3) << 40 << 0 << QStringLiteral("40 meno 0 uguale");
    QTest::newRow("multiplication") << static_cast<DrillForm *>(Form4) << 7 << 9 << QStringLiteral("7 per 9 uguale");
    QTest::newRow("division") << static_cast<DrillForm *>(Form7) << 90 << 3 << QStringLiteral("90 diviso 3 uguale");
}

void TestAccessibility::exerciseIsToldFirst()
{
    QFETCH(DrillForm *, drill);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, spoken);
    const QString caption = drill->windowTitle();
    drill->showExercise({drill->operazione(), first, second});
    QCOMPARE(drill->spokenExercise(), spoken);
    // The drill is not active: the exercise comes with its activation.
    QVERIFY(!drill->isActiveWindow());
    const QString name = Accessible(drill)->text(QAccessible::Name);
    const QString description = Accessible(drill->Edit3)->text(QAccessible::Description);
    if (ToldByTheWindow)
        QCOMPARE((QStringList{name, description}), (QStringList{spoken, QString()}));
    else
        QCOMPARE(description, spoken);
#if defined(Q_OS_LINUX)
    // Never the caption, which a screen reader would say before it.
    QVERIFY2(!name.contains(caption), qPrintable(name));
#endif
    QCOMPARE(drill->windowTitle(), caption);
    QCOMPARE(Accessible(drill->Edit3)->text(QAccessible::Name), QStringLiteral("risultato"));
    QCOMPARE(Accessible(drill->Edit1)->text(QAccessible::Name), QStringLiteral("primo numero"));
}

// Where Qt speaks AT-SPI the message box is a dialog, named by its message,
// which Orca 43 says before the role, or (Qt 6.8, Orca 48) with its message
// on the OK button; its caption stays on screen.
void TestAccessibility::messageIsTheBoxsName()
{
#ifndef Q_OS_LINUX
    QSKIP("A UI Automation client reads the box's description with its name.");
#endif
    bool finished = false;
    showMessageBox(QMessageBox::Information, QStringLiteral("Applicazioni matematiche"),
                   QStringLiteral("Mi dispiace,riprova"), Form1, [&] { finished = true; });
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box);
    QAccessibleInterface *accessible = Accessible(box);
    QCOMPARE(accessible->role(), QAccessible::Dialog);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Orca 48 hears the message with the OK button's focus.
    QCOMPARE(accessible->text(QAccessible::Name).trimmed(), QString());
    QCOMPARE(Accessible(box->button(QMessageBox::Ok))->text(QAccessible::Description),
             QStringLiteral("Mi dispiace,riprova"));
#else
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Mi dispiace,riprova"));
#endif
    QCOMPARE(box->windowTitle(), QStringLiteral("Applicazioni matematiche"));
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(finished);
}

// An assistive technology listens, as far as Qt's platform knows, while this
// lives (as Qt's own accessibility tests switch it on).
struct ScreenReaderListening {
    ScreenReaderListening() { QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true); }
    ~ScreenReaderListening() { QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false); }
};

// What the program tells screen readers, as Qt hands it on: each event's
// kind, its object, and which accessible object stood for it then.
struct SentEvents {
    struct Sent {
        QAccessible::Event type;
        QObject *object;
        QAccessible::Id id;
        QString description;
    };
    inline static QList<Sent> sent;

    SentEvents()
    {
        sent.clear();
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            QAccessibleInterface *accessible = event->accessibleInterface();
            sent.append({event->type(), event->object(), accessible ? QAccessible::uniqueId(accessible) : 0,
                         accessible ? accessible->text(QAccessible::Description) : QString()});
        });
    }
    ~SentEvents() { QAccessible::installUpdateHandler(nullptr); }

    QList<Sent> of(QObject *object) const
    {
        QList<Sent> found;
        for (const Sent &event : std::as_const(sent)) {
            if (event.object == object)
                found.append(event);
        }
        return found;
    }
};

// After an answer, right or wrong, the answer box is described anew and then
// takes the focus, telling it once. Where Qt speaks AT-SPI the focus comes
// from an accessible object made after the box's text changed: a screen
// reader that took those changes for its focus (Orca does, in one order of
// events) hears the focus as news all the same.
void TestAccessibility::nextExerciseIsAnnouncedOnce_data()
{
    QTest::addColumn<bool>("right");
    QTest::newRow("right answer") << true;
    QTest::newRow("wrong answer") << false;
}

void TestAccessibility::nextExerciseIsAnnouncedOnce()
{
    QFETCH(bool, right);
    MessageRecorder messages;
    ScreenReaderListening listening;
    WhileModal(Form2, [&] {
        QVERIFY(Activate(Form2));
        const QString expected = QString::fromStdString(Risultato_Atteso(Form2->exercise()));
        Form2->Edit3->setText(right ? expected : expected + QLatin1Char('9'));
        SentEvents events;
        QTest::keyClick(Form2->Edit3, Qt::Key_Return);
        QTest::qWait(400); // longer than any telling that would come later
        QCOMPARE(messages.texts.size(), 1);

        const QString next = QStringLiteral("%1 più %2 uguale").arg(Form2->Edit1->text(), Form2->Edit2->text());
        const QList<SentEvents::Sent> box = events.of(Form2->Edit3);
        qsizetype described = -1, emptied = -1, focus = -1, focusCount = 0;
        for (qsizetype i = 0; i < box.size(); ++i) {
            if (box[i].type == QAccessible::DescriptionChanged && box[i].description == next)
                described = i;
            else if (box[i].type == QAccessible::TextRemoved)
                emptied = i;
            else if (box[i].type == QAccessible::Focus && ++focusCount)
                focus = i;
        }
        QVERIFY2(described >= 0, "the new exercise was not described");
        QVERIFY2(emptied >= 0, "the answer was not cleared");
        QCOMPARE(focusCount, 1);
        QVERIFY(focus > described && focus > emptied);
        QCOMPARE(box[focus].description, next);
#ifdef Q_OS_LINUX
        QVERIFY2(box[focus].id != box[emptied].id, "the focus came from the object that reported the text change");
#endif
    });
}

// Where Qt speaks AT-SPI, a new exercise is described by an accessible
// object made for it: a screen reader that keeps what an object said a while
// (Orca 48 keeps a description 2 s) cannot read the last exercise for it.
void TestAccessibility::newExerciseComesFromANewObject_data()
{
    QTest::addColumn<DrillForm *>("drill");
    QTest::addColumn<std::function<void()>>("change");
    QTest::newRow("drill opened again") << static_cast<DrillForm *>(Form2)
                                        << std::function<void()>([] { Form2->start(); });
    QTest::newRow("another base") << static_cast<DrillForm *>(Form7) << std::function<void()>([] {
        WhileModal(Form7, [] {
            QVERIFY(Activate(Form7));
            Form7->RadioButton3->click();
        });
    });
}

void TestAccessibility::newExerciseComesFromANewObject()
{
#ifndef Q_OS_LINUX
    QSKIP("A UI Automation client asks for the description with each event.");
#endif
    QFETCH(DrillForm *, drill);
    QFETCH(std::function<void()>, change);
    if (ToldByTheWindow && QByteArray(QTest::currentDataTag()) == "drill opened again")
        QSKIP("Orca 43 hears an opening's exercise from the drill's name, asked as the drill becomes active.");
    ScreenReaderListening listening;
    const QAccessible::Id before = QAccessible::uniqueId(Accessible(drill->Edit3));
    SentEvents events;
    change();
    const QList<SentEvents::Sent> box = events.of(drill->Edit3);
    const auto described = std::find_if(box.cbegin(), box.cend(), [&](const SentEvents::Sent &event) {
        return event.type == QAccessible::DescriptionChanged && event.description == drill->spokenExercise();
    });
    QVERIFY2(described != box.cend(), "the new exercise was not described");
    QVERIFY2(described->id != before, "the exercise came from the object that told the last one");
}

// The answer box's accessible object is renewed with every exercise, over
// lessons of thousands: each renewal leaves the box as many listeners for
// its end as the first did, not one more.
void TestAccessibility::renewalsLeaveNothingBehind()
{
    struct Receivers : QObject {
        static int of(const QObject *object) { return (object->*&Receivers::receivers)(SIGNAL(destroyed(QObject *))); }
    };
    ScreenReaderListening listening;
    for (DrillForm *drill : std::initializer_list<DrillForm *>{Form2, Form7}) {
        drill->start();
        Accessible(drill->Edit3)->text(QAccessible::Description); // a screen reader asks
        const int first = Receivers::of(drill->Edit3);
        for (int i = 0; i < 50; ++i) {
            drill->showExercise(drill->exercise());
            Accessible(drill->Edit3)->text(QAccessible::Description);
        }
        QCOMPARE(Receivers::of(drill->Edit3), first);
    }
}

// The press action returns at once; the drill opens from the event loop.
void TestAccessibility::linkActionClicksAfterReturning()
{
    Form1->show();
    QVERIFY(Activate(Form1));
    bool openedInsideAction = true;
    WhileModal(
        Form3,
        [&] {
            Accessible(Form1->Label2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            openedInsideAction = Form3->isVisible();
        },
        [] { QCOMPARE(QApplication::activeModalWidget(), Form3); });
    QVERIFY(!openedInsideAction);
    QVERIFY(!Form3->isVisible());
}

// While a drill is open, the main window's links and its "?" items do nothing,
// whichever way they are pressed.
void TestAccessibility::actionsBehindAModalWindowDoNothing()
{
    WhileOpen(Form2, [] {
        StackWatch watch(Form2);
        Accessible(Form1->Label3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        Form1->Guida1->trigger();
        Form1->InfoAutore1->trigger();
        QTest::qWait(100);
        QCOMPARE(watch.stacked, QStringList());
        QVERIFY(Form2->isShownModally());
    });
}

// With the message box up, "&Calcola" pressed through its action stacks no
// second box and judges nothing more; nor does a base change under the box.
void TestAccessibility::calcolaPressedUnderTheMessageBoxJudgesNothing()
{
    WhileOpen(Form7, [] {
        Form7->Edit3->setText(QStringLiteral("50"));
        Form7->Button1->click();
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        StackWatch watch(box);
        const QString dividendUnderTheBox = Form7->Edit1->text();
        Accessible(Form7->Button1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        Accessible(Form7->RadioButton4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(300); // a button's press action clicks it after a short animation
        QCOMPARE(watch.stacked, QStringList());
        QVERIFY(Form7->RadioButton1->isChecked());
        QVERIFY(!Form7->RadioButton4->isChecked());
        QCOMPARE(Form7->Edit1->text(), dividendUnderTheBox);
        box->accept();
        QCOMPARE(Form7->Edit2->text(), QStringLiteral("2"));
        QVERIFY(Form7->Edit3->text().isEmpty());
        QTest::qWait(300);
        QVERIFY(!qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
    });
}

NUMBRIO_WINDOW_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
