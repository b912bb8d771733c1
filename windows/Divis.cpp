#include "Divis.h"

#include <QButtonGroup>
#include <QShowEvent>

using namespace numbrio;

TForm7 *Form7 = nullptr;

namespace {

const ExerciseLayout Layout{
    .name = "Form7",
    .caption = "Numbrio - Divisioni",
    .operazione = Operazione::Divisione,
    .operatorName = "diviso",
    .client = {536, 309},
    .resizable = true,
    .groupBox = {0, -6, 546, 323},
    .operatorPlace = {112, 120},
    .operatorHeight = 48,
    .closeTop = 272,
};

struct BaseLayout {
    TabStopRadioButton *TForm7::*button;
    const char *name;
    const char *caption;
    QRect bounds;
    void (TForm7::*click)();
};

// In the order of Tabella_Basi: 2, 3, 5, 7.
constexpr BaseLayout baseLayouts[] = {
    {&TForm7::RadioButton1, "RadioButton1", "Divisioni base 2", {16, 36, 113, 17}, &TForm7::RadioButton1Click},
    {&TForm7::RadioButton2, "RadioButton2", "Divisioni base 3", {16, 72, 113, 17}, &TForm7::RadioButton2Click},
    {&TForm7::RadioButton3, "RadioButton3", "Divisioni base 5", {144, 36, 113, 17}, &TForm7::RadioButton3Click},
    {&TForm7::RadioButton4, "RadioButton4", "Divisioni base 7", {144, 72, 113, 17}, &TForm7::RadioButton4Click},
};

} // namespace

TForm7::TForm7(QWidget *owner)
    : DrillForm(Layout, owner)
    , bases(new QButtonGroup(this))
{
    for (std::size_t row = 0; row < std::size(baseLayouts); ++row) {
        const BaseLayout &base = baseLayouts[row];
        auto *button = new TabStopRadioButton(QString::fromUtf8(base.caption), base.bounds, GroupBox1);
        button->setObjectName(QLatin1String(base.name));
        bases->addButton(button, int(row));
        this->*base.button = button;
    }
    connect(bases, &QButtonGroup::idToggled, this, [this](int row, bool checked) {
        TabStopRadioButton::updateTabStops(bases->buttons());
        if (!checked)
            return;
        const auto click = baseLayouts[std::size_t(row)].click;
        (this->*click)();
    });

    setTabOrder(RadioButton1, RadioButton3);
    setTabOrder(RadioButton3, RadioButton2);
    setTabOrder(RadioButton2, RadioButton4);
    setTabOrder(RadioButton4, Edit1);
    setTabOrder(Edit1, Edit3);
    setTabOrder(Edit3, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit2);

    FormCreate();
}

void TForm7::FormCreate()
{
    Inizializza_Generatore();
}

void TForm7::start()
{
    Inizializza_Generatore();
    bases->setExclusive(false);
    for (QAbstractButton *base : bases->buttons())
        base->setChecked(false);
    bases->setExclusive(true);
    Image1->hide();
    Image2->hide();
    Edit1->clear();
    Edit2->clear();
}

void TForm7::FormActivate()
{
    if (Edit1->text().isEmpty())
        RadioButton1->setChecked(true);
}

void TForm7::showEvent(QShowEvent *event)
{
    DrillForm::showEvent(event);
    if (!event->spontaneous()) // shown by the program, not restored by the desktop
        FormActivate();
}

void TForm7::RadioButton1Click()
{
    baseSelected(0);
}
void TForm7::RadioButton2Click()
{
    baseSelected(1);
}
void TForm7::RadioButton3Click()
{
    baseSelected(2);
}
void TForm7::RadioButton4Click()
{
    baseSelected(3);
}

void TForm7::baseSelected(std::size_t row)
{
    showExercise(Primo_Esercizio(Operazione::Divisione, Tabella_Basi[row].tabellina));
    Edit3->setFocus();
    // An arrow key selects the next base and then gives that base the focus;
    // the answer box takes it back once the key has been handled.
    QMetaObject::invokeMethod(
        Edit3,
        [this] {
            if (isVisible() && qobject_cast<QRadioButton *>(focusWidget()))
                Edit3->setFocus();
        },
        Qt::QueuedConnection);
}

void TForm7::nextExercise()
{
    if (const int row = bases->checkedId(); row >= 0)
        showExercise(Prossimo_Esercizio(Operazione::Divisione, Tabella_Basi[std::size_t(row)].tabellina));
}
