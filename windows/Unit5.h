// The help window: the help text in a read-only box, and OK.
#pragma once

#include "Controls.h"
#include "Forms.h"

class TForm8 : public TForm
{
public:
    explicit TForm8(QWidget *owner);

    TMemo *Memo1;
    TOKButton *OKButton;
};

extern TForm8 *Form8;
