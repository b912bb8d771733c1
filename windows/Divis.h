// The division drill: the learner picks the base 2, 3, 5 or 7, which is the
// divisor of every exercise, and every division is exact.
#pragma once

#include "Exercise.h"

class QButtonGroup;

class TForm7 : public TExerciseForm
{
public:
    explicit TForm7(QWidget *owner);

    TRadioButton *RadioButton1;
    TRadioButton *RadioButton2;
    TRadioButton *RadioButton3;
    TRadioButton *RadioButton4;
    QButtonGroup *Bases; // in the order of Tabella_Basi: 2, 3, 5, 7

    // Deselects every base and empties the operands; activation then
    // selects base 2 with 100 : 2.
    void Start() override;

    void FormCreate();
    void FormActivate() override;
    // A base's click handler runs when it becomes selected, however that happens.
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();

protected:
    void NextExercise() override;

private:
    void BaseSelected(std::size_t row);
};

extern TForm7 *Form7;
