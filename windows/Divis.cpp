#include "Divis.h"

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
    const char *name;
    const char *caption;
    Bounds bounds;
};

// In the order of Tabella_Basi: 2, 3, 5, 7.
constexpr BaseLayout baseLayouts[] = {
    {"RadioButton1", "Divisioni base 2", {16, 36, 113, 17}},
    {"RadioButton2", "Divisioni base 3", {16, 72, 113, 17}},
    {"RadioButton3", "Divisioni base 5", {144, 36, 113, 17}},
    {"RadioButton4", "Divisioni base 7", {144, 72, 113, 17}},
};

} // namespace

TForm7::TForm7(QWidget *owner)
    : TExerciseForm(Layout, owner)
{
    std::array<TRadioButton *, 4> bases;
    for (std::size_t i = 0; i < bases.size(); ++i) {
        bases[i] = new TRadioButton(QString::fromUtf8(baseLayouts[i].caption), baseLayouts[i].bounds, GroupBox1);
        bases[i]->setObjectName(QLatin1String(baseLayouts[i].name));
    }
    RadioButton1 = bases[0];
    RadioButton2 = bases[1];
    RadioButton3 = bases[2];
    RadioButton4 = bases[3];

    // A base's click handler runs when it becomes selected, however that happens.
    const auto onSelected = [this](TRadioButton *base, void (TForm7::*handler)()) {
        connect(base, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        });
    };
    onSelected(RadioButton1, &TForm7::RadioButton1Click);
    onSelected(RadioButton2, &TForm7::RadioButton2Click);
    onSelected(RadioButton3, &TForm7::RadioButton3Click);
    onSelected(RadioButton4, &TForm7::RadioButton4Click);

    setTabOrder(RadioButton1, RadioButton3);
    setTabOrder(RadioButton3, RadioButton2);
    setTabOrder(RadioButton2, RadioButton4);
    setTabOrder(RadioButton4, Edit1);
    setTabOrder(Edit1, Edit3);
    setTabOrder(Edit3, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit2);
}

std::array<TRadioButton *, 4> TForm7::Bases() const
{
    return {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
}

void TForm7::FormCreate()
{
    Inizializza_Generatore();
}

void TForm7::FormActivate()
{
    if (Edit1->text().isEmpty())
        RadioButton1->setChecked(true);
}

void TForm7::DeselectBases()
{
    for (TRadioButton *base : Bases()) {
        base->setAutoExclusive(false);
        base->setChecked(false);
        base->setAutoExclusive(true);
    }
}

void TForm7::RadioButton1Click() { BaseSelected(Tabella_Basi[0].tabellina); }
void TForm7::RadioButton2Click() { BaseSelected(Tabella_Basi[1].tabellina); }
void TForm7::RadioButton3Click() { BaseSelected(Tabella_Basi[2].tabellina); }
void TForm7::RadioButton4Click() { BaseSelected(Tabella_Basi[3].tabellina); }

void TForm7::BaseSelected(std::int32_t tabellina)
{
    ShowExercise(Primo_Esercizio(Operazione::Divisione, tabellina));
    Edit3->setFocus();
    // An arrow key selects the next base and then gives that base the focus;
    // the answer box takes it back once the key has been handled.
    QMetaObject::invokeMethod(
        Edit3,
        [this] {
            if (isVisible() && focusWidget() != Edit3 && qobject_cast<QRadioButton *>(focusWidget()))
                Edit3->setFocus();
        },
        Qt::QueuedConnection);
}

void TForm7::NextExercise()
{
    const auto bases = Bases();
    for (std::size_t i = 0; i < bases.size(); ++i) {
        if (bases[i]->isChecked()) {
            ShowExercise(Prossimo_Esercizio(Operazione::Divisione, Tabella_Basi[i].tabellina));
            return;
        }
    }
}
