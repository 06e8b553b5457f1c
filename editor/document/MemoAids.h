#pragma once

#include <string>
#include <string_view>
#include <vector>

// The byte rules behind the memo's typing aids: line-break removal, leading indentation
// and the stock phrase list.
namespace MemoAids {

// Every CR LF pair taken out until none is left; lone CR and LF bytes stay. A selection
// that ended with LF keeps one CR LF at its end.
std::string eraseLineBreaks(std::string_view selected);

// Bytes of the line's leading run of spaces, tabs and full-width spaces.
size_t leadingIndentBytes(std::string_view line);

// The phrases of "HelpList.dat": a line ends at CR LF, CR or LF; an empty line is an empty
// phrase, and the end of the file after a line end makes none.
std::vector<std::string> parseHelpList(std::string_view bytes);

} // namespace MemoAids
