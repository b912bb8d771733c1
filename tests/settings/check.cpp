// The settings header holds, byte for byte, the texts the build was given.
#include "Settings.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int, char *argv[])
{
    std::ifstream file(argv[1], std::ios::binary);
    std::stringstream given;
    given << file.rdbuf();
    const std::string built = std::string(settings::Autore) + '\n' + settings::Copyright + '\n';
    if (built == given.str())
        return 0;
    std::cerr << "built:\n" << built << "given:\n" << given.str();
    return 1;
}
