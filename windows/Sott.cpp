#include "Sott.h"

TForm3 *Form3 = nullptr;

namespace {
const ExerciseLayout Layout{
    .name = "Form3",
    .caption = "Numbrio- Sottrazioni",
    .operazione = numbrio::Operazione::Sottrazione,
    .operatorName = "meno",
    .client = {539, 318},
    .resizable = false,
    .groupBox = {1, -5, 538, 323},
    .operatorPlace = {112, 120},
    .operatorHeight = 48,
    .closeTop = 272,
};
} // namespace

TForm3::TForm3(QWidget *owner)
    : DrillForm(Layout, owner)
{
}
