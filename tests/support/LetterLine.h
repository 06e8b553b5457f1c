#pragma once

#include <string>

// A line of letters without a blank, each byte telling its place.
inline std::string letters(int byteCount) {
    std::string line;
    for (int i = 0; i < byteCount; ++i)
        line.push_back(static_cast<char>('a' + i % 26));
    return line;
}
