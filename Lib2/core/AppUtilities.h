#pragma once

#include <string>

// Shift-JIS-safe cuts of byte strings (positions 1-based, as callers count them)
// and the switch of date names between English and the locale's.
namespace AppUtilities {

// The whole characters of s within bytes index..index+count-1.
std::string MbCopy(const std::string& s, int index, int count);
// Deletes the whole characters of s within bytes index..index+count-1; returns the bytes deleted.
int MbDelete(std::string& s, int index, int count);

inline int Max(int a, int b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }

void SetEnglishDateNames();
void RestoreDateNames();

} // namespace AppUtilities
