// The author window: the author's name, the copyright notice and a link that
// asks the desktop to start an e-mail to the author, on a raised panel; and OK.
#pragma once

#include "Controls.h"
#include "Forms.h"

#include <QFrame>

class TFrmAut : public TForm
{
public:
    explicit TFrmAut(QWidget *owner);

    QFrame *Panel1;
    TLabel *Label1;
    TLabel *Label2;
    TLinkLabel *Label3;
    TOKButton *OKButton;

    void Label3Click();
};

extern TFrmAut *FrmAut;
