#pragma once

#include "HugePages.h"

#include <algorithm>
#include <cstddef>
#include <string>

// Makes room for at least byteCount bytes in a buffer that is about to be filled, in
// memory advised for huge pages before any of it is touched, the bytes it already holds
// included. It grows by half at least, so appending through it keeps its cost.
inline void reserveLarge(std::string& bytes, std::size_t byteCount) {
    if (bytes.capacity() >= byteCount)
        return;
    std::string grown;
    grown.reserve(std::max(byteCount, bytes.capacity() + bytes.capacity() / 2));
    adviseHugePages(grown.data(), grown.capacity());
    grown.append(bytes);
    bytes.swap(grown);
}
