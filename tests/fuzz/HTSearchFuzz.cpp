/*
 * Checks the search engine's SearchText and a prepared SearchPattern against Walk, a slow
 * reference searcher built over a per-byte map of CP932 character kinds. The first four input
 * bytes choose the options, the selection start and length, and how the pattern is taken; the rest
 * is the text, either with the pattern cut from its front or with the pattern copied out of it.
 * Every engine result goes through check, which aborts unless it equals the reference hit and lies
 * inside the text on character starts. The prepared pattern is then called again from each hit it
 * returns, each call compared with the reference from the same selection.
 */
#include "HTSearch.h"

#include "Cp932Codec.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// Every hit lies inside the text on character starts, and the engine finds exactly what a
// plain walk over a map of the whole text finds: one candidate character after the other,
// word by word for whole words, as slow as it is simple.
namespace {

using Byte = unsigned char;

Byte byteOf(char c) { return static_cast<Byte>(c); }

enum Kind : Byte { Single, Lead, Trail };

// The map has one more slot than the text has bytes, left Single, so kinds[size] can be read for a
// cursor or a hit end at the end of the text. A lead byte that is the last byte stays Single. For
// a lead byte L, the bytes L x A give Lead, Trail, Single, then the Single end slot.
std::vector<Kind> kindsOf(std::string_view text) {
    std::vector<Kind> kinds(text.size() + 1, Single);
    for (std::size_t i = 0; i < text.size();) {
        if (Cp932Codec::isLeadByte(byteOf(text[i])) && i + 1 < text.size()) {
            kinds[i] = Lead;
            kinds[i + 1] = Trail;
            i += 2;
        } else {
            ++i;
        }
    }
    return kinds;
}

// Splits by the same rule as kindsOf, so a lead byte at the very end becomes a one-byte character.
std::vector<std::string> charsOf(std::string_view text) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Cp932Codec::isLeadByte(byteOf(text[i])) && i + 1 < text.size() ? 2 : 1;
        chars.emplace_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

// A single byte from a to z moves down 0x20 to upper case. A two-byte character with lead 0x82 and
// trail 0x81 to 0x9A moves its trail down 0x21, so 0x82 0x81 becomes 0x82 0x60. Any other
// character comes back unchanged.
std::string folded(std::string c) {
    if (c.size() == 1 && c[0] >= 'a' && c[0] <= 'z')
        c[0] = static_cast<char>(c[0] - 0x20);
    if (c.size() == 2 && byteOf(c[0]) == 0x82 && byteOf(c[1]) >= 0x81 && byteOf(c[1]) <= 0x9A)
        c[1] = static_cast<char>(byteOf(c[1]) - 0x21);
    return c;
}

// Walk::at reads past the end as 0, which falls in the first range, so a word also ends where the
// text ends.
bool isDelimiter(Byte b) {
    return b <= 0x2F || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) || (b >= 0x7B && b <= 0x80) ||
           (b >= 0xA0 && b <= 0xA5) || b >= 0xFD;
}

// Under hsIgnoreWidth, a takesMark byte directly followed by an isMark byte is compared as one
// character and widened as a pair.
bool takesMark(Byte b) { return b == 0xB3 || (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE); }
bool isMark(Byte b) { return b == 0xDE || b == 0xDF; }

// The pattern is prepared once in the constructor. search then tries one candidate start after
// another and asks matchAt how many bytes match there.
struct Walk {
    std::string_view text;
    unsigned options;
    std::vector<Kind> kinds;
    std::vector<std::string> pattern;
    // The prepared pattern's total bytes; when widths are not ignored, search uses this as the
    // shortest possible hit.
    long long patternBytes = 0;

    bool has(unsigned bit) const { return options & bit; }
    long long size() const { return static_cast<long long>(text.size()); }
    Byte at(long long i) const { return i >= 0 && i < size() ? byteOf(text[i]) : 0; } // 0: the end

    // Preparation mirrors formAt: each character is folded unless hsMatchCase is set, then the
    // whole pattern is widened under hsIgnoreWidth. It is split into characters again afterwards,
    // because widening can change their byte lengths.
    Walk(std::string_view t, std::string_view p, unsigned o) : text(t), options(o), kinds(kindsOf(t)) {
        std::string upper;
        for (const std::string& c : charsOf(p))
            upper += has(hsMatchCase) ? c : folded(c);
        pattern = charsOf(has(hsIgnoreWidth) ? ToFullWidth(upper) : upper);
        for (const std::string& c : pattern)
            patternBytes += static_cast<long long>(c.size());
    }

    // Returns the comparable form of the character at i and sets charBytes to the number of text
    // bytes it covers. A two-byte character is only folded, never widened. Under hsIgnoreWidth, a
    // single byte or a marked pair is widened first and then folded, so one or two text bytes can
    // match a two-byte pattern character.
    std::string formAt(long long i, std::size_t& charBytes) const {
        std::string c(text.substr(static_cast<std::size_t>(i), 1));
        if (kinds[i] == Lead) {
            c = std::string(text.substr(static_cast<std::size_t>(i), 2));
        } else if (has(hsIgnoreWidth) && i + 1 < size() && takesMark(at(i)) && isMark(at(i + 1))) {
            charBytes = 2;
            const std::string f = charsOf(ToFullWidth(text.substr(static_cast<std::size_t>(i), 2))).front();
            return has(hsMatchCase) ? f : folded(f);
        } else if (has(hsIgnoreWidth)) {
            charBytes = 1;
            const std::string f = ToFullWidth(c);
            return has(hsMatchCase) ? f : folded(f);
        }
        charBytes = c.size();
        return has(hsMatchCase) ? c : folded(c);
    }

    // Returns the bytes a hit at cursor covers, or 0; running past the end gives 0. Skipping is
    // tried only after a character has matched, and the method returns as soon as the last pattern
    // character matches, so a hit never starts or ends with skipped bytes. Example with
    // hsSkipSpaces, pattern AB and text "A B": A matches (1), the space is skipped (1), B matches
    // (1), giving 3.
    long long matchAt(long long cursor) const {
        long long matched = 0;
        long long skipped = 0;
        std::size_t j = 0;
        for (;;) {
            const long long i = cursor + matched + skipped;
            if (i >= size())
                return 0;
            std::size_t charBytes = 0;
            const std::string form = formAt(i, charBytes);
            if (form == pattern[j]) {
                matched += static_cast<long long>(charBytes);
                if (++j == pattern.size())
                    return matched + skipped;
                continue;
            }
            if (matched == 0)
                return 0;
            const Byte b = at(i);
            if ((has(hsSkipLineBreaks) && (b == '\r' || b == '\n')) || (has(hsSkipSpaces) && (b == '\t' || b == ' ')))
                skipped += 1;
            else if (has(hsSkipSpaces) && kinds[i] == Lead && b == 0x81 && at(i + 1) == 0x40)
                skipped += 2;
            else
                return 0;
        }
    }

    // Position size() reads as 0, which is a delimiter, so the end of the text is never a word
    // start.
    bool isWordStart(long long c) const {
        return c <= size() && !isDelimiter(at(c)) && (c == 0 || isDelimiter(at(c - 1)));
    }

    // Moves c toward the next word start in the given direction, charging every byte moved to
    // count and stopping once count runs out. Backward, it crosses delimiters, then the word, then
    // steps forward again if it stopped on a delimiter. Landing on a trail byte costs one more
    // step in the same direction.
    void nextWordStart(long long& c, long long& count, int direction) const {
        if (direction > 0) {
            if (!isWordStart(c)) {
                for (; count > 0 && !isDelimiter(at(c)); --count)
                    ++c;
                for (; count > 0 && isDelimiter(at(c)); --count)
                    ++c;
            }
        } else {
            for (; count > 0 && isDelimiter(at(c)); --count)
                --c;
            for (; count > 0 && !isDelimiter(at(c)); --count)
                --c;
            if (isDelimiter(at(c))) {
                ++c;
                ++count;
            }
        }
        if (c >= 0 && c <= size() && kinds[c] == Trail) {
            c += direction;
            count -= 1;
        }
    }

    // An empty pattern or text, or a selection that is out of range, gives no hit. Searching
    // forward, candidates run from the selection's end. Searching backward, they run from where a
    // hit could end at the selection start, down to 0.
    SearchHit search(int selectionStart, int selectionLength) const {
        if (pattern.empty() || text.empty() || selectionStart < 0 || selectionStart > size() || selectionLength < 0)
            return {};
        // Under hsIgnoreWidth each pattern character may match a single text byte, so a hit can be
        // as short as the character count.
        const long long shortest = has(hsIgnoreWidth) ? static_cast<long long>(pattern.size()) : patternBytes;
        long long start = 0;
        long long count = 0;
        const int direction = has(hsForward) ? 1 : -1;
        if (direction > 0) {
            start = static_cast<long long>(selectionStart) + selectionLength;
            if (start < size() && kinds[start] == Trail)
                ++start;
            // Counts the further candidates. Size 10, a selection of 2 and 3, and a 2-byte pattern
            // give start 5 and count 3, so 5 through 8 are tried. A selection length of INT_MAX
            // makes count negative; the sums are long long, so they do not overflow.
            count = size() - start - shortest;
            if (count < 0)
                return {};
        } else {
            start = selectionStart;
            // Steps back one byte per pattern character, plus one more where that byte ends a
            // two-byte character or a marked pair.
            if (has(hsIgnoreWidth)) {
                for (std::size_t k = 0; k < pattern.size(); ++k) {
                    --start;
                    if (start >= 1 &&
                        (kinds[start] == Trail || (isMark(at(start)) && takesMark(at(start - 1)) && kinds[start - 1] == Single)))
                        --start;
                }
            } else {
                start -= patternBytes;
            }
            if (start >= 0 && kinds[start] == Trail)
                --start;
            // Backward search tries every start down to 0: selection start 6 and a 2-byte pattern
            // give start 4 and five candidates.
            count = start;
        }
        if (start < 0 || start > size())
            return {};
        long long cursor = start;
        while (count >= 0) {
            bool compare = true;
            if (has(hsWholeWord)) {
                if (count > 0)
                    nextWordStart(cursor, count, direction);
                compare = isWordStart(cursor);
            }
            if (compare) {
                const long long matched = matchAt(cursor);
                // For a whole word, the byte after the hit must be a delimiter or the end, which
                // at() reads as 0.
                if (matched > 0 && (!has(hsWholeWord) || isDelimiter(at(cursor + matched))))
                    return {true, static_cast<int>(cursor), static_cast<int>(matched)};
            }
            cursor += direction;
            count -= 1;
            // Candidates never sit on a trail byte; stepping over one costs an extra count.
            if (cursor >= 0 && cursor <= size() && kinds[cursor] == Trail) {
                cursor += direction;
                count -= 1;
            }
        }
        return {};
    }
};

// Aborts unless the engine's hit equals the reference hit, and unless a found hit has positive
// length, lies inside the text, and has neither end on a trail byte. kinds[end] can be read at the
// very end because of kindsOf's extra slot.
void check(const SearchHit& hit, const SearchHit& expected, const std::vector<Kind>& kinds, std::size_t textSize) {
    if (hit.found != expected.found)
        std::abort();
    if (!hit.found)
        return;
    if (hit.start != expected.start || hit.length != expected.length)
        std::abort();
    const long long end = static_cast<long long>(hit.start) + hit.length;
    if (hit.start < 0 || hit.length <= 0 || end > static_cast<long long>(textSize))
        std::abort();
    if (kinds[hit.start] == Trail || kinds[end] == Trail)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first four bytes are controls, so shorter inputs are skipped.
    if (size < 4)
        return 0;
    const Byte optionByte = data[0];
    // The low four bits go straight into options; the high four map to the skip and page flags.
    unsigned options = optionByte & 0x0F;
    if (optionByte & 0x10)
        options |= hsSkipLineBreaks;
    if (optionByte & 0x20)
        options |= hsSkipSpaces;
    if (optionByte & 0x40)
        options |= hsWholePage;
    // These bits must leave every result unchanged, so each comparison also covers inputs that set
    // them.
    if (optionByte & 0x80)
        options |= 0xF470; // bits nobody reads
    const Byte startByte = data[1];
    const Byte lengthByte = data[2];
    const Byte patternByte = data[3];
    const std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);

    std::string_view text;
    std::string pattern;
    if (patternByte & 0x80) {
        // A piece of the text itself, so that hits are common; the first byte says where.
        if (rest.empty())
            return 0;
        text = rest.substr(1);
        // The byte rest[0] picks the offset: 7 over a 5-byte text starts at 2. The pattern takes
        // up to 16 bytes and may cut a two-byte character in half.
        const std::size_t offset = text.empty() ? 0 : byteOf(rest[0]) % text.size();
        pattern = std::string(text.substr(offset, (patternByte & 0x0F) + 1u));
        if (patternByte & 0x40)
            pattern = ToFullWidth(pattern);
    } else {
        // Otherwise up to 31 leading bytes are the pattern, clamped to what is there, and the text
        // follows them.
        const std::size_t patternSize = std::min<std::size_t>(patternByte & 0x1F, rest.size());
        pattern = std::string(rest.substr(0, patternSize));
        text = rest.substr(patternSize);
    }
    // The start ranges from -1 to text size + 1, so both out-of-range ends get tried: 5 bytes of
    // text give startByte % 8 - 1. The length ranges from -1 to 5, and 0xFF gives INT_MAX.
    const int selectionStart = static_cast<int>(startByte % (text.size() + 3)) - 1;
    const int selectionLength = lengthByte == 0xFF ? INT_MAX : static_cast<int>(lengthByte % 7) - 1;

    const std::vector<Kind> kinds = kindsOf(text);
    const Walk walk(text, pattern, options);
    check(SearchText(text, selectionStart, selectionLength, pattern, options),
          walk.search(selectionStart, selectionLength), kinds, text.size());

    // One prepared pattern, call after call from the previous hit, as the callers collect hits.
    const SearchPattern prepared = SearchPattern::prepare(pattern, options);
    // found is false here, but start and length carry the first selection. Each round searches
    // from the previous hit's start and length, and eight rounds bound the work.
    SearchHit hit{false, selectionStart, selectionLength};
    for (int round = 0; round < 8; ++round) {
        const SearchHit found = prepared.find(text, hit.start, hit.length);
        check(found, walk.search(hit.start, hit.length), kinds, text.size());
        if (!found.found)
            break;
        hit = found;
    }
    return 0;
}
