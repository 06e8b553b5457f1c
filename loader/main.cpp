/*
 * Hands the command line to runLoader and returns its exit status.
 */
#include "LoaderApp.h"

int main(int argc, char** argv) { return runLoader(argc, argv); }
