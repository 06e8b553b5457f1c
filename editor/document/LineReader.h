#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Lines as the data and template files' reader takes them: the bytes end at the
// first 0x1A, a line ends at CR, one LF after it is skipped, so a lone LF is part of
// the line.
class LineReader {
public:
    // Puts up to byteCount bytes at into and says how many; 0 at the end.
    using Fill = std::function<size_t(char* into, size_t byteCount)>;

    explicit LineReader(std::string_view bytes);
    // The bytes come piece by piece from fill through a buffer of about bufferByteCount,
    // so a large file is never held whole. A line read then stays valid only until the
    // next readLine; atEnd leaves it valid.
    LineReader(Fill fill, size_t bufferByteCount);

    bool atEnd() { return m_next >= m_bytes.size() && !fillMore(m_lineStart); }
    size_t consumed() const { return m_base + m_next; }

    // An empty line at the end, as a text file's reader gives.
    std::string_view readLine();
    // readLine for a line of at most maxByteCount bytes; nullopt for a longer one, which is
    // read no further than needed to tell, and leaves the reader where it stopped.
    std::optional<std::string_view> readLineWithin(size_t maxByteCount);

    // See the free readPageText below.
    bool readPageText(std::string* text);

private:
    template <bool Bounded> std::optional<std::string_view> nextLine(size_t maxByteCount);
    // The text lines kept as they stand since m_runStart go into m_run up to end.
    void appendRun(size_t end);

    // Keeps the bytes from keepFrom on at the buffer's start and adds what fill gives.
    // False when nothing more came.
    bool fillMore(size_t keepFrom);

    std::string_view m_bytes;
    size_t m_next = 0;
    size_t m_lineStart = 0; // where the last line read begins in m_bytes
    size_t m_base = 0;      // the file offset of m_bytes' first byte
    Fill m_fill;
    std::string m_buffer;
    bool m_drained = true;
    std::string* m_run = nullptr;
    size_t m_runStart = 0;
};

// "}}end" followed by nothing but backslashes; such a line carries one more when stored.
bool isEscapedTextEnd(std::string_view line);

// The text lines of a page after its "begin{{", up to the line "}}end" exactly, each
// line unescaped and followed by CR LF. A null text skips them. False when the file
// ends first; what was read stays in the text.
bool readPageText(LineReader& reader, std::string* text);
