#pragma once

#include <string>
#include <string_view>

// How a text taken from the clipboard goes into a memo: CP932 bytes in and out.
namespace CollectedText {

// The text without a final 0x1A, the end-of-file mark some programs leave.
std::string_view withoutEofMark(std::string_view text);
// A collected text ends with a line break: CR LF is added unless its last byte is LF,
// so an empty text becomes a bare CR LF.
std::string collectedForm(std::string_view text);
// Whether the last line a collected text makes is empty, the text put in at a line start or
// after characters of a line.
bool lastLineIsEmpty(std::string_view collected, bool atLineStart);
// An instant memo's text: CR LF is added when the caret would stand after characters
// on the last line, that is unless the text is empty or ends with a line break.
std::string instantMemoForm(std::string_view text);
// The title made from a text: its first line (to the first CR or LF), bytes up to 0x20
// trimmed at both ends, then at most 80 bytes of whole characters.
std::string memoTitleOf(std::string_view text);

} // namespace CollectedText
