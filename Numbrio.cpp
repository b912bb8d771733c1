/*
 * Creates the application object before the window set, then returns Run's result as the exit
 * status.
 */
#include "Application.h"
#include "Program.h"

int main(int argc, char *argv[])
{
    FormApplication application(argc, argv);
    createWindowSet();
    return application.Run();
}
