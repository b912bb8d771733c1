#include "Unit5.h"

TForm8 *Form8 = nullptr;

TForm8::TForm8(QWidget *owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Guida"));
    SetClientSize({785, 423}, true);
}
