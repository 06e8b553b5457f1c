#pragma once

// Windows font names stay as the settings store them; these substitutions make
// them show in the Japanese fonts Debian has.
void registerFontSubstitutes();
