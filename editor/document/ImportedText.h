#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A text file's bytes as they go into a memo. Linux writes text files in UTF-8: a file
// that is valid UTF-8 and holds other than ASCII is converted to CP932, each character
// CP932 cannot hold becoming "?"; any other file goes in byte for byte.
struct ImportedText {
    std::string bytes;
    bool converted = false;
    size_t unheldCount = 0; // characters that became "?"

    static ImportedText fromFile(std::string bytes);
};
