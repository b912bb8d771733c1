// The help window.
#pragma once

#include "Forms.h"

class TForm8 : public TForm
{
public:
    explicit TForm8(QWidget *owner);
};

extern TForm8 *Form8;
