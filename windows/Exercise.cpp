#include "Exercise.h"

#include "Pictures.h"
#include "Speech.h"

#include <QKeyEvent>

#include <limits>

using namespace numbrio;

namespace {

// What every exercise window has in the same place, at 96 dpi.
constexpr QPoint FacePlace{330, 20};
constexpr QPoint EqualsPlace{278, 135};
constexpr Bounds Operand1Bounds{27, 132, 65, 47};
constexpr Bounds Operand2Bounds{183, 132, 65, 47};
constexpr Bounds AnswerBounds{330, 132, 121, 47};
constexpr Bounds CalculateBounds{330, 216, 75, 25};
constexpr int CloseLeft = 330;
constexpr QSize ButtonSize{75, 25};
constexpr int NumberHeight = 32;
const QColor Green(0, 128, 0);

QLineEdit *NumberBox(const Bounds &bounds, bool readOnly, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setGeometry(bounds.rect());
    SetFontWhenShown(box, Tahoma(NumberHeight));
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

TExerciseForm::TExerciseForm(const ExerciseLayout &layout, QWidget *owner)
    : TForm(owner)
    , layout(layout)
{
    setObjectName(QLatin1String(layout.name));
    setWindowTitle(QString::fromUtf8(layout.caption));
    SetClientSize(layout.client, layout.resizable);

    GroupBox1 = new QFrame(this);
    GroupBox1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    GroupBox1->setGeometry(layout.groupBox.rect());
    GroupBox1->setAutoFillBackground(true);
    QPalette green = GroupBox1->palette();
    green.setColor(QPalette::Window, Green);
    GroupBox1->setPalette(green);

    Image2 = NewPicture(SadFace(), FacePlace, GroupBox1);
    Image2->setAccessibleName(QStringLiteral("faccina triste"));
    Image1 = NewPicture(SmilingFace(), FacePlace, GroupBox1);
    Image1->setAccessibleName(QStringLiteral("faccina sorridente"));
    const std::string_view sign = Descrivi(layout.operazione).segno;
    Label1 = new TLabel(QString::fromUtf8(sign.data(), sign.size()), layout.operatorPlace,
                        Tahoma(layout.operatorHeight), GroupBox1);
    Label1->setAccessibleName(QString::fromUtf8(layout.operatorName));
    Label2 = new TLabel(QStringLiteral("="), EqualsPlace, Tahoma(NumberHeight), GroupBox1);
    Label2->setAccessibleName(QStringLiteral("uguale"));
    Edit1 = NumberBox(Operand1Bounds, true, GroupBox1);
    Edit1->setAccessibleName(QStringLiteral("primo numero"));
    Edit2 = NumberBox(Operand2Bounds, true, GroupBox1);
    Edit2->setAccessibleName(QStringLiteral("secondo numero"));
    Edit3 = NumberBox(AnswerBounds, false, GroupBox1);
    Edit3->setAccessibleName(QStringLiteral("risultato"));
    Edit3->setMaxLength(std::numeric_limits<int>::max()); // no limit of its own
    Button1 = new TButton(QStringLiteral("&Calcola"), CalculateBounds, GroupBox1);
    Button2 = new TButton(QStringLiteral("Chiu&di"),
                          {CloseLeft, layout.closeTop, ButtonSize.width(), ButtonSize.height()}, GroupBox1);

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
    Button1->OnClick(this, [this] { Button1Click(); });
    Button2->OnClick(this, [this] { Button2Click(); });
}

void TExerciseForm::Start()
{
    Inizializza_Generatore();
    Image1->hide();
    Image2->hide();
    ShowExercise(Primo_Esercizio(layout.operazione));
}

void TExerciseForm::ShowExercise(const Esercizio &next)
{
    exercise = next;
    Edit1->setText(QString::number(exercise.Operando1));
    Edit2->setText(QString::number(exercise.Operando2));
    // A screen reader speaks the exercise from the answer box, where the learner types.
    Edit3->setAccessibleDescription(Spoken());
}

QString TExerciseForm::Spoken() const
{
    return QStringLiteral("%1 %2 %3 uguale").arg(Edit1->text(), QString::fromUtf8(layout.operatorName), Edit2->text());
}

void TExerciseForm::NextExercise()
{
    ShowExercise(Prossimo_Esercizio(layout.operazione));
}

void TExerciseForm::Button1Click()
{
    const Esito esito = Valuta_Risposta(exercise, Edit3->text().toStdString());
    QLabel *face = esito == Esito::Giusto ? Image1 : Image2;
    face->show();
    // Web prototype: what follows the message runs once the box is closed,
    // which on the web is after this function has returned.
    ShowMessage(QString::fromUtf8(Messaggio_Esito(esito).data(), Messaggio_Esito(esito).size()), [this, face] {
        // Before the next exercise is described: its description and the focus
        // below then come from an answer box new to the screen reader.
        AnnounceFocusAnew(Edit3);
        // No repaint comes between these: the next exercise appears with an
        // empty answer box, the caret in it and no face.
        NextExercise();
        Edit3->clear();
        Edit3->setFocus();
        face->hide();
    });
}

void TExerciseForm::Button2Click()
{
    Close();
}

void TExerciseForm::Edit3KeyPress(QChar &key)
{
    // Enter judges the answer, as "&Calcola" does, and is swallowed.
    if (key == u'\r') {
        focusNextChild();
        Button1->click();
        key = QChar();
    }
}

bool TExerciseForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit3 && event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        QChar key = IsEnter(press) ? QChar(u'\r') : press->text().isEmpty() ? QChar() : press->text().front();
        if (!key.isNull()) {
            Edit3KeyPress(key);
            if (key.isNull())
                return true;
        }
    }
    return TForm::eventFilter(watched, event);
}
