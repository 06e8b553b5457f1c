#include "DisplayBlocks.h"

#include "Cp932Codec.h"

#include <algorithm>

namespace {

bool isBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == 0x3000; }

// Both walks below: `next(at)` gives the end of the character starting at `at`, `blankAt(at)`
// whether it is a blank. The cut lands on a character boundary by construction.
template <typename Offset, typename Next, typename BlankAt>
std::vector<Offset> cuts(Offset size, int maxChars, Next&& next, BlankAt&& blankAt) {
    std::vector<Offset> result;
    maxChars = std::max(maxChars, 1);
    const int blankWindow = maxChars / 4;
    Offset start = 0;
    while (start < size) {
        Offset end = start;
        Offset afterBlank = 0;
        int chars = 0;
        while (end < size && chars < maxChars) {
            const bool blank = blankAt(end);
            end = next(end);
            ++chars;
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
    const auto next = [&](size_t at) {
        const bool pair = Cp932Codec::isLeadByte(byteAt(at)) && at + 1 < line.size() &&
                          Cp932Codec::isTrailByte(byteAt(at + 1));
        // A lead byte left on its own is not cut from what follows it either.
        if (!pair && Cp932Codec::isLeadByte(byteAt(at)) && at + 1 < line.size())
            return at + 2;
        return at + (pair ? 2 : 1);
    };
    const auto blankAt = [&](size_t at) {
        const unsigned char byte = byteAt(at);
        return byte == ' ' || byte == '\t' || (byte == 0x81 && at + 1 < line.size() && byteAt(at + 1) == 0x40);
    };
    return cuts<size_t>(line.size(), maxChars, next, blankAt);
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
    const auto blankAt = [&](int at) { return isBlank(unitAt(at)); };
    return cuts<int>(size, maxChars, next, blankAt);
}

} // namespace DisplayBlocks
