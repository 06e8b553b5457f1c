#pragma once

#include <string>

// Points HOME and the XDG folders at a fresh folder under $TMPDIR (else /tmp), so no
// test touches the user's files, and removes it when the process that made it exits.
// Returns that folder.
std::string isolateHome();
