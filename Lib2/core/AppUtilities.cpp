/*
 * Cuts byte strings on CP932 character boundaries, counting positions from 1. It also swaps the
 * shared date names between English and a saved copy. MbCopy and MbDelete both go through
 * wholeCharacters, which walks lead bytes from the first byte, so copying and deleting drop split
 * characters by the same rule. The saved copy is a function-local static, filled by the first
 * SetEnglishDateNames and read by RestoreDateNames.
 */
#include "AppUtilities.h"

#include "Cp932Codec.h"
#include "DateNames.h"

#include <array>

namespace AppUtilities {
namespace {

struct ByteRange {
    int start = 1; // 1-based
    int byteCount = 0;
};

bool isLeadAt(const std::string& s, int position) {
    return Cp932Codec::isLeadByte(static_cast<unsigned char>(s[static_cast<size_t>(position - 1)]));
}

// Moves the ends of index..index+count-1 to character boundaries found by walking
// from the first byte: a character cut after its lead byte, or whose lead byte lies
// before index, is left out.
ByteRange wholeCharacters(const std::string& s, int index, int count) {
    const int length = static_cast<int>(s.size());
    // Widened to long long so a large count cannot overflow before the end is clamped to the
    // string length.
    const long long wanted = static_cast<long long>(index) + count - 1;
    int last = static_cast<int>(wanted < length ? wanted : length);
    int k = 1;
    while (k < last && k <= length)
        k += isLeadAt(s, k) ? 2 : 1;
    // k == last means a character starts at last; if that is a lead byte, its trail lies outside
    // the range and is dropped. Example: 'A', pair, 'B' with index 2, count 1 gives last 1, start
    // 2, byteCount 0.
    if (k == last && last >= 1 && isLeadAt(s, last))
        --last;
    int start = 1;
    if (last >= 1) {
        k = 1;
        while (k < index && k <= last)
            k += isLeadAt(s, k) ? 2 : 1;
        // start is the first character boundary at or after index. Example: 'A', pair at 2-3, 'B'
        // with index 3, count 2 walks k 1, 2, 4, so the trail byte at 3 is skipped and only 'B' is
        // kept.
        start = k;
    }
    // start can pass last when the range holds no whole character, hence the floor of 0.
    return {start, Max(0, last - start + 1)};
}

struct SavedNames {
    bool saved = false;
    DateNames names;
};

SavedNames& savedNames() {
    static SavedNames instance;
    return instance;
}

constexpr std::array<const char*, 19> EnglishNames{
    "January", "February", "March",    "April",   "May",       "June",     "July",
    "August",  "September", "October", "November", "December", "Sunday",   "Monday",
    "Tuesday", "Wednesday", "Thursday", "Friday",  "Saturday"};

} // namespace

std::string MbCopy(const std::string& s, int index, int count) {
    if (index > static_cast<int>(s.size()) || count < 1)
        return {};
    const ByteRange range = wholeCharacters(s, index, count);
    if (range.byteCount == 0)
        return {};
    return s.substr(static_cast<size_t>(range.start - 1), static_cast<size_t>(range.byteCount));
}

int MbDelete(std::string& s, int index, int count) {
    if (index < 1 || index > static_cast<int>(s.size()) || count < 1)
        return 0;
    const ByteRange range = wholeCharacters(s, index, count);
    if (range.byteCount > 0)
        s.erase(static_cast<size_t>(range.start - 1), static_cast<size_t>(range.byteCount));
    return range.byteCount;
}

void SetEnglishDateNames() {
    SavedNames& saved = savedNames();
    DateNames& current = dateNames();
    // Only the first call saves, so what is saved is always the locale's.
    if (!saved.saved)
        saved.names = current;
    // EnglishNames holds the months at 0-11 and the days, from Sunday, at 12-18.
    for (size_t m = 0; m < 12; ++m) {
        current.longMonthNames[m] = EnglishNames[m];
        // Short names are the first three letters, as in "September" to "Sep".
        current.shortMonthNames[m] = std::string(EnglishNames[m]).substr(0, 3);
    }
    for (size_t d = 0; d < 7; ++d) {
        current.longDayNames[d] = EnglishNames[12 + d];
        current.shortDayNames[d] = std::string(EnglishNames[12 + d]).substr(0, 3);
    }
    saved.saved = true;
}

void RestoreDateNames() {
    const SavedNames& saved = savedNames();
    // Restoring leaves saved set, so a later SetEnglishDateNames still keeps the first saved
    // names.
    if (saved.saved)
        dateNames() = saved.names;
}

} // namespace AppUtilities
