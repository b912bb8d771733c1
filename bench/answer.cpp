// How fast one answer goes round, in the real windows on a real X server:
// from Enter in the answer box to the message box being on screen, and from
// the press that dismisses it to the next exercise being painted. The four
// drills take their turn, a quarter of the answers each, right and wrong
// answers alternating; every judgement is checked on the way.
//
// With --floor the same answers go round the floor instead, timed the same
// way: the least Qt Widgets program with the same road, one dialog with two
// read-only operands, an answer box, the two faces and an application-modal
// QMessageBox, in the program's fonts, pictures and places, and nothing else.
//
//   numbrio_answer_bench [--floor] [ANSWERS]  (200 by default; needs an X display)
//
// Prints every time in milliseconds, one answer a line, then the medians and
// 95th percentiles; exit status 1 when a judgement was not the expected one,
// or when not every answer had one message box timed.
#include "Add.h"
#include "Application.h"
#include "Divis.h"
#include "Fonts.h"
#include "Main.h"
#include "Molt.h"
#include "Pictures.h"
#include "Program.h"
#include "Sott.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

using namespace numbrio;
using Clock = std::chrono::steady_clock;

namespace {

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * double(values.size() - 1) + 0.5);
    return values.at(at);
}

void PostKey(QObject *receiver, int key, const QString &text)
{
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// What the driver answers: a drill window with its operands, answer box and faces.
struct Drill {
    QWidget *window;
    QLineEdit *first, *second, *answer;
    QLabel *smiling, *sad;
};

class Subject
{
public:
    virtual ~Subject() = default;
    // Opens drill number (modulo the drills there are), shown once open.
    virtual Drill open(int number, std::function<void()> closed) = 0;
    // The right answer to the exercise on display, and whether it is the one shown.
    virtual QString expected(bool &shown) const = 0;
    virtual void closeDrill() = 0;
    virtual void quit() = 0;
};

// Numbrio's four drills, opened from the main window's links.
class NumbrioDrills : public Subject
{
public:
    Drill open(int number, std::function<void()> closed) override
    {
        // The first four of what the main window opens are the drills.
        const MainWindowOpening &opening = MainWindowOpenings[number % 4];
        drill = static_cast<DrillForm *>(opening.window());
        QObject::connect(drill, &QDialog::finished, Form1, std::move(closed), Qt::SingleShotConnection);
        (Form1->*opening.open)();
        return {drill, drill->Edit1, drill->Edit2, drill->Edit3, drill->Image1, drill->Image2};
    }

    QString expected(bool &shown) const override
    {
        const Esercizio exercise = drill->exercise();
        shown = drill->Edit1->text() == QString::number(exercise.Operando1)
            && drill->Edit2->text() == QString::number(exercise.Operando2);
        return QString::fromStdString(Risultato_Atteso(exercise));
    }

    void closeDrill() override { drill->Close(); }
    void quit() override { Application->MainForm->Close(); }

private:
    DrillForm *drill = nullptr;
};

// The floor's one drill: an addition of two numbers below 100.
class FloorDrill : public QDialog
{
public:
    FloorDrill()
    {
        setWindowTitle(QStringLiteral("Addizioni"));
        setFixedSize(475, 300);
        setFont(windowFont());
        for (QLineEdit *box : {first, second, answer})
            box->setFont(tahoma(32));
        first->setGeometry(27, 132, 65, 47);
        second->setGeometry(183, 132, 65, 47);
        answer->setGeometry(330, 132, 121, 47);
        first->setReadOnly(true);
        second->setReadOnly(true);
        smiling->setPixmap(QPixmap::fromImage(smilingFace()));
        sad->setPixmap(QPixmap::fromImage(sadFace()));
        for (QLabel *face : {smiling, sad}) {
            face->move(330, 20);
            face->adjustSize();
            face->hide();
        }
        auto *calculate = new QPushButton(QStringLiteral("&Calcola"), this);
        calculate->setGeometry(330, 216, 75, 25);
        connect(answer, &QLineEdit::returnPressed, this, &FloorDrill::judge);
        next();
    }

    void judge()
    {
        const bool right = answer->text() == QString::number(a + b);
        QLabel *face = right ? smiling : sad;
        face->show();
        auto *box =
            new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Applicazioni matematiche"),
                            right ? QStringLiteral("Bravissimo!!!!!!!!!!") : QStringLiteral("Mi dispiace,riprova"),
                            QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setDefaultButton(QMessageBox::Ok);
        box->setWindowModality(Qt::ApplicationModal);
        connect(box, &QDialog::finished, this, [this, face] {
            answer->setText(QString());
            next();
            answer->setFocus();
            face->hide();
        });
        box->show();
    }

    void next()
    {
        a = QRandomGenerator::global()->bounded(100);
        b = QRandomGenerator::global()->bounded(100);
        first->setText(QString::number(a));
        second->setText(QString::number(b));
    }

    QLineEdit *first = new QLineEdit(this), *second = new QLineEdit(this), *answer = new QLineEdit(this);
    QLabel *smiling = new QLabel(this), *sad = new QLabel(this);
    int a = 0, b = 0;
};

class FloorDrills : public Subject
{
public:
    Drill open(int, std::function<void()> closed) override
    {
        QObject::connect(&drill, &QDialog::finished, &drill, std::move(closed), Qt::SingleShotConnection);
        drill.setWindowModality(Qt::ApplicationModal);
        drill.show();
        drill.answer->setFocus();
        return {&drill, drill.first, drill.second, drill.answer, drill.smiling, drill.sad};
    }

    QString expected(bool &shown) const override
    {
        shown = drill.first->text() == QString::number(drill.a) && drill.second->text() == QString::number(drill.b);
        return QString::number(drill.a + drill.b);
    }

    void closeDrill() override { drill.done(0); }
    void quit() override { QCoreApplication::quit(); }

private:
    FloorDrill drill;
};

class Driver
{
public:
    Driver(Subject &subject, int answers)
        : subject(subject)
        , answers(answers)
        , blockSize(std::max(1, (answers + 3) / 4))
    {
    }

    int Failures() const { return failures; }
    // Prints the figures; false when the message boxes and answers timed do not pair up.
    bool Report() const;

    // Opens the drills one after another, in the main event loop.
    void OpenNextDrill();
    // Called once the application has delivered an event.
    void Delivered(QObject *receiver, QEvent *event);

private:
    void Answer();
    void Dismiss(QMessageBox *box);
    void Fail(const char *what, const QString &detail = {});

    // A message box gets two Expose events on X11, a fraction of a
    // millisecond apart: the first is timed, and the box is then only looked
    // at until it is dismissed.
    enum class State { Opening, Typing, WaitingForBox, LookingAtBox, WaitingForPaint };

    Subject &subject;
    const int answers;
    const int blockSize; // a quarter of the answers, so every drill has its turn
    int answered = 0;
    int block = 0;
    int failures = 0;
    State state = State::Opening;
    std::optional<Drill> drill;
    bool right = false;
    Clock::time_point enter, dismissal;
    std::vector<double> toBox, toNext;
};

void Driver::Fail(const char *what, const QString &detail)
{
    ++failures;
    std::fprintf(stderr, "answer %d: %s %s\n", answered + 1, what, qPrintable(detail));
}

void Driver::OpenNextDrill()
{
    if (answered >= answers || failures > 0) {
        subject.quit();
        return;
    }
    state = State::Opening;
    // The next drill once this one is closed.
    drill = subject.open(block, [this] {
        ++block;
        QTimer::singleShot(20, [this] { OpenNextDrill(); });
    });
}

void Driver::Answer()
{
    bool shown = false;
    const QString expected = subject.expected(shown);
    if (!shown)
        Fail("the exercise on screen is not the one judged");
    right = answered % 2 == 0;
    // The wrong answers: off by one, a stray letter, nothing at all.
    const QString wrong[] = {QString::number(expected.toInt() + 1), expected + u'a', QString()};
    drill->answer->setText(right ? expected : wrong[(answered / 2) % 3]);
    state = State::Typing;
    // Enter comes once the typed text is on screen.
    QTimer::singleShot(10, drill->window, [this] {
        state = State::WaitingForBox;
        enter = Clock::now();
        PostKey(drill->answer, Qt::Key_Return, QStringLiteral("\r"));
    });
}

void Driver::Dismiss(QMessageBox *box)
{
    state = State::WaitingForPaint;
    dismissal = Clock::now();
    PostKey(box->defaultButton(), Qt::Key_Return, QStringLiteral("\r"));
}

void Driver::Delivered(QObject *receiver, QEvent *event)
{
    if (!drill)
        return;
    const auto type = event->type();
    if (type == QEvent::Expose && state == State::Opening && receiver == drill->window->windowHandle()
        && drill->window->windowHandle()->isExposed()) {
        state = State::Typing;
        // Time for the window manager to activate it (the division drill
        // shows its first exercise then).
        QTimer::singleShot(200, drill->window, [this] { Answer(); });
        return;
    }
    if (type == QEvent::Expose && state == State::WaitingForBox) {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || receiver != box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        toBox.push_back(Milliseconds(Clock::now() - enter));
        state = State::LookingAtBox;
        const QString message = right ? QStringLiteral("Bravissimo!!!!!!!!!!") : QStringLiteral("Mi dispiace,riprova");
        if (box->text() != message)
            Fail("wrong message:", box->text());
        if (drill->smiling->isVisible() != right || drill->sad->isVisible() == right)
            Fail("the wrong face is shown");
        // A short look at the box, as anyone takes, before dismissing it.
        QTimer::singleShot(20, box, [this, box] { Dismiss(box); });
        return;
    }
    if (type == QEvent::Paint && state == State::WaitingForPaint && receiver == drill->answer) {
        // The answer box is painted empty, after the operands and the face.
        if (!drill->answer->text().isEmpty() || drill->smiling->isVisible() || drill->sad->isVisible())
            Fail("the next exercise is not ready when painted");
        toNext.push_back(Milliseconds(Clock::now() - dismissal));
        ++answered;
        state = State::Typing;
        if (answered % blockSize == 0 || answered >= answers || failures > 0)
            QTimer::singleShot(20, drill->window, [this] { subject.closeDrill(); });
        else
            QTimer::singleShot(20, drill->window, [this] { Answer(); });
    }
}

bool Driver::Report() const
{
    if (toNext.empty() || toBox.size() != toNext.size()) {
        std::fprintf(stderr, "answer: %zu message boxes timed for %zu answers\n", toBox.size(), toNext.size());
        return false;
    }
    std::vector<double> roundTrip;
    for (std::size_t i = 0; i < toNext.size(); ++i)
        roundTrip.push_back(toBox[i] + toNext[i]);
    for (std::size_t i = 0; i < toNext.size(); ++i)
        std::printf("answer %zu %.3f %.3f\n", i + 1, toBox[i], toNext[i]);
    std::printf("answers %zu\n", toNext.size());
    std::printf("enter_to_box_ms median %.2f p95 %.2f\n", Percentile(toBox, 0.5), Percentile(toBox, 0.95));
    std::printf("dismiss_to_next_ms median %.2f p95 %.2f\n", Percentile(toNext, 0.5), Percentile(toNext, 0.95));
    std::printf("round_trip_ms median %.2f p95 %.2f\n", Percentile(roundTrip, 0.5), Percentile(roundTrip, 0.95));
    return true;
}

Driver *driver = nullptr;

// The program's application, or Qt's for the floor, handing each event on once delivered.
template <class Base>
class BenchApplication : public Base
{
public:
    using Base::Base;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool result = Base::notify(receiver, event);
        if (driver)
            driver->Delivered(receiver, event);
        return result;
    }
};

int Measure(Subject &subject, int answers, const std::function<void()> &run)
{
    Driver bench(subject, answers);
    driver = &bench;
    QTimer::singleShot(300, [&bench] { bench.OpenNextDrill(); });
    run();
    driver = nullptr;
    const bool reported = bench.Report();
    return reported && bench.Failures() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool floor = argc > 1 && qstrcmp(argv[1], "--floor") == 0;
    const int answers = argc > 1 + floor ? std::atoi(argv[1 + floor]) : 200;
    if (floor) {
        BenchApplication<QApplication> application(argc, argv);
        loadFonts();
        loadDialogFonts();
        // Its one window is closed between the blocks of answers.
        QApplication::setQuitOnLastWindowClosed(false);
        FloorDrills drills;
        return Measure(drills, answers, [] { QApplication::exec(); });
    }
    BenchApplication<FormApplication> application(argc, argv);
    createWindowSet();
    NumbrioDrills drills;
    return Measure(drills, answers, [&application] { application.Run(); });
}
