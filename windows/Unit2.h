// The author window: the author's name, the copyright notice and a link that
// asks the desktop to start an e-mail to the author, on a raised panel; and OK.
#pragma once

#include "Buttons.h"
#include "FittingLabel.h"
#include "Form.h"
#include "LinkLabel.h"

#include <QFrame>

class TFrmAut : public DialogForm
{
    Q_OBJECT

public:
    explicit TFrmAut(QWidget *owner);

    QFrame *Panel1; // the raised panel the labels lie on
    FittingLabel *Label1; // the author's name
    FittingLabel *Label2; // the copyright notice
    LinkLabel *Label3; // "Send me an e-mail"
    TickedOkButton *OKButton; // closes the window

    void Label3Click();
};

extern TFrmAut *FrmAut;
