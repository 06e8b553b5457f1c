#pragma once

// The editor program: creates the application and runs it.
int runEditor(int argc, char** argv);
