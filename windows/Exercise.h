// The exercise window that the four drills share: two operands with the
// operator and "=", the answer box, "&Calcola" and "Chiu&di", and the two
// faces. Each drill's window is this one with its own layout data.
#pragma once

#include "Controls.h"
#include "Forms.h"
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
    Bounds groupBox;
    QPoint operatorPlace;
    int operatorHeight;
    int closeTop;
};

class TExerciseForm : public TForm
{
public:
    TExerciseForm(const ExerciseLayout &layout, QWidget *owner);

    // Sets the drill up for an opening from the main window.
    virtual void Start();

    numbrio::Operazione Operazione() const { return layout.operazione; }
    const numbrio::Esercizio &Exercise() const { return exercise; }
    void ShowExercise(const numbrio::Esercizio &next);
    // The exercise on display in words, as a screen reader says it: "86 più 67 uguale".
    QString Spoken() const;

    QFrame *GroupBox1; // a caption-less group box: an etched frame filled with green
    QLabel *Image2;
    QLabel *Image1;
    TLabel *Label1;
    TLabel *Label2;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    TButton *Button1;
    TButton *Button2;

    void Button1Click();
    void Button2Click();
    void Edit3KeyPress(QChar &key);

protected:
    // The exercise that follows an answer, right or wrong.
    virtual void NextExercise();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const ExerciseLayout &layout;
    numbrio::Esercizio exercise;
};
