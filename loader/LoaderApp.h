#pragma once

// The resident loader program.
int runLoader(int argc, char** argv);
