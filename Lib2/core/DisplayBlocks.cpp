#include "DisplayBlocks.h"

#include "Cp932Codec.h"

#include <algorithm>

namespace {

bool isBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == 0x3000; }

// Both walks below: `next(at)` gives the end of the character starting at `at` (with a raw
// lead byte, of what it stays with), `unitsOf(at, end)` its UTF-16 units, `blankAt(at)`
// whether it is a blank. A cut lands between two such steps by construction.
template <typename Offset, typename Next, typename UnitsOf, typename BlankAt>
std::vector<Offset> cuts(Offset size, int maxChars, Next&& next, UnitsOf&& unitsOf, BlankAt&& blankAt) {
    std::vector<Offset> result;
    maxChars = std::max(maxChars, 1);
    const int blankWindow = maxChars / 4;
    Offset start = 0;
    while (start < size) {
        Offset end = start;
        Offset afterBlank = 0;
        int chars = 0;
        while (end < size) {
            const Offset stepEnd = next(end);
            const int units = unitsOf(end, stepEnd);
            if (chars > 0 && chars + units > maxChars)
                break;
            const bool blank = blankAt(end);
            end = stepEnd;
            chars += units;
            if (blank && chars >= maxChars - blankWindow)
                afterBlank = end;
        }
        if (end >= size)
            break;
        if (afterBlank > start)
            end = afterBlank;
        result.push_back(end);
        start = end;
    }
    return result;
}

} // namespace

namespace DisplayBlocks {

std::vector<size_t> cutsInBytes(std::string_view line, int maxChars) {
    const auto byteAt = [&](size_t at) { return static_cast<unsigned char>(line[at]); };
    // A lead byte takes the next byte when that can be a trail byte, as the codec reads them.
    // A lead byte takes the next byte with it, paired or not, as the codec reads them.
    const auto next = [&](size_t at) {
        return at + (Cp932Codec::isLeadByte(byteAt(at)) && at + 1 < line.size() ? 2 : 1);
    };
    // A pair is one unit; a lead byte the codec cannot pair is a raw byte beside the next one.
    const auto unitsOf = [&](size_t at, size_t end) {
        return end - at == 2 && Cp932Codec::isPair(byteAt(at), byteAt(at + 1)) ? 1 : static_cast<int>(end - at);
    };
    const auto blankAt = [&](size_t at) {
        const unsigned char byte = byteAt(at);
        return byte == ' ' || byte == '\t' || (byte == 0x81 && at + 1 < line.size() && byteAt(at + 1) == 0x40);
    };
    return cuts<size_t>(line.size(), maxChars, next, unitsOf, blankAt);
}

std::vector<int> cutsInText(QStringView line, int maxChars) {
    const auto size = static_cast<int>(line.size());
    const auto unitAt = [&](int at) { return line[at].unicode(); };
    const auto next = [&](int at) {
        const char16_t unit = unitAt(at);
        const bool surrogatePair = QChar::isHighSurrogate(unit) && at + 1 < size &&
                                   QChar::isLowSurrogate(unitAt(at + 1));
        // A raw lead byte stays with what follows it, as the bytes would be read back.
        const bool rawLead = Cp932Codec::isRawByte(unit) &&
                             Cp932Codec::isLeadByte(static_cast<unsigned char>(unit - Cp932Codec::RawByteBase));
        if (rawLead && at + 1 < size) {
            const bool pairAfter = QChar::isHighSurrogate(unitAt(at + 1)) && at + 2 < size &&
                                   QChar::isLowSurrogate(unitAt(at + 2));
            return at + (pairAfter ? 3 : 2);
        }
        return at + (surrogatePair ? 2 : 1);
    };
    const auto unitsOf = [](int at, int end) { return end - at; };
    const auto blankAt = [&](int at) { return isBlank(unitAt(at)); };
    return cuts<int>(size, maxChars, next, unitsOf, blankAt);
}

} // namespace DisplayBlocks
