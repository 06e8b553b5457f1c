#include "MemoAids.h"

namespace MemoAids {

std::string eraseLineBreaks(std::string_view selected) {
    const bool endsWithBreak = !selected.empty() && selected.back() == '\n';
    // Deleting the first pair again and again ends where one pass does that drops a CR LF
    // as soon as its LF arrives: a pair uncovered by a deletion meets the same test. CR and
    // LF are never trail bytes (the codec pairs no lead byte with them), so bytes will do.
    std::string out;
    out.reserve(selected.size());
    for (const char byte : selected) {
        if (byte == '\n' && !out.empty() && out.back() == '\r')
            out.pop_back();
        else
            out += byte;
    }
    if (endsWithBreak)
        out += "\r\n";
    return out;
}

size_t leadingIndentBytes(std::string_view line) {
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == '\t')
            ++at;
        else if (at + 1 < line.size() && line[at] == '\x81' && line[at + 1] == '\x40')
            at += 2;
        else
            break;
    }
    return at;
}

std::vector<std::string> parseHelpList(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        lines.emplace_back(bytes.substr(start, end - start));
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
            bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace MemoAids
