#pragma once

#include <string>

// Points HOME and the XDG folders at a fresh temporary folder, so no test touches
// the user's files. Returns that folder.
std::string isolateHome();
