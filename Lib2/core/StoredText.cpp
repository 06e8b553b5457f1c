#include "StoredText.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>

namespace StoredText {

bool isLoneBreakAt(std::string_view storedText, size_t byteOffset) {
    assert(byteOffset < storedText.size());
    const char byte = storedText[byteOffset];
    if (byte == '\r')
        return byteOffset + 1 >= storedText.size() || storedText[byteOffset + 1] != '\n';
    return byte == '\n' && (byteOffset == 0 || storedText[byteOffset - 1] != '\r');
}

int memoByteOffset(std::string_view storedText, int storedByteOffset) {
    const size_t end =
        std::min(static_cast<size_t>(std::max(storedByteOffset, 0)), storedText.size());
    // A lone CR or lone LF is one byte there and a two-byte break here. Neither byte occurs
    // inside a double-byte character, so the walk needs no character boundaries.
    int64_t shift = 0;
    for (size_t i = 0; i < end; ++i)
        if (isLoneBreakAt(storedText, i))
            ++shift;
    return static_cast<int>(std::min<int64_t>(int64_t{storedByteOffset} + shift, INT_MAX));
}

} // namespace StoredText
