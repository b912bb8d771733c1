#include "Exercise.h"

#include "Application.h"
#include "Fonts.h"
#include "Input.h"
#include "Pictures.h"
#include "Polish.h"
#include "ScreenReader.h"

#include <QKeyEvent>

#include <limits>
#include <string_view>

using namespace numbrio;

namespace {

// What every exercise window has in the same place, at 96 dpi.
constexpr QPoint FacePlace{330, 20};
constexpr QPoint EqualsPlace{278, 135};
constexpr QRect Operand1Bounds{27, 132, 65, 47};
constexpr QRect Operand2Bounds{183, 132, 65, 47};
constexpr QRect AnswerBounds{330, 132, 121, 47};
constexpr QRect CalculateBounds{330, 216, 75, 25};
constexpr int CloseLeft = 330;
constexpr QSize ButtonSize{75, 25};
constexpr int NumberHeight = 32;
const QColor Green(0, 128, 0);

QLineEdit *numberBox(const QRect &bounds, bool readOnly, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setGeometry(bounds);
    // Its font once polished: a window that stays hidden loads no font engine for it.
    whenPolished(box, [box] { box->setFont(tahoma(NumberHeight)); });
    box->setReadOnly(readOnly);
    if (readOnly) {
        box->setFrame(false);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, Green);
        box->setPalette(palette);
    }
    return box;
}

} // namespace

DrillForm::DrillForm(const ExerciseLayout &layout, QWidget *owner)
    : DialogForm(owner)
    , layout(layout)
{
    setObjectName(QLatin1String(layout.name));
    setWindowTitle(QString::fromUtf8(layout.caption));
    setClientSize(layout.client, layout.resizable);

    GroupBox1 = new QFrame(this);
    GroupBox1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    GroupBox1->setGeometry(layout.groupBox);
    GroupBox1->setAutoFillBackground(true);
    QPalette green = GroupBox1->palette();
    green.setColor(QPalette::Window, Green);
    GroupBox1->setPalette(green);

    Image2 = newPicture(sadFace(), FacePlace, GroupBox1);
    Image2->setAccessibleName(QStringLiteral("faccina triste"));
    Image1 = newPicture(smilingFace(), FacePlace, GroupBox1);
    Image1->setAccessibleName(QStringLiteral("faccina sorridente"));
    const std::string_view sign = Descrivi(layout.operazione).segno;
    Label1 = new FittingLabel(QString::fromUtf8(sign.data(), sign.size()), layout.operatorPlace,
                              tahoma(layout.operatorHeight), GroupBox1);
    Label1->setAccessibleName(QString::fromUtf8(layout.operatorName));
    Label2 = new FittingLabel(QStringLiteral("="), EqualsPlace, tahoma(NumberHeight), GroupBox1);
    Label2->setAccessibleName(QStringLiteral("uguale"));
    Edit1 = numberBox(Operand1Bounds, true, GroupBox1);
    Edit1->setAccessibleName(QStringLiteral("primo numero"));
    Edit2 = numberBox(Operand2Bounds, true, GroupBox1);
    Edit2->setAccessibleName(QStringLiteral("secondo numero"));
    Edit3 = numberBox(AnswerBounds, false, GroupBox1);
    Edit3->setAccessibleName(QStringLiteral("risultato"));
    Edit3->setMaxLength(std::numeric_limits<int>::max()); // no limit of its own
    // Every answer is a whole number: a tablet's on-screen keyboard is a number pad.
    Edit3->setInputMethodHints(Qt::ImhDigitsOnly);
    Button1 = new EnterButton(QStringLiteral("&Calcola"), CalculateBounds, GroupBox1);
    Button2 = new EnterButton(QStringLiteral("Chiu&di"), QRect({CloseLeft, layout.closeTop}, ButtonSize), GroupBox1);

    const std::pair<QWidget *, const char *> names[] = {
        {GroupBox1, "GroupBox1"}, {Image1, "Image1"}, {Image2, "Image2"}, {Label1, "Label1"},   {Label2, "Label2"},
        {Edit1, "Edit1"},         {Edit2, "Edit2"},   {Edit3, "Edit3"},   {Button1, "Button1"}, {Button2, "Button2"},
    };
    for (const auto &[control, name] : names)
        control->setObjectName(QLatin1String(name));

    setTabOrder(Edit3, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit1);
    setTabOrder(Edit1, Edit2);

    // Until the learner moves it, the focus starts in the answer box.
    Edit3->setFocus();

    Edit3->installEventFilter(this);
    Button1->onClick(this, [this] { Button1Click(); });
    Button2->onClick(this, [this] { Button2Click(); });
}

void DrillForm::start()
{
    Inizializza_Generatore();
    Image1->hide();
    Image2->hide();
    showExercise(Primo_Esercizio(layout.operazione));
}

void DrillForm::showExercise(const Esercizio &next)
{
    shown = next;
    Edit1->setText(QString::number(shown.Operando1));
    Edit2->setText(QString::number(shown.Operando2));
    presentAsNew(Edit3);
#if defined(Q_OS_LINUX) && QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Orca 48 (beside Qt 6.8, on Debian 13) tells a window as it takes the
    // key that brought it, after the program has shown it, and the key's
    // echo cuts that short: the exercise is the answer box's description,
    // new to it, which it takes after the echo. The window's name, the same
    // caption every time, is left unsaid.
    setAccessibleName(QStringLiteral(" "));
    Edit3->setAccessibleDescription(spokenExercise());
#elif defined(Q_OS_LINUX)
    // Orca 43 (beside Qt 6.4, on Debian 12) says a window's name first as
    // the window becomes active, after an answer or as the drill opens: the
    // window is named by its exercise (its caption, the same every time, is
    // on screen). An exercise that changes in the active window, a base
    // chosen, is told by the answer box as the focus returns to it.
    setAccessibleName(spokenExercise());
    Edit3->setAccessibleDescription(isActiveWindow() ? spokenExercise() : QString());
#else
    // A UI Automation client asks for the answer box's description with its focus.
    Edit3->setAccessibleDescription(spokenExercise());
#endif
}

QString DrillForm::spokenExercise() const
{
    return QStringLiteral("%1 %2 %3 uguale").arg(Edit1->text(), QString::fromUtf8(layout.operatorName), Edit2->text());
}

void DrillForm::nextExercise()
{
    showExercise(Prossimo_Esercizio(layout.operazione));
}

void DrillForm::Button1Click()
{
    const Esito esito = Valuta_Risposta(shown, Edit3->text().toStdString());
    QLabel *face = esito == Esito::Giusto ? Image1 : Image2;
    face->show();
    const std::string_view message = Messaggio_Esito(esito);
    ShowMessage(QString::fromUtf8(message.data(), message.size()), [this, face] {
        // No repaint comes between these: the next exercise appears with an
        // empty answer box, the caret in it and no face. Emptied as a new
        // text, not as an edit: the judged answer is not kept to be undone,
        // nor does the box's undo history grow with every answer.
        Edit3->setText(QString());
        nextExercise();
        Edit3->setFocus();
        face->hide();
    });
}

void DrillForm::Button2Click()
{
    Close();
}

void DrillForm::Edit3KeyPress(QChar &key)
{
    // Enter judges the answer, as "&Calcola" does, and is swallowed.
    if (key == u'\r') {
        focusNextChild();
        Button1->click();
        key = QChar();
    }
}

bool DrillForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit3 && event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        QChar key = isEnter(press) ? QChar(u'\r') : press->text().isEmpty() ? QChar() : press->text().front();
        if (!key.isNull()) {
            Edit3KeyPress(key);
            if (key.isNull())
                return true;
        }
    }
    return DialogForm::eventFilter(watched, event);
}
