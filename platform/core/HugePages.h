#pragma once

#include <cstddef>

// Asks the system to back a large buffer with huge pages. On some machines the first touch
// of fresh memory, page by page, costs more than the copying into it; a large buffer that
// is about to be filled goes several times faster this way. Call it before the buffer is
// written. Only a hint: the buffer's bytes and size are untouched, and a system without
// huge pages leaves it as it was. False when the system did not take the hint.
bool adviseHugePages(void* data, std::size_t byteCount);
