// The program-information window: the version label, the notice text in a
// read-only box, and OK.
#pragma once

#include "Buttons.h"
#include "FittingLabel.h"
#include "Form.h"
#include "TextBox.h"

class TFrmInfoSw : public DialogForm
{
    Q_OBJECT

public:
    explicit TFrmInfoSw(QWidget *owner);

    FittingLabel *Label1; // "Numbrio Vers 1.0"
    ReadOnlyTextBox *Memo1; // the notice
    TickedOkButton *OKButton; // closes the window
};

extern TFrmInfoSw *FrmInfoSw;
