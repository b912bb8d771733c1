#include "Infosw.h"

TFrmInfoSw *FrmInfoSw = nullptr;

TFrmInfoSw::TFrmInfoSw(QWidget *owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("FrmInfoSw"));
    setWindowTitle(QStringLiteral("Numbrio info"));
    SetClientSize({785, 423}, true);
}
