#include "Forms.h"
#include "Program.h"
#include "Style.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    QApplication::setStyle(new TStyle);
    CreateWindowSet();
    return application.Run();
}
