// The addition drill: addends from 0 to 99.
#pragma once

#include "Exercise.h"

class TForm2 : public DrillForm
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *owner);
};

extern TForm2 *Form2;
