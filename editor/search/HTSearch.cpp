#include "HTSearch.h"

#include <bit>
#include <climits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Byte = unsigned char;

// A character as compared: its byte count in bits 16-17, then its bytes, first byte high.
using Form = std::uint32_t;

constexpr Form singleForm(unsigned byte) { return 0x10000u | byte; }
constexpr Form pairForm(unsigned code) { return 0x20000u | code; }
constexpr bool isPair(Form form) { return form >> 16 == 2; }

// Judged by value, as CP932 does; what follows a lead byte is its trail byte whatever it is.
constexpr bool isLeadByte(Byte byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

constexpr std::uint16_t JisToShiftJis(std::uint16_t code) {
    const unsigned row = code >> 8;
    const unsigned cell = code & 0xFF;
    const unsigned lead = (row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0);
    const unsigned trail = (row & 1) ? cell + 0x1F + (cell >= 0x60 ? 1 : 0) : cell + 0x7E;
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

// U+3000 and U+FF01-U+FF5E for ' '..'~', except that '"' and '\'' give ” and ’ (CP932 has
// ＂ and ＇ only among the IBM extensions), '\\' gives ￥ and '~' gives ￣, as the Japanese
// reading of those two codes has it.
constexpr std::uint16_t AsciiFullWidth[0x7F - 0x20] = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,
    0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E,
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148,
    0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266,
    0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,
    0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276,
    0x8277, 0x8278, 0x8279, 0x816D, 0x818F, 0x816E, 0x814F, 0x8151,
    0x814D, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,
    0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F,
    0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297,
    0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8150,
};

// The JIS X 0208 row 5 cell of each half-width katakana $A6-$DD (ｰ $B0 is not in row 5).
constexpr Byte Voiceable = 0x80; // ｶ-ﾄ and ﾊ-ﾎ; ｳﾞ is a case of its own
constexpr Byte KanaCells[0xDE - 0xA6] = {
    0x72, 0x21, 0x23, 0x25, 0x27, 0x29, 0x63, 0x65, 0x67, 0x43, // ｦ-ｯ
    0x00,                                                       // ｰ
    0x22, 0x24, 0x26, 0x28, 0x2A,                               // ｱ-ｵ
    0x2B | Voiceable, 0x2D | Voiceable, 0x2F | Voiceable, 0x31 | Voiceable, 0x33 | Voiceable,
    0x35 | Voiceable, 0x37 | Voiceable, 0x39 | Voiceable, 0x3B | Voiceable, 0x3D | Voiceable,
    0x3F | Voiceable, 0x41 | Voiceable, 0x44 | Voiceable, 0x46 | Voiceable, 0x48 | Voiceable, // ｶ-ﾄ
    0x4A, 0x4B, 0x4C, 0x4D, 0x4E,                                                             // ﾅ-ﾉ
    0x4F | Voiceable, 0x52 | Voiceable, 0x55 | Voiceable, 0x58 | Voiceable, 0x5B | Voiceable, // ﾊ-ﾎ
    0x5E, 0x5F, 0x60, 0x61, 0x62, 0x64, 0x66, 0x68,                                           // ﾏ-ﾖ
    0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0x73,                                                 // ﾗ-ﾝ
};

constexpr std::array<Form, 256> FullWidth = [] {
    std::array<Form, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        table[byte] = singleForm(byte);
    for (unsigned byte = 0x20; byte <= 0x7E; ++byte)
        table[byte] = pairForm(AsciiFullWidth[byte - 0x20]);
    table[0xA1] = pairForm(0x8142); // 。
    table[0xA2] = pairForm(0x8175); // 「
    table[0xA3] = pairForm(0x8176); // 」
    table[0xA4] = pairForm(0x8141); // 、
    table[0xA5] = pairForm(0x8145); // ・
    table[0xB0] = pairForm(0x815B); // ー
    table[0xDE] = pairForm(0x814A); // ゛
    table[0xDF] = pairForm(0x814B); // ゜
    for (unsigned byte = 0xA6; byte <= 0xDD; ++byte) {
        if (byte != 0xB0)
            table[byte] = pairForm(JisToShiftJis(0x2500 | (KanaCells[byte - 0xA6] & 0x7F)));
    }
    return table;
}();
static_assert(FullWidth[0xA6] == pairForm(0x8392) && FullWidth[0xB1] == pairForm(0x8341) &&
              FullWidth[0xD1] == pairForm(0x8380) && FullWidth[0xDD] == pairForm(0x8393));

// Case folding on both sides: a-z and ａ-ｚ only, so no other byte of CP932 changes.
constexpr Form foldCase(Form form) {
    if (isPair(form)) {
        const unsigned trail = form & 0xFF;
        return (form & 0xFF00) == 0x8200 && trail >= 0x81 && trail <= 0x9A ? form - 0x21 : form;
    }
    const unsigned byte = form & 0xFF;
    return byte >= 'a' && byte <= 'z' ? form - 0x20 : form;
}

// The form of each single-byte text character, by [hsMatchCase][hsIgnoreWidth].
constexpr std::array<std::array<std::array<Form, 256>, 2>, 2> SingleForms = [] {
    std::array<std::array<std::array<Form, 256>, 2>, 2> tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        tables[0][0][byte] = foldCase(singleForm(byte));
        tables[1][0][byte] = singleForm(byte);
        tables[0][1][byte] = foldCase(FullWidth[byte]);
        tables[1][1][byte] = FullWidth[byte];
    }
    return tables;
}();

constexpr std::array<bool, 256> Delimiters = [] {
    std::array<bool, 256> set{};
    const auto mark = [&set](unsigned first, unsigned last) {
        for (unsigned byte = first; byte <= last; ++byte)
            set[byte] = true;
    };
    mark(0x00, 0x2F);
    mark(0x3A, 0x40);
    mark(0x5B, 0x60);
    mark(0x7B, 0x80);
    mark(0xA0, 0xA5);
    mark(0xFD, 0xFF);
    return set;
}();

constexpr bool isVoicingMark(Byte byte) { return byte == 0xDE || byte == 0xDF; }
constexpr bool takesVoicingMark(Byte byte) {
    return byte >= 0xA6 && byte <= 0xDD && (KanaCells[byte - 0xA6] & Voiceable);
}

// A half-width kana and a mark that the text side of width folding compares as one character.
constexpr bool isVoicedUnit(Byte kana, Byte mark) {
    return (kana == 0xB3 || takesVoicingMark(kana)) && isVoicingMark(mark);
}

// The first character of the full-width form of kana + mark. ｳﾟ has no such character: its
// form is ウ alone (and the mark a ゜ of its own when the pair is not one unit).
constexpr Form voicedForm(Byte kana, Byte mark) {
    if (takesVoicingMark(kana)) {
        const unsigned cell = (KanaCells[kana - 0xA6] & 0x7F) + (mark == 0xDE ? 1 : 2);
        return pairForm(JisToShiftJis(static_cast<std::uint16_t>(0x2500 | cell)));
    }
    if (kana == 0xB3 && mark == 0xDE)
        return pairForm(0x8394); // ヴ
    return FullWidth[kana];
}

// One character of the full-width form of text at byteOffset; returns the bytes it takes.
std::size_t fullWidthCharAt(std::string_view text, std::size_t byteOffset, Form& form) {
    const Byte byte = static_cast<Byte>(text[byteOffset]);
    const bool hasNext = byteOffset + 1 < text.size();
    const Byte next = hasNext ? static_cast<Byte>(text[byteOffset + 1]) : 0;
    if (isLeadByte(byte) && hasNext) {
        form = pairForm(byte << 8 | next);
        return 2;
    }
    if (hasNext && (takesVoicingMark(byte) ? isVoicingMark(next) : byte == 0xB3 && next == 0xDE)) {
        form = voicedForm(byte, next);
        return 2;
    }
    form = FullWidth[byte];
    return 1;
}

void appendForm(std::string& out, Form form) {
    if (isPair(form))
        out += static_cast<char>(form >> 8 & 0xFF);
    out += static_cast<char>(form & 0xFF);
}

// Tells character starts without a map of the whole text. A byte that is not a lead byte
// always ends a character (single or trail), so the parity of the run of lead bytes before a
// position decides. The last run is remembered, so a search walks each byte at most once.
class CharStarts {
public:
    explicit CharStarts(const Byte* text) : m_text(text) {}

    bool contains(std::size_t byteOffset) {
        if (byteOffset < m_runStart || byteOffset > m_runEnd) {
            std::size_t floor = 0;
            if (byteOffset > m_runEnd)
                floor = (m_runEnd - m_runStart) % 2 == 0 ? m_runEnd : m_runEnd - 1;
            std::size_t k = byteOffset;
            while (k > floor && isLeadByte(m_text[k - 1]))
                --k;
            m_runStart = k;
            m_runEnd = byteOffset;
        }
        return (byteOffset - m_runStart) % 2 == 0;
    }

private:
    const Byte* m_text;
    std::size_t m_runStart = 0; // a character start
    std::size_t m_runEnd = 0;   // the bytes from m_runStart up to here are lead bytes
};

// How often a byte turns up in Japanese memo text, roughly; picks the rarest byte to scan for.
constexpr int byteWeight(Byte byte) {
    constexpr int Letters[26] = {8, 2, 3, 4, 12, 2, 2, 6, 7, 1, 1, 4, 3, 7, 8, 2, 1, 6, 6, 9, 3, 1, 2, 1, 2, 1};
    if (byte >= 'a' && byte <= 'z')
        return Letters[byte - 'a'];
    if (byte >= 'A' && byte <= 'Z')
        return 1;
    if (byte == ' ')
        return 15;
    if (byte == 0x81 || byte == 0x82 || byte == 0x83)
        return 30;
    if (isLeadByte(byte))
        return 5;
    if (byte >= '0' && byte <= '9')
        return 3;
    if (byte == '\r' || byte == '\n' || (byte >= 0x40 && byte <= 0xFC))
        return 3;
    return 1;
}

// The anchor for a set of text bytes, when a mask and value give exactly that set.
bool anchorFor(const std::array<bool, 256>& set, std::size_t& weight, unsigned char& mask, unsigned char& value) {
    int members[2];
    int memberCount = 0;
    weight = 0;
    for (int byte = 0; byte < 256; ++byte) {
        if (!set[byte])
            continue;
        if (memberCount == 2)
            return false;
        members[memberCount++] = byte;
        weight += byteWeight(static_cast<Byte>(byte));
    }
    if (memberCount == 1) {
        mask = 0xFF;
        value = static_cast<unsigned char>(members[0]);
        return true;
    }
    if (memberCount == 2 && std::popcount(static_cast<unsigned>(members[0] ^ members[1])) == 1) {
        mask = static_cast<unsigned char>(~(members[0] ^ members[1]));
        value = static_cast<unsigned char>(members[0] & mask);
        return true;
    }
    return false;
}

constexpr std::size_t NoCandidate = static_cast<std::size_t>(-1);

} // namespace

SearchPattern::SearchPattern(std::string_view pattern, unsigned options) : m_options(options) {
    const bool matchCase = options & hsMatchCase;
    const bool ignoreWidth = options & hsIgnoreWidth;
    m_singleForms = SingleForms[matchCase][ignoreWidth].data();

    // Upper-cased character by character, so that a trail byte is never taken for a letter.
    // A lead byte as the very last byte is a character of its own, never paired with what
    // lies beyond the pattern.
    std::string upper;
    upper.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size();) {
        const Byte byte = static_cast<Byte>(pattern[i]);
        Form form = singleForm(byte);
        if (isLeadByte(byte) && i + 1 < pattern.size())
            form = pairForm(byte << 8 | static_cast<Byte>(pattern[i + 1]));
        i += isPair(form) ? 2 : 1;
        if (!matchCase)
            form = foldCase(form);
        if (ignoreWidth)
            appendForm(upper, form);
        else
            m_chars.push_back(form);
    }
    if (ignoreWidth) {
        for (std::size_t i = 0; i < upper.size();) {
            Form form = 0;
            i += fullWidthCharAt(upper, i, form);
            m_chars.push_back(matchCase ? form : foldCase(form));
        }
    }
    for (const Form form : m_chars)
        m_byteCount += isPair(form) ? 2 : 1;
    if (!m_chars.empty())
        prepareScan();
}

// Which text bytes a scan for the start of a match stops at.
void SearchPattern::prepareScan() {
    const bool matchCase = m_options & hsMatchCase;
    const bool ignoreWidth = m_options & hsIgnoreWidth;
    const Form first = m_chars.front();
    for (unsigned byte = 0; byte < 256; ++byte) {
        const Byte b = static_cast<Byte>(byte);
        bool may = m_singleForms[byte] == first || (isPair(first) && byte == (first >> 8 & 0xFF));
        if (ignoreWidth && (b == 0xB3 || takesVoicingMark(b)))
            may = may || voicedForm(b, 0xDE) == first || voicedForm(b, 0xDF) == first;
        m_firstBytes[byte] = may;
    }
    std::size_t weight = 0;
    Anchor& head = m_anchors[0];
    if (!anchorFor(m_firstBytes, weight, head.mask, head.value))
        return;
    m_anchorCount = 1;

    // A second, rare byte at a fixed distance from the first rules out most false starts.
    // Only the plain search has fixed distances: skipping and width folding vary them.
    if (ignoreWidth || (m_options & (hsSkipLineBreaks | hsSkipSpaces)))
        return;
    constexpr std::size_t Reach = 64; // the rarest byte near the start will do
    std::size_t bestWeight = static_cast<std::size_t>(-1);
    std::size_t byteOffset = 0;
    for (const Form form : m_chars) {
        if (byteOffset >= Reach)
            break;
        for (int part = 0; part < (isPair(form) ? 2 : 1); ++part, ++byteOffset) {
            if (byteOffset == 0)
                continue;
            std::array<bool, 256> set{};
            for (unsigned byte = 0; byte < 256; ++byte) {
                if (!isPair(form))
                    set[byte] = m_singleForms[byte] == form;
                else if (part == 0)
                    set[byte] = byte == (form >> 8 & 0xFF);
                else
                    set[byte] = (matchCase ? pairForm((form & 0xFF00) | byte)
                                           : foldCase(pairForm((form & 0xFF00) | byte))) == form;
            }
            Anchor candidate;
            candidate.byteOffset = byteOffset;
            if (anchorFor(set, weight, candidate.mask, candidate.value) && weight <= bestWeight) {
                bestWeight = weight;
                m_anchors[1] = candidate;
                m_anchorCount = 2;
            }
        }
    }
}

SearchHit SearchPattern::find(std::string_view text, int selectionStart, int selectionLength) const {
    if (m_chars.empty() || text.empty() || text.size() > static_cast<std::size_t>(INT_MAX))
        return {};
    const long long byteCount = static_cast<long long>(text.size());
    if (selectionStart < 0 || selectionStart > byteCount || selectionLength < 0)
        return {};
    const Byte* bytes = reinterpret_cast<const Byte*>(text.data());
    if (m_options & hsForward)
        return findForward(bytes, text.size(), static_cast<long long>(selectionStart) + selectionLength);
    return findBackward(bytes, text.size(), selectionStart);
}

SearchHit SearchPattern::findForward(const Byte* text, std::size_t byteCount, long long startByte) const {
    CharStarts starts(text);
    std::size_t start = static_cast<std::size_t>(startByte);
    if (start < byteCount && !starts.contains(start))
        ++start;
    // With width folding each pattern character may take a single text byte.
    const std::size_t shortest = (m_options & hsIgnoreWidth) ? m_chars.size() : m_byteCount;
    if (shortest > byteCount || start > byteCount - shortest)
        return {};
    const std::size_t last = byteCount - shortest;
    for (std::size_t i = start; (i = nextCandidate(text, byteCount, i, last)) != NoCandidate; ++i) {
        const std::size_t matched = matchAt(text, byteCount, i);
        if (matched == 0 || !starts.contains(i))
            continue;
        if ((m_options & hsWholeWord) && !isWholeWordAt(text, byteCount, i, matched))
            continue;
        return {true, static_cast<int>(i), static_cast<int>(matched)};
    }
    return {};
}

SearchHit SearchPattern::findBackward(const Byte* text, std::size_t byteCount, long long startByte) const {
    CharStarts starts(text);
    long long start = startByte;
    if (m_options & hsIgnoreWidth) {
        // Back by as many characters as the pattern has, a voiced kana unit being one.
        for (std::size_t k = 0; k < m_chars.size() && start >= 0; ++k) {
            --start;
            if (start < 1)
                continue;
            const std::size_t at = static_cast<std::size_t>(start);
            if (!starts.contains(at) ||
                (isVoicedUnit(text[at - 1], text[at]) && starts.contains(at - 1)))
                --start;
        }
    } else {
        start -= static_cast<long long>(m_byteCount);
    }
    if (start >= 0 && !starts.contains(static_cast<std::size_t>(start)))
        --start;
    for (long long i = start; (i = previousCandidate(text, i)) >= 0; --i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const std::size_t matched = matchAt(text, byteCount, at);
        if (matched == 0 || !starts.contains(at))
            continue;
        if ((m_options & hsWholeWord) && !isWholeWordAt(text, byteCount, at, matched))
            continue;
        return {true, static_cast<int>(i), static_cast<int>(matched)};
    }
    return {};
}

// The first byte offset from `from` to `last` where a match may begin.
std::size_t SearchPattern::nextCandidate(const Byte* text, std::size_t byteCount, std::size_t from,
                                         std::size_t last) const {
    std::size_t i = from;
    if (m_anchorCount == 0) {
        for (; i <= last; ++i) {
            if (m_firstBytes[text[i]])
                return i;
        }
        return NoCandidate;
    }
    const Anchor& head = m_anchors[0];
    const Anchor& tail = m_anchors[m_anchorCount - 1]; // the head again when there is one
    const std::size_t distance = tail.byteOffset;
#if defined(__SSE2__)
    const __m128i headMask = _mm_set1_epi8(static_cast<char>(head.mask));
    const __m128i headValue = _mm_set1_epi8(static_cast<char>(head.value));
    const __m128i tailMask = _mm_set1_epi8(static_cast<char>(tail.mask));
    const __m128i tailValue = _mm_set1_epi8(static_cast<char>(tail.value));
    for (; i <= last && i + distance + 32 <= byteCount; i += 32) {
        const auto hits = [&](std::size_t at) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
            __m128i eq = _mm_cmpeq_epi8(_mm_and_si128(a, headMask), headValue);
            if (distance != 0) {
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + distance));
                eq = _mm_and_si128(eq, _mm_cmpeq_epi8(_mm_and_si128(b, tailMask), tailValue));
            }
            return static_cast<unsigned>(_mm_movemask_epi8(eq));
        };
        const unsigned bits = hits(i) | hits(i + 16) << 16;
        if (bits != 0) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(bits));
            return at <= last ? at : NoCandidate;
        }
    }
#endif
    for (; i <= last; ++i) {
        if ((text[i] & head.mask) == head.value && (text[i + distance] & tail.mask) == tail.value)
            return i;
    }
    return NoCandidate;
}

long long SearchPattern::previousCandidate(const Byte* text, long long from) const {
    for (long long i = from; i >= 0; --i) {
        if (m_firstBytes[text[i]])
            return i;
    }
    return -1;
}

// The bytes a match at byteOffset takes, skipped ones included; 0 for no match. A match ends
// where the text ends: nothing beyond it is read, and a lead byte as the last byte of the text
// is a character of its own.
std::size_t SearchPattern::matchAt(const Byte* text, std::size_t byteCount, std::size_t byteOffset) const {
    const bool foldsCase = !(m_options & hsMatchCase);
    const bool ignoreWidth = m_options & hsIgnoreWidth;
    const bool skipsLineBreaks = m_options & hsSkipLineBreaks;
    const bool skipsSpaces = m_options & hsSkipSpaces;
    std::size_t matched = 0;
    std::size_t skipped = 0;
    std::size_t j = 0;
    for (;;) {
        const std::size_t at = byteOffset + matched + skipped;
        if (at >= byteCount)
            return 0;
        const Byte byte = text[at];
        const bool hasNext = at + 1 < byteCount;
        Form form;
        std::size_t charBytes = 2;
        if (isLeadByte(byte) && hasNext) {
            form = pairForm(byte << 8 | text[at + 1]);
            if (foldsCase)
                form = foldCase(form);
        } else if (ignoreWidth && hasNext && isVoicedUnit(byte, text[at + 1])) {
            form = voicedForm(byte, text[at + 1]);
        } else {
            form = m_singleForms[byte];
            charBytes = 1;
        }
        if (form == m_chars[j]) {
            matched += charBytes;
            if (++j == m_chars.size())
                return matched + skipped;
            continue;
        }
        // Only a character that failed to match is skipped, and never before the first one.
        if (matched == 0)
            return 0;
        if ((skipsLineBreaks && (byte == '\r' || byte == '\n')) || (skipsSpaces && (byte == '\t' || byte == ' ')))
            skipped += 1;
        else if (skipsSpaces && byte == 0x81 && charBytes == 2 && text[at + 1] == 0x40)
            skipped += 2;
        else
            return 0;
    }
}

// Word starts and delimiters are judged on bytes, a trail byte like any other; the end of the
// text counts as a delimiter. Testing each candidate this way visits the same word starts as
// stepping from word to word (NextWordStart) would.
bool SearchPattern::isWholeWordAt(const Byte* text, std::size_t byteCount, std::size_t byteOffset,
                                  std::size_t matchByteCount) const {
    if (Delimiters[text[byteOffset]] || (byteOffset > 0 && !Delimiters[text[byteOffset - 1]]))
        return false;
    const std::size_t end = byteOffset + matchByteCount;
    return end >= byteCount || Delimiters[text[end]];
}

SearchHit SearchText(std::string_view text, int selectionStart, int selectionLength, std::string_view pattern,
                     unsigned options) {
    if (pattern.empty() || text.empty())
        return {};
    return SearchPattern(pattern, options).find(text, selectionStart, selectionLength);
}

std::string ToFullWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        Form form = 0;
        i += fullWidthCharAt(text, i, form);
        appendForm(out, form);
    }
    return out;
}
