#pragma once

#include <cstddef>
#include <string_view>

// Byte offsets into a text as it is stored (lone CR or lone LF allowed) against the same
// text as the memo shows it, where every line break is two bytes. Plain, so the document
// can clamp a record from elsewhere without a memo at hand.
namespace StoredText {

// The byte there (inside the text) is a CR or LF that the memo shows as CR LF.
bool isLoneBreakAt(std::string_view storedText, size_t byteOffset);
// A stored byte offset (clamped to the text) as an offset into the memo's form.
int memoByteOffset(std::string_view storedText, int storedByteOffset);

} // namespace StoredText
