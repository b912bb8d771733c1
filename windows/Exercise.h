// The exercise window that the four drills share: two operands with the
// operator and "=", the answer box, "&Calcola" and "Chiu&di", and the two
// faces. Each drill's window is this one with its own layout data.
#pragma once

#include "Buttons.h"
#include "FittingLabel.h"
#include "Form.h"
#include "esercizi.h"

#include <QFrame>
#include <QLineEdit>

struct ExerciseLayout {
    const char *name;
    const char *caption;
    numbrio::Operazione operazione;
    const char *operatorName; // what a screen reader says for the sign
    QSize client;
    bool resizable;
    QRect groupBox;
    QPoint operatorPlace;
    int operatorHeight;
    int closeTop;
};

class DrillForm : public DialogForm
{
    Q_OBJECT

public:
    DrillForm(const ExerciseLayout &layout, QWidget *owner);

    // Sets the drill up for an opening from the main window.
    virtual void start();

    numbrio::Operazione operazione() const { return layout.operazione; }
    const numbrio::Esercizio &exercise() const { return shown; }
    void showExercise(const numbrio::Esercizio &next);
    // The exercise on display in words, as a screen reader says it: "86 più 67 uguale".
    QString spokenExercise() const;

    QFrame *GroupBox1; // the green area, a caption-less group box with an etched frame
    QLabel *Image2; // the sad face, after a wrong answer
    QLabel *Image1; // the smiling face, after a right answer
    FittingLabel *Label1; // the operator's sign
    FittingLabel *Label2; // "="
    QLineEdit *Edit1; // the first operand, read-only
    QLineEdit *Edit2; // the second operand, read-only
    QLineEdit *Edit3; // the answer box
    EnterButton *Button1; // "&Calcola", which judges the answer
    EnterButton *Button2; // "Chiu&di", which closes the drill

    void Button1Click();
    void Button2Click();
    void Edit3KeyPress(QChar &key);

protected:
    // The exercise that follows an answer, right or wrong.
    virtual void nextExercise();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const ExerciseLayout &layout;
    numbrio::Esercizio shown;
};
