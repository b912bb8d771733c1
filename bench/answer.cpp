// How fast one answer goes round, in the real windows on a real X server:
// from Enter in the answer box to the message box being on screen, and from
// the press that dismisses it to the next exercise being painted. The four
// drills take their turn, a quarter of the answers each, right and wrong
// answers alternating; every judgement is checked on the way.
//
//   numbrio_answer_bench [ANSWERS]      (200 by default; needs an X display)
//
// Prints the medians and 95th percentiles in milliseconds; exit status 1 when
// a judgement was not the expected one, or when not every answer had one
// message box timed.
#include "Add.h"
#include "Application.h"
#include "Divis.h"
#include "Main.h"
#include "Molt.h"
#include "Program.h"
#include "Sott.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

class Driver
{
public:
    explicit Driver(int answers)
        : answers(answers)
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

    const int answers;
    const int blockSize; // a quarter of the answers, so every drill has its turn
    int answered = 0;
    int block = 0;
    int failures = 0;
    State state = State::Opening;
    DrillForm *drill = nullptr;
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
        Application->MainForm->Close();
        return;
    }
    void (TForm1::*const openers[])() = {&TForm1::Label1Click, &TForm1::Label2Click, &TForm1::Label3Click,
                                         &TForm1::Label5Click};
    DrillForm *const drills[] = {Form2, Form3, Form4, Form7};
    drill = drills[block % 4];
    state = State::Opening;
    // The next drill once this one is closed.
    QObject::connect(
        drill, &QDialog::finished, Form1,
        [this] {
            ++block;
            QTimer::singleShot(20, Form1, [this] { OpenNextDrill(); });
        },
        Qt::SingleShotConnection);
    (Form1->*openers[block % 4])();
}

void Driver::Answer()
{
    const Esercizio exercise = drill->exercise();
    if (drill->Edit1->text() != QString::number(exercise.Operando1)
        || drill->Edit2->text() != QString::number(exercise.Operando2))
        Fail("the exercise on screen is not the one judged");
    right = answered % 2 == 0;
    const QString expected = QString::fromStdString(Risultato_Atteso(exercise));
    // The wrong answers: off by one, a stray letter, nothing at all.
    const QString wrong[] = {QString::number(expected.toInt() + 1), expected + u'a', QString()};
    drill->Edit3->setText(right ? expected : wrong[(answered / 2) % 3]);
    state = State::Typing;
    // Enter comes once the typed text is on screen.
    QTimer::singleShot(10, drill, [this] {
        state = State::WaitingForBox;
        enter = Clock::now();
        PostKey(drill->Edit3, Qt::Key_Return, QStringLiteral("\r"));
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
    if (type == QEvent::Expose && state == State::Opening && receiver == drill->windowHandle()
        && drill->windowHandle()->isExposed()) {
        state = State::Typing;
        // Time for the window manager to activate it (the division drill
        // shows its first exercise then).
        QTimer::singleShot(200, drill, [this] { Answer(); });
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
        if (drill->Image1->isVisible() != right || drill->Image2->isVisible() == right)
            Fail("the wrong face is shown");
        // A short look at the box, as anyone takes, before dismissing it.
        QTimer::singleShot(20, box, [this, box] { Dismiss(box); });
        return;
    }
    if (type == QEvent::Paint && state == State::WaitingForPaint && receiver == drill->Edit3) {
        // The answer box is painted empty, after the operands and the face.
        if (!drill->Edit3->text().isEmpty() || drill->Image1->isVisible() || drill->Image2->isVisible())
            Fail("the next exercise is not ready when painted");
        toNext.push_back(Milliseconds(Clock::now() - dismissal));
        ++answered;
        state = State::Typing;
        if (answered % blockSize == 0 || answered >= answers || failures > 0)
            QTimer::singleShot(20, drill, [this] { drill->Close(); });
        else
            QTimer::singleShot(20, drill, [this] { Answer(); });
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
    std::printf("answers %zu\n", toNext.size());
    std::printf("enter_to_box_ms median %.2f p95 %.2f\n", Percentile(toBox, 0.5), Percentile(toBox, 0.95));
    std::printf("dismiss_to_next_ms median %.2f p95 %.2f\n", Percentile(toNext, 0.5), Percentile(toNext, 0.95));
    std::printf("round_trip_ms median %.2f p95 %.2f\n", Percentile(roundTrip, 0.5), Percentile(roundTrip, 0.95));
    return true;
}

Driver *driver = nullptr;

class BenchApplication : public FormApplication
{
public:
    using FormApplication::FormApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool result = FormApplication::notify(receiver, event);
        if (driver)
            driver->Delivered(receiver, event);
        return result;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    const int answers = argc > 1 ? std::atoi(argv[1]) : 200;
    BenchApplication application(argc, argv);
    createWindowSet();
    Driver bench(answers);
    driver = &bench;
    QTimer::singleShot(300, Form1, [&bench] { bench.OpenNextDrill(); });
    application.Run();
    driver = nullptr;
    const bool reported = bench.Report();
    return reported && bench.Failures() == 0 ? 0 : 1;
}
