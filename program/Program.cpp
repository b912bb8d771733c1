#include "Program.h"

#include "Add.h"
#include "Application.h"
#include "Divis.h"
#include "Infosw.h"
#include "Main.h"
#include "Molt.h"
#include "Settings.h"
#include "Sott.h"
#include "Unit2.h"
#include "Unit5.h"

void createWindowSet()
{
    Application->Title = QStringLiteral("Applicazioni matematiche");
    // The desktop shows the program under its desktop entry's name, which is
    // the application's title.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(settings::AppId));
    Application->CreateForm(Form1);
    Application->CreateForm(Form3);
    Application->CreateForm(Form4);
    Application->CreateForm(FrmInfoSw);
    Application->CreateForm(FrmAut);
    Application->CreateForm(Form2);
    Application->CreateForm(Form7);
    Application->CreateForm(Form8);
}
