#include "LineReader.h"

#include <cstring>

namespace {

constexpr std::string_view TextEnd = "}}end";
constexpr char EndOfFile = 0x1A;
constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';

} // namespace

LineReader::LineReader(std::string_view bytes) : m_bytes(bytes) {
    if (const void* end = std::memchr(bytes.data(), EndOfFile, bytes.size()))
        m_bytes = bytes.substr(0, static_cast<const char*>(end) - bytes.data());
}

std::string_view LineReader::readLine() {
    if (atEnd())
        return {};
    const char* start = m_bytes.data() + m_next;
    const size_t left = m_bytes.size() - m_next;
    const void* found = std::memchr(start, CarriageReturn, left);
    const size_t length =
        found ? static_cast<size_t>(static_cast<const char*>(found) - start) : left;
    m_next += length;
    if (found) {
        ++m_next;
        if (m_next < m_bytes.size() && m_bytes[m_next] == LineFeed)
            ++m_next;
    }
    return {start, length};
}

bool isEscapedTextEnd(std::string_view line) {
    if (line.substr(0, TextEnd.size()) != TextEnd)
        return false;
    return line.find_first_not_of('\\', TextEnd.size()) == std::string_view::npos;
}

bool readPageText(LineReader& reader, std::string* text) {
    while (!reader.atEnd()) {
        std::string_view line = reader.readLine();
        if (line == TextEnd)
            return true;
        if (!text)
            continue;
        if (isEscapedTextEnd(line))
            line.remove_suffix(1);
        *text += line;
        *text += "\r\n";
    }
    return false;
}
