#include "EditorApp.h"
#include "ProgramPaths.h"

int main(int argc, char** argv) {
    // Taken while the file is surely there: an upgrade may replace it as we run.
    ProgramPaths::executablePath();
    return runEditor(argc, argv);
}
