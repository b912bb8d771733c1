// The main window and the four drills, driven through the window system as
// a child would: the road of an answer, keys, tab order, focus across
// openings, the division bases, and the main window's layout and links.
#include "WindowSet.h"

#include "Add.h"
#include "Divis.h"
#include "Main.h"
#include "Molt.h"
#include "Sott.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

using namespace numbrio;

namespace {

DrillForm *Drill(const QString &name)
{
    for (DrillForm *drill : {static_cast<DrillForm *>(Form2), static_cast<DrillForm *>(Form3),
                             static_cast<DrillForm *>(Form4), static_cast<DrillForm *>(Form7)})
        if (drill->objectName() == name)
            return drill;
    return nullptr;
}

void Press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

void Click(QWidget *control, QPoint at = {5, 5})
{
    QTest::mouseClick(control->window()->windowHandle(), Qt::LeftButton, {}, control->mapTo(control->window(), at));
}

// The result worked out here in whole numbers, from the operands on display.
int Expected(const DrillForm *drill)
{
    const int a = drill->Edit1->text().toInt();
    const int b = drill->Edit2->text().toInt();
    switch (drill->operazione()) {
    case Operazione::Addizione: return a + b;
    case Operazione::Sottrazione: return a - b;
    case Operazione::Moltiplicazione: return a * b;
    case Operazione::Divisione: return a / b;
    }
    return -1;
}

// Whether the operands on display are an exercise the drill can show.
bool Plausible(const DrillForm *drill, int tabellina = 2)
{
    bool ok1 = false, ok2 = false;
    const int a = drill->Edit1->text().toInt(&ok1);
    const int b = drill->Edit2->text().toInt(&ok2);
    if (!ok1 || !ok2 || QString::number(a) != drill->Edit1->text() || QString::number(b) != drill->Edit2->text())
        return false;
    switch (drill->operazione()) {
    case Operazione::Addizione: return a >= 0 && a <= 99 && b >= 0 && b <= 99;
    case Operazione::Sottrazione: return b >= 0 && a >= b && a <= 99;
    case Operazione::Moltiplicazione: return a >= 0 && a <= 9 && b >= 0 && b <= 9;
    case Operazione::Divisione: {
        const auto base = std::ranges::find(Tabella_Basi, tabellina, &Base::tabellina);
        return b == tabellina && a % b == 0 && a >= b && a <= base->valoremax;
    }
    }
    return false;
}

QStringList TabCycle(QWidget *window, bool forward, int steps)
{
    QStringList names;
    for (int i = 0; i < steps; ++i) {
        Press(window, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        names.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    return names;
}

using Action = std::function<void(DrillForm *)>;

} // namespace

Q_DECLARE_METATYPE(Action)

class TestDrills : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drillLayout_data();
    void drillLayout();
    void answerRoad_data();
    void answerRoad();
    void enterIsJudgedOnceAndSwallowed();
    void keysThatDoNothing_data();
    void keysThatDoNothing();
    void tabOrder_data();
    void tabOrder();
    void focusAcrossOpenings();
    void answerKeptNoFaceAtOpening();
    void divisionOpensAtBaseTwo();
    void divisionBases_data();
    void divisionBases();
    void clickOnSelectedBaseChangesNothing();
    void basePressedAndLetGo_data();
    void basePressedAndLetGo();
    void baseChosenByArrowKey_data();
    void baseChosenByArrowKey();
    void answerBoxTakesAMegabyte();
    void mainWindowLayout_data();
    void mainWindowLayout();
    void linkClicksOnReleaseOverTheLabel();
    void f10TakesTheKeyboardToTheMenuBar();
};

void TestDrills::drillLayout_data()
{
    QTest::addColumn<QRect>("groupBox");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QRect>("signBounds");
    QTest::addColumn<int>("signHeight");
    QTest::addColumn<int>("closeTop");
    QTest::newRow("Form2") << QRect(-7, -4, 538, 314) << "+" << QRect(112, 135, 23, 39) << 32 << 264;
    QTest::newRow("Form3") << QRect(1, -5, 538, 323) << "-" << QRect(112, 120, 17, 58) << 48 << 272;
    QTest::newRow("Form4") << QRect(1, -5, 538, 323) << "X" << QRect(112, 135, 19, 39) << 32 << 264;
    QTest::newRow("Form7") << QRect(0, -6, 546, 323) << ":" << QRect(112, 120, 17, 58) << 48 << 272;
}

void TestDrills::drillLayout()
{
    QFETCH(QRect, groupBox);
    QFETCH(QString, sign);
    QFETCH(QRect, signBounds);
    QFETCH(int, signHeight);
    QFETCH(int, closeTop);
    DrillForm *drill = Drill(QString::fromLatin1(QTest::currentDataTag()));
    drill->ensurePolished(); // a window never shown lays itself out when asked
    QCOMPARE(drill->GroupBox1->geometry(), groupBox);
    QCOMPARE(drill->GroupBox1->palette().color(QPalette::Window), QColor(0, 128, 0));
    QCOMPARE(drill->Label1->text(), sign);
    // The labels size themselves to their text, as Tahoma measures it.
    QCOMPARE(drill->Label1->pos(), signBounds.topLeft());
    QVERIFY2(qAbs(drill->Label1->width() - signBounds.width()) <= 2
                 && qAbs(drill->Label1->height() - signBounds.height()) <= 2,
             qPrintable(QStringLiteral("%1 x %2").arg(drill->Label1->width()).arg(drill->Label1->height())));
    QCOMPARE(drill->Label1->font().pixelSize(), signHeight);
    QCOMPARE(drill->Label2->text(), QStringLiteral("="));
    QCOMPARE(drill->Label2->pos(), QPoint(278, 135));
    QVERIFY(qAbs(drill->Label2->width() - 23) <= 2 && qAbs(drill->Label2->height() - 39) <= 2);
    QCOMPARE(drill->Edit1->geometry(), QRect(27, 132, 65, 47));
    QCOMPARE(drill->Edit2->geometry(), QRect(183, 132, 65, 47));
    QCOMPARE(drill->Edit3->geometry(), QRect(330, 132, 121, 47));
    QVERIFY(drill->Edit1->isReadOnly() && drill->Edit2->isReadOnly() && !drill->Edit3->isReadOnly());
    QVERIFY(!drill->Edit1->hasFrame() && drill->Edit3->hasFrame());
    QCOMPARE(drill->Edit1->palette().color(QPalette::Base), QColor(0, 128, 0));
    QCOMPARE(drill->Edit3->font().pixelSize(), 32);
    QCOMPARE(drill->Button1->text(), QStringLiteral("&Calcola"));
    QCOMPARE(drill->Button1->geometry(), QRect(330, 216, 75, 25));
    QCOMPARE(drill->Button2->text(), QStringLiteral("Chiu&di"));
    QCOMPARE(drill->Button2->geometry(), QRect(330, closeTop, 75, 25));
    QVERIFY(!drill->Button1->isDefault() && !drill->Button1->autoDefault());
    QVERIFY(!drill->Button2->isDefault() && !drill->Button2->autoDefault());
    QCOMPARE(drill->Image1->geometry(), QRect(330, 20, 101, 101));
    QCOMPARE(drill->Image2->geometry(), QRect(330, 20, 98, 98));
    QVERIFY(!drill->Edit3->accessibleName().isEmpty() && !drill->Edit1->accessibleName().isEmpty()
            && !drill->Label1->accessibleName().isEmpty());
}

void TestDrills::answerRoad_data()
{
    QTest::addColumn<QString>("drill");
    QTest::addColumn<int>("offset"); // added to the right result; -1 types nothing
    QTest::addColumn<Action>("judge");
    QTest::addColumn<QString>("message");
    const Action enter = [](DrillForm *d) { Press(d, Qt::Key_Return); };
    const Action keypadEnter = [](DrillForm *d) { Press(d, Qt::Key_Enter, Qt::KeypadModifier); };
    const Action click = [](DrillForm *d) { Click(d->Button1); };
    const Action altC = [](DrillForm *d) { Press(d, Qt::Key_C, Qt::AltModifier); };
    const Action tabThenSpace = [](DrillForm *d) {
        Press(d, Qt::Key_Tab);
        Press(d, Qt::Key_Space);
    };
    const Action tabThenEnter = [](DrillForm *d) {
        Press(d, Qt::Key_Tab);
        Press(d, Qt::Key_Return);
    };
    const Action tabThenC = [](DrillForm *d) {
        Press(d, Qt::Key_Tab);
        Press(d, Qt::Key_C);
    };
    const QString right = QStringLiteral("Bravissimo!!!!!!!!!!");
    const QString wrong = QStringLiteral("Mi dispiace,riprova");
    for (const char *drill : {"Form2", "Form3", "Form4", "Form7"}) {
        QTest::addRow("%s right, Enter", drill) << drill << 0 << enter << right;
        QTest::addRow("%s wrong, keypad Enter", drill) << drill << 1 << keypadEnter << wrong;
        QTest::addRow("%s empty, Calcola", drill) << drill << -1 << click << wrong;
    }
    QTest::newRow("Form2 right, Alt+C") << "Form2" << 0 << altC << right;
    QTest::newRow("Form3 right, Space on Calcola") << "Form3" << 0 << tabThenSpace << right;
    QTest::newRow("Form4 wrong, Enter on Calcola") << "Form4" << 1 << tabThenEnter << wrong;
    QTest::newRow("Form7 right, C on a button") << "Form7" << 0 << tabThenC << right;
}

// Judge, face and message while the box is up; then the next exercise, an
// empty answer box with the focus, and no face.
void TestDrills::answerRoad()
{
    QFETCH(QString, drill);
    QFETCH(int, offset);
    QFETCH(Action, judge);
    QFETCH(QString, message);
    DrillForm *form = Drill(drill);

    WhileOpen(form, [&] {
        form->Edit3->setFocus();
        QVERIFY(!form->Image1->isVisible() && !form->Image2->isVisible());
        QVERIFY(Plausible(form));
        const QString typed = offset < 0 ? QString() : QString::number(Expected(form) + offset);
        QTest::keyClicks(form->Edit3, typed);
        const QString exercise = form->Edit1->text() + u'|' + form->Edit2->text();

        MessageRecorder recorder;
        bool smiling = false, sad = false;
        QString shownExercise, shownAnswer;
        recorder.onMessage = [&](const QString &) {
            smiling = form->Image1->isVisible();
            sad = form->Image2->isVisible();
            shownExercise = form->Edit1->text() + u'|' + form->Edit2->text();
            shownAnswer = form->Edit3->text();
        };
        judge(form);

        QCOMPARE(recorder.texts, QStringList{message});
        QCOMPARE(smiling, message.startsWith(u'B'));
        QCOMPARE(sad, !message.startsWith(u'B'));
        QCOMPARE(shownExercise, exercise);
        QCOMPARE(shownAnswer, typed);

        QVERIFY(form->isVisible());
        QVERIFY(!form->Image1->isVisible() && !form->Image2->isVisible());
        QCOMPARE(form->Edit3->text(), QString());
        QCOMPARE(QApplication::focusWidget(), form->Edit3);
        QVERIFY(Plausible(form));
        // The judged answer is gone for good: undoing brings nothing back.
        Press(form, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->Edit3->text(), QString());
    });
}

void TestDrills::enterIsJudgedOnceAndSwallowed()
{
    WhileOpen(Form2, [] {
        Form2->Edit3->setFocus();
        MessageRecorder recorder;
        QString answerWhileShown = QStringLiteral("unset");
        recorder.onMessage = [&](const QString &) { answerWhileShown = Form2->Edit3->text(); };
        // A result one off the right one: any fixed number is right for some exercise.
        const QString wrong = QString::number(Expected(Form2) + 1);
        QTest::keyClicks(Form2->Edit3, wrong);
        Press(Form2, Qt::Key_Return);
        QCOMPARE(recorder.texts.size(), 1);
        QCOMPARE(answerWhileShown, wrong); // no line break reached the box
        QCOMPARE(Form2->Edit3->text(), QString());
        // Letters and signs are typed like digits, and judged like any answer.
        QTest::keyClicks(Form2->Edit3, QStringLiteral("ab-+ ,.x"));
        QCOMPARE(Form2->Edit3->text(), QStringLiteral("ab-+ ,.x"));
        Press(Form2, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(recorder.texts,
                 (QStringList{QStringLiteral("Mi dispiace,riprova"), QStringLiteral("Mi dispiace,riprova")}));
    });
}

void TestDrills::keysThatDoNothing_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::newRow("Esc in the answer box") << "Edit3" << int(Qt::Key_Escape);
    QTest::newRow("Esc on Calcola") << "Button1" << int(Qt::Key_Escape);
    QTest::newRow("Enter in the first operand") << "Edit1" << int(Qt::Key_Return);
    QTest::newRow("Enter in the second operand") << "Edit2" << int(Qt::Key_Return);
    QTest::newRow("digit in the first operand") << "Edit1" << int(Qt::Key_5);
    QTest::newRow("C in the first operand") << "Edit1" << int(Qt::Key_C);
}

// No default and no cancel button: these neither judge nor close.
void TestDrills::keysThatDoNothing()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    for (DrillForm *drill : {static_cast<DrillForm *>(Form3), static_cast<DrillForm *>(Form7)}) {
        WhileOpen(drill, [&] {
            drill->findChild<QWidget *>(control)->setFocus();
            const QString exercise = drill->Edit1->text() + u'|' + drill->Edit2->text();
            MessageRecorder recorder;
            Press(drill, Qt::Key(key));
            QVERIFY(recorder.texts.isEmpty());
            QVERIFY(drill->isShownModally());
            QCOMPARE(drill->Edit1->text() + u'|' + drill->Edit2->text(), exercise);
        });
    }
}

void TestDrills::tabOrder_data()
{
    QTest::addColumn<QString>("drill");
    QTest::addColumn<QString>("base"); // the division base selected first
    QTest::addColumn<QStringList>("cycle");
    const QStringList plain{"Button1", "Button2", "Edit1", "Edit2", "Edit3"};
    QTest::newRow("addition") << "Form2" << QString() << plain;
    QTest::newRow("subtraction") << "Form3" << QString() << plain;
    QTest::newRow("multiplication") << "Form4" << QString() << plain;
    QTest::newRow("division, base 2") << "Form7"
                                      << "RadioButton1"
                                      << QStringList{"Button1", "Button2", "Edit2", "RadioButton1", "Edit1", "Edit3"};
    QTest::newRow("division, base 7") << "Form7"
                                      << "RadioButton4"
                                      << QStringList{"Button1", "Button2", "Edit2", "RadioButton4", "Edit1", "Edit3"};
}

void TestDrills::tabOrder()
{
    QFETCH(QString, drill);
    QFETCH(QString, base);
    QFETCH(QStringList, cycle);
    DrillForm *form = Drill(drill);
    WhileOpen(form, [&] {
        if (!base.isEmpty())
            Click(form->findChild<QWidget *>(base));
        form->Edit3->setFocus();
        QCOMPARE(TabCycle(form, true, int(cycle.size())), cycle);
        QStringList backwards(cycle.rbegin() + 1, cycle.rend());
        backwards.append(QStringLiteral("Edit3"));
        QCOMPARE(TabCycle(form, false, int(cycle.size())), backwards);
    });
}

void TestDrills::focusAcrossOpenings()
{
    // A mouse click on Chiudi gives it the focus before it closes the window.
    WhileOpen(Form4, [] {
        QCOMPARE(QApplication::focusWidget(), Form4->Edit3);
        Click(Form4->Button2);
    });
    WhileOpen(Form4, [] {
        QCOMPARE(QApplication::focusWidget(), Form4->Button2);
        Form4->Edit3->setFocus();
        QTest::keyClicks(Form4->Edit3, QStringLiteral("1"));
        Form4->windowHandle()->close();
    });
    WhileOpen(Form4, [] {
        QCOMPARE(QApplication::focusWidget(), Form4->Edit3);
        // Alt+D presses Chiudi without taking the focus from the answer box.
        Press(Form4, Qt::Key_D, Qt::AltModifier);
        QVERIFY(!Form4->isShownModally());
    });
    WhileOpen(Form4, [] { QCOMPARE(QApplication::focusWidget(), Form4->Edit3); });
    Form4->Edit3->clear();
}

void TestDrills::answerKeptNoFaceAtOpening()
{
    QString firstExercise;
    WhileOpen(Form3, [&] {
        Form3->Edit3->setFocus();
        QTest::keyClicks(Form3->Edit3, QStringLiteral("12"));
        // Both faces are marked visible again; the next opening hides them.
        Form3->Image1->show();
        Form3->Image2->show();
    });
    WhileOpen(Form3, [&] {
        QCOMPARE(Form3->Edit3->text(), QStringLiteral("12"));
        QVERIFY(!Form3->Image1->isVisible() && !Form3->Image2->isVisible());
        QVERIFY(Plausible(Form3));
    });
    Form3->Edit3->clear();
}

void TestDrills::divisionOpensAtBaseTwo()
{
    WhileOpen(Form7, [] {
        QVERIFY(Form7->RadioButton1->isChecked());
        QCOMPARE(Form7->Edit1->text(), QStringLiteral("100"));
        QCOMPARE(Form7->Edit2->text(), QStringLiteral("2"));
        QCOMPARE(QApplication::focusWidget(), Form7->Edit3);
        Click(Form7->RadioButton3); // work with base 5, then close
        QVERIFY(Form7->RadioButton3->isChecked());
    });
    QVERIFY(Form7->RadioButton3->isChecked());
    WhileOpen(Form7, [] {
        QVERIFY(Form7->RadioButton1->isChecked());
        QVERIFY(!Form7->RadioButton3->isChecked());
        QCOMPARE(Form7->Edit1->text(), QStringLiteral("100"));
        QCOMPARE(Form7->Edit2->text(), QStringLiteral("2"));
    });
}

void TestDrills::divisionBases_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("tabellina");
    QTest::addColumn<QString>("start");
    QTest::newRow("base 2") << "RadioButton1" << 2 << "100|2";
    QTest::newRow("base 3") << "RadioButton2" << 3 << "90|3";
    QTest::newRow("base 5") << "RadioButton3" << 5 << "100|5";
    QTest::newRow("base 7") << "RadioButton4" << 7 << "70|7";
}

// Choosing a base shows its start at once, without judging, keeping the
// typed answer; every answer then draws a division by that base.
void TestDrills::divisionBases()
{
    QFETCH(QString, base);
    QFETCH(int, tabellina);
    QFETCH(QString, start);
    auto *radio = Form7->findChild<QRadioButton *>(base);
    WhileOpen(Form7, [&] {
        Click(Form7->RadioButton4 == radio ? Form7->RadioButton3 : Form7->RadioButton4); // from another base
        MessageRecorder recorder;
        Form7->Edit3->clear();
        QTest::keyClicks(Form7->Edit3, QStringLiteral("33"));
        Click(radio);
        QVERIFY(radio->isChecked());
        QCOMPARE(Form7->Edit1->text() + u'|' + Form7->Edit2->text(), start);
        QCOMPARE(QApplication::focusWidget(), Form7->Edit3);
        QCOMPARE(Form7->Edit3->text(), QStringLiteral("33"));
        QVERIFY(recorder.texts.isEmpty());
        Press(Form7, Qt::Key_Return); // the kept text is judged against the new start
        QCOMPARE(recorder.texts, QStringList{QStringLiteral("Mi dispiace,riprova")});
        recorder.texts.clear();
        for (int i = 0; i < 30; ++i) {
            QTest::keyClicks(Form7->Edit3, QString::number(Expected(Form7) + i % 2));
            Press(Form7, Qt::Key_Return);
            QVERIFY(radio->isChecked());
            QVERIFY2(Plausible(Form7, tabellina), qPrintable(Form7->Edit1->text() + u':' + Form7->Edit2->text()));
        }
        QCOMPARE(recorder.texts.size(), 30);
        QCOMPARE(recorder.texts.count(QStringLiteral("Bravissimo!!!!!!!!!!")), 15);
    });
}

void TestDrills::clickOnSelectedBaseChangesNothing()
{
    WhileOpen(Form7, [] {
        Click(Form7->RadioButton4);
        MessageRecorder recorder;
        Press(Form7, Qt::Key_Return); // a wrong answer moves past 70 : 7
        const QString drawn = Form7->Edit1->text() + u'|' + Form7->Edit2->text();
        Click(Form7->RadioButton4);
        QCOMPARE(Form7->Edit1->text() + u'|' + Form7->Edit2->text(), drawn);
        QCOMPARE(QApplication::focusWidget(), Form7->RadioButton4);
        QCOMPARE(recorder.texts.size(), 1);
    });
}

void TestDrills::basePressedAndLetGo_data()
{
    QTest::addColumn<QPoint>("release"); // where the button is let go, from the base's top left
    QTest::addColumn<bool>("chosen");
    QTest::newRow("let go over it") << QPoint(5, 5) << true;
    QTest::newRow("let go outside it") << QPoint(5, 60) << false;
}

// Only a base let go over is chosen; whichever base the press gave the
// focus, the chosen one stays the group's only tab stop.
void TestDrills::basePressedAndLetGo()
{
    QFETCH(QPoint, release);
    QFETCH(bool, chosen);
    WhileOpen(Form7, [&] {
        QVERIFY(Form7->RadioButton1->isChecked());
        QTest::mousePress(Form7->RadioButton3, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(Form7->RadioButton3, Qt::LeftButton, {}, release);
        QCOMPARE(Form7->RadioButton3->isChecked(), chosen);
        QCOMPARE(Form7->RadioButton1->isChecked(), !chosen);
        const QAbstractButton *tabStop = chosen ? Form7->RadioButton3 : Form7->RadioButton1;
        for (const QAbstractButton *base : Form7->bases->buttons())
            QCOMPARE(bool(base->focusPolicy() & Qt::TabFocus), base == tabStop);
    });
}

void TestDrills::baseChosenByArrowKey_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("answer");
    QTest::newRow("right: base 5") << Qt::Key_Right << "100|5"
                                   << "20";
    QTest::newRow("down: base 3") << Qt::Key_Down << "90|3"
                                  << "30";
}

// An arrow key on the selected base selects the next one; the focus then
// comes back to the answer box with the typed text, ready for Enter.
void TestDrills::baseChosenByArrowKey()
{
    QFETCH(Qt::Key, key);
    QFETCH(QString, start);
    QFETCH(QString, answer);
    WhileOpen(Form7, [&] {
        MessageRecorder recorder;
        Form7->Edit3->clear();
        QTest::keyClicks(Form7->Edit3, answer);
        TabCycle(Form7, false, 2);
        QCOMPARE(QApplication::focusWidget(), Form7->RadioButton1);
        Press(Form7, key);
        QCOMPARE(Form7->Edit1->text() + u'|' + Form7->Edit2->text(), start);
        QTRY_COMPARE(QApplication::focusWidget(), Form7->Edit3);
        QCOMPARE(Form7->Edit3->text(), answer);
        Press(Form7, Qt::Key_Return);
        QCOMPARE(recorder.texts, QStringList{QStringLiteral("Bravissimo!!!!!!!!!!")});
    });
}

// A pasted megabyte arrives whole, and is judged like any other text.
void TestDrills::answerBoxTakesAMegabyte()
{
    WhileOpen(Form2, [] {
        MessageRecorder recorder;
        QString answer;
        recorder.onMessage = [&](const QString &) { answer = Form2->Edit3->text(); };
        Form2->Edit3->clear();
        QApplication::clipboard()->setText(QString(1'000'000, u'7'));
        Press(Form2, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Form2->Edit3->text().size(), 1'000'000);
        Press(Form2, Qt::Key_Return);
        QCOMPARE(answer.size(), 1'000'000);
        QCOMPARE(recorder.texts, QStringList{QStringLiteral("Mi dispiace,riprova")});
    });
}

void TestDrills::mainWindowLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("Addizioni") << "Label1"
                               << "Addizioni" << QRect(8, 224, 167, 44);
    QTest::newRow("Sottrazioni") << "Label2"
                                 << "Sottrazioni" << QRect(303, 224, 191, 44);
    QTest::newRow("Moltiplicazioni") << "Label3"
                                     << "Moltiplicazioni" << QRect(8, 288, 255, 44);
    QTest::newRow("Divisioni") << "Label5"
                               << "Divisioni" << QRect(303, 288, 155, 44);
    QTest::newRow("Esci") << "Label4"
                          << "Esci" << QRect(8, 354, 77, 44);
}

// The links sit at their places; their size follows their text in a font
// that measures like Arial, so it may differ by a few pixels.
void TestDrills::mainWindowLayout()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, bounds);
    auto *label = Form1->client->findChild<LinkLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->pos(), bounds.topLeft());
    QVERIFY2(qAbs(label->width() - bounds.width()) <= 4, qPrintable(QString::number(label->width())));
    QVERIFY2(qAbs(label->height() - bounds.height()) <= 4, qPrintable(QString::number(label->height())));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(label->font().bold() && label->font().underline());
    QCOMPARE(label->font().pixelSize(), 37);
    QVERIFY(label->autoFillBackground());
    QCOMPARE(label->palette().color(QPalette::Window), Form1->client->palette().color(QPalette::Window));
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(Form1->client->size(), QSize(630, 424));
    QCOMPARE(Form1->Image1->geometry(), QRect(107, -1, 522, 368));
}

void TestDrills::linkClicksOnReleaseOverTheLabel()
{
    Form1->show();
    QVERIFY(Activate(Form1));
    QWindow *window = Form1->windowHandle();
    const QPoint esci = Form1->Label4->mapTo(Form1, QPoint(10, 10));
    const QPoint outside = Form1->Label4->mapTo(Form1, QPoint(Form1->Label4->width() + 30, 10));
    QTest::mousePress(window, Qt::LeftButton, {}, esci);
    QTest::mouseMove(window, outside);
    QTest::mouseRelease(window, Qt::LeftButton, {}, outside);
    QVERIFY(Form1->isVisible());

    // Pressed and released over "Sottrazioni", between its letters too.
    const QPoint link = Form1->Label2->mapTo(Form1, QPoint(Form1->Label2->width() - 3, Form1->Label2->height() - 3));
    WhileModal(
        Form3,
        [&] {
            QTest::mousePress(window, Qt::LeftButton, {}, link);
            QTest::mouseRelease(window, Qt::LeftButton, {}, link);
        },
        [] { QVERIFY(Form3->isVisible()); });
    QVERIFY(!Form3->isVisible());
    QVERIFY(Form1->isVisible());
}

// F10, like Alt, highlights "&File"; Enter opens it, where "&Close" waits for C.
void TestDrills::f10TakesTheKeyboardToTheMenuBar()
{
    Form1->show();
    QVERIFY(Activate(Form1));
    QTest::keyClick(Form1, Qt::Key_F10);
    QVERIFY(Form1->MainMenu1->hasFocus());
    QCOMPARE(Form1->MainMenu1->activeAction(), Form1->File1->menuAction());
    QVERIFY(!Form1->File1->isVisible());
    QTest::keyClick(Form1->MainMenu1, Qt::Key_Return);
    QTRY_VERIFY(Form1->File1->isVisible());
    QTest::keyClick(Form1->File1, Qt::Key_Escape);
    QTest::keyClick(Form1->MainMenu1, Qt::Key_Escape);
    QTRY_VERIFY(!Form1->File1->isVisible());
    QCOMPARE(Form1->MainMenu1->activeAction(), nullptr);
}

NUMBRIO_WINDOW_TEST_MAIN(TestDrills)
#include "tst_drills.moc"
