#include "LineReader.h"

#include <cstring>
#include <utility>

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

LineReader::LineReader(Fill fill, size_t bufferByteCount) : m_fill(std::move(fill)), m_drained(false) {
    m_buffer.resize(bufferByteCount > 0 ? bufferByteCount : 1);
    m_bytes = std::string_view(m_buffer.data(), 0);
}

bool LineReader::fillMore(size_t keepFrom) {
    if (m_drained)
        return false;
    // The page text taken so far goes out before its bytes move.
    appendRun(m_next);
    const size_t kept = m_bytes.size() - keepFrom;
    std::memmove(m_buffer.data(), m_bytes.data() + keepFrom, kept);
    m_base += keepFrom;
    m_next -= keepFrom;
    m_lineStart = m_lineStart >= keepFrom ? m_lineStart - keepFrom : 0;
    m_runStart = m_next;
    // A line of more than half the buffer makes it grow, so each fill adds a good part.
    if (kept > m_buffer.size() / 2)
        m_buffer.resize(m_buffer.size() * 2);
    const size_t added = m_fill(m_buffer.data() + kept, m_buffer.size() - kept);
    size_t valid = kept + added;
    // Whatever follows the first 0x1A is not read.
    if (const void* end = std::memchr(m_buffer.data() + kept, EndOfFile, added)) {
        valid = static_cast<size_t>(static_cast<const char*>(end) - m_buffer.data());
        m_drained = true;
    }
    if (added == 0)
        m_drained = true;
    m_bytes = std::string_view(m_buffer.data(), valid);
    return valid > kept;
}

std::string_view LineReader::readLine() {
    return *nextLine<false>(0);
}

std::optional<std::string_view> LineReader::readLineWithin(size_t maxByteCount) {
    return nextLine<true>(maxByteCount);
}

// The next line; with Bounded, none when it is longer than maxByteCount. One body for both,
// the bound compiled out of the plain reader's loop, which every line of a file goes through.
template <bool Bounded> std::optional<std::string_view> LineReader::nextLine(size_t maxByteCount) {
    if (atEnd())
        return std::string_view();
    size_t searchFrom = m_next;
    for (;;) {
        const void* found =
            std::memchr(m_bytes.data() + searchFrom, CarriageReturn, m_bytes.size() - searchFrom);
        const size_t foundAt =
            found ? static_cast<size_t>(static_cast<const char*>(found) - m_bytes.data()) : m_bytes.size();
        if constexpr (Bounded) {
            if (foundAt - m_next > maxByteCount)
                return std::nullopt;
        }
        // The line is whole, and so is what follows its CR, or no more bytes come.
        if ((found && foundAt + 1 < m_bytes.size()) || m_drained) {
            const size_t length = foundAt - m_next;
            const std::string_view line(m_bytes.data() + m_next, length);
            m_lineStart = m_next;
            m_next += length;
            if (found) {
                ++m_next;
                if (m_next < m_bytes.size() && m_bytes[m_next] == LineFeed)
                    ++m_next;
            }
            return line;
        }
        const size_t lineStart = m_next;
        fillMore(lineStart);
        searchFrom = foundAt - lineStart;
    }
}

bool isEscapedTextEnd(std::string_view line) {
    if (line.substr(0, TextEnd.size()) != TextEnd)
        return false;
    return line.find_first_not_of('\\', TextEnd.size()) == std::string_view::npos;
}

void LineReader::appendRun(size_t end) {
    if (m_run && end > m_runStart)
        m_run->append(m_bytes.data() + m_runStart, end - m_runStart);
    m_runStart = end;
}

bool LineReader::readPageText(std::string* text) {
    // A line stored with CR LF and no escape is in the text as it stands in the file, so
    // such lines are copied a run at a time rather than one by one.
    m_run = text;
    m_runStart = m_next;
    while (!atEnd()) {
        std::string_view line = readLine();
        const size_t lineStart = m_lineStart;
        if (line == TextEnd) {
            appendRun(lineStart);
            m_run = nullptr;
            return true;
        }
        if (!text)
            continue;
        const bool endsInCrLf = m_next - lineStart == line.size() + 2;
        if (endsInCrLf && !isEscapedTextEnd(line))
            continue;
        appendRun(lineStart);
        if (isEscapedTextEnd(line))
            line.remove_suffix(1);
        *text += line;
        *text += "\r\n";
        m_runStart = m_next;
    }
    appendRun(m_next);
    m_run = nullptr;
    return false;
}

bool readPageText(LineReader& reader, std::string* text) { return reader.readPageText(text); }
