// The author window.
#pragma once

#include "Forms.h"

class TFrmAut : public TForm
{
public:
    explicit TFrmAut(QWidget *owner);
};

extern TFrmAut *FrmAut;
