// The multiplication drill: the tables up to nine, with 0.
#pragma once

#include "Exercise.h"

class TForm4 : public DrillForm
{
    Q_OBJECT

public:
    explicit TForm4(QWidget *owner);
};

extern TForm4 *Form4;
