#include "Molt.h"

TForm4 *Form4 = nullptr;

namespace {
const ExerciseLayout Layout{
    .name = "Form4",
    .caption = "Numbrio- Moltiplicazione",
    .operazione = numbrio::Operazione::Moltiplicazione,
    .operatorName = "per",
    .client = {540, 320},
    .resizable = false,
    .groupBox = {1, -5, 538, 323},
    .operatorPlace = {112, 135},
    .operatorHeight = 32,
    .closeTop = 264,
};
} // namespace

TForm4::TForm4(QWidget *owner)
    : DrillForm(Layout, owner)
{
}
