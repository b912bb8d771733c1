// The division drill: the child picks the base 2, 3, 5 or 7, which is the
// divisor of every exercise, and every division is exact.
#pragma once

#include "Exercise.h"

class QButtonGroup;

class TForm7 : public DrillForm
{
    Q_OBJECT

public:
    explicit TForm7(QWidget *owner);

    TabStopRadioButton *RadioButton1; // "Divisioni base 2"
    TabStopRadioButton *RadioButton2; // "Divisioni base 3"
    TabStopRadioButton *RadioButton3; // "Divisioni base 5"
    TabStopRadioButton *RadioButton4; // "Divisioni base 7"
    QButtonGroup *bases; // the four, in the order of Tabella_Basi: 2, 3, 5, 7

    // Deselects every base and empties the operands; the window's
    // activation then selects base 2 with 100 : 2.
    void start() override;

    void FormCreate();
    // As the window is shown: base 2 unless the operands are on display.
    void FormActivate();
    // A base's click handler runs when it becomes selected, however that happens.
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();

protected:
    void nextExercise() override;
    void showEvent(QShowEvent *event) override;

private:
    void baseSelected(std::size_t row);
};

extern TForm7 *Form7;
