// The help window: the help text in a read-only box, and OK.
#pragma once

#include "Buttons.h"
#include "Form.h"
#include "TextBox.h"

class TForm8 : public DialogForm
{
    Q_OBJECT

public:
    explicit TForm8(QWidget *owner);

    ReadOnlyTextBox *Memo1; // the help text
    TickedOkButton *OKButton; // closes the window
};

extern TForm8 *Form8;
