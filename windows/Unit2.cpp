#include "Unit2.h"

TFrmAut *FrmAut = nullptr;

TFrmAut::TFrmAut(QWidget *owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("FrmAut"));
    setWindowTitle(QStringLiteral("Info autore"));
    SetClientSize({339, 206}, true);
}
