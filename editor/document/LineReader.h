#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Lines as the data and template files' reader takes them: the bytes end at the
// first 0x1A, a line ends at CR, one LF after it is skipped, so a lone LF is part of
// the line.
class LineReader {
public:
    explicit LineReader(std::string_view bytes);

    bool atEnd() const { return m_next >= m_bytes.size(); }
    size_t consumed() const { return m_next; }

    // An empty line at the end, as a text file's reader gives.
    std::string_view readLine();

private:
    std::string_view m_bytes;
    size_t m_next = 0;
};

// "}}end" followed by nothing but backslashes; such a line carries one more when stored.
bool isEscapedTextEnd(std::string_view line);

// The text lines of a page after its "begin{{", up to the line "}}end" exactly, each
// line unescaped and followed by CR LF. A null text skips them. False when the file
// ends first; what was read stays in the text.
bool readPageText(LineReader& reader, std::string* text);
