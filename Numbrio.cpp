#include "Forms.h"
#include "Program.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    CreateWindowSet();
    return application.Run();
}
