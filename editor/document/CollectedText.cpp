#include "CollectedText.h"

#include "AppUtilities.h"

namespace CollectedText {

namespace {

constexpr size_t TitleByteLimit = 80;

bool isBlank(char byte) {
    return static_cast<unsigned char>(byte) <= 0x20;
}

} // namespace

std::string_view withoutEofMark(std::string_view text) {
    if (!text.empty() && text.back() == '\x1A')
        text.remove_suffix(1);
    return text;
}

std::string collectedForm(std::string_view text) {
    std::string out(text);
    if (out.empty() || out.back() != '\n')
        out += "\r\n";
    return out;
}

bool lastLineIsEmpty(std::string_view collected, bool atLineStart) {
    // The line before the final break; a lone CR before it is a break of its own.
    std::string_view body = collected;
    if (!body.empty() && body.back() == '\n')
        body.remove_suffix(1);
    if (!body.empty() && body.back() == '\r')
        body.remove_suffix(1);
    const size_t lastBreak = body.find_last_of("\r\n");
    if (lastBreak != std::string_view::npos)
        return lastBreak + 1 == body.size();
    return body.empty() && atLineStart;
}

std::string instantMemoForm(std::string_view text) {
    std::string out(text);
    if (!out.empty() && out.back() != '\n' && out.back() != '\r')
        out += "\r\n";
    return out;
}

std::string memoTitleOf(std::string_view text) {
    // Neither CR nor LF is ever the trail byte of a double-byte character, and a trimmed
    // byte at the end (up to 0x20) cannot be one either.
    std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && isBlank(line.back()))
        line.remove_suffix(1);
    if (line.size() <= TitleByteLimit)
        return std::string(line);
    return AppUtilities::MbCopy(std::string(line.substr(0, TitleByteLimit + 1)), 1, TitleByteLimit);
}

} // namespace CollectedText
