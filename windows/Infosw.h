// The program-information window.
#pragma once

#include "Forms.h"

class TFrmInfoSw : public TForm
{
public:
    explicit TFrmInfoSw(QWidget *owner);
};

extern TFrmInfoSw *FrmInfoSw;
