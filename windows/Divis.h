// The division drill: the learner picks the base 2, 3, 5 or 7, which is the
// divisor of every exercise, and every division is exact.
#pragma once

#include "Exercise.h"

#include <array>

class TForm7 : public TExerciseForm
{
public:
    explicit TForm7(QWidget *owner);

    TRadioButton *RadioButton1;
    TRadioButton *RadioButton2;
    TRadioButton *RadioButton3;
    TRadioButton *RadioButton4;

    void FormCreate() override;
    void FormActivate() override;
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();

    // Deselects every base without firing any click handler.
    void DeselectBases();

protected:
    void NextExercise() override;

private:
    void BaseSelected(std::int32_t tabellina);
    std::array<TRadioButton *, 4> Bases() const;
};

extern TForm7 *Form7;
