// The subtraction drill: never a negative result.
#pragma once

#include "Exercise.h"

class TForm3 : public DrillForm
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *owner);
};

extern TForm3 *Form3;
