// Prints the program's own path and its settings file's, a line each, for every line it
// reads: the test replaces the program's file before it asks.
#include "ProgramPaths.h"

#include <QFile>

#include <iostream>
#include <string>

int main() {
    std::string line;
    while (std::getline(std::cin, line))
        std::cout << QFile::encodeName(ProgramPaths::executablePath()).constData() << '\n'
                  << QFile::encodeName(ProgramPaths::editorSettingsPath()).constData() << std::endl;
    return 0;
}
