// The program-information window: the version label, the notice text in a
// read-only box, and OK.
#pragma once

#include "Controls.h"
#include "Forms.h"

class TFrmInfoSw : public TForm
{
public:
    explicit TFrmInfoSw(QWidget *owner);

    TLabel *Label1;
    TMemo *Memo1;
    TOKButton *OKButton;
};

extern TFrmInfoSw *FrmInfoSw;
