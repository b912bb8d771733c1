#include "Add.h"

TForm2 *Form2 = nullptr;

namespace {
const ExerciseLayout Layout{
    .name = "Form2",
    .caption = "Numbrio - Addizioni",
    .operazione = numbrio::Operazione::Addizione,
    .operatorName = "più",
    .client = {529, 309},
    .resizable = true,
    .groupBox = {-7, -4, 538, 314},
    .operatorPlace = {112, 135},
    .operatorHeight = 32,
    .closeTop = 264,
};
} // namespace

TForm2::TForm2(QWidget *owner)
    : DrillForm(Layout, owner)
{
}
