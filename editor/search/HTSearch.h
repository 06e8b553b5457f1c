#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Option bits of a search; the callers keep them in a 16-bit word. Other bits are ignored.
enum : unsigned {
    hsForward = 0x0001,        // from the end of the selection on; else backward from its start
    hsMatchCase = 0x0002,
    hsWholeWord = 0x0004,      // starts at a word start and is followed by a delimiter
    hsIgnoreWidth = 0x0008,    // half-width and full-width forms match each other
    hsSkipLineBreaks = 0x0080, // CR and LF of the text are passed over inside a match
    hsSkipSpaces = 0x0100,     // tab, space and full-width space likewise
    hsWholePage = 0x0200,      // read by the callers only: go on with the following nodes
};

// Where a search hit lies, in bytes from the start of the text.
struct SearchHit {
    bool found = false;
    int start = 0;
    int length = 0; // skipped line breaks and spaces included
};

// A pattern made ready for its options once, then searched for in any number of CP932
// texts; find() allocates nothing and keeps no state between calls.
class SearchPattern {
public:
    SearchPattern() = default; // finds nothing
    SearchPattern(std::string_view pattern, unsigned options);
    static SearchPattern prepare(std::string_view pattern, unsigned options) { return {pattern, options}; }

    // Searches from the selection {selectionStart, selectionLength}: forward from its end,
    // backward from its start. Hits start and end on character starts only; a text of more
    // than INT_MAX bytes has none.
    SearchHit find(std::string_view text, int selectionStart, int selectionLength) const;

    unsigned options() const { return m_options; }

private:
    // Text bytes that may begin a match: (byte & mask) == value.
    struct Anchor {
        std::size_t byteOffset = 0;
        unsigned char mask = 0;
        unsigned char value = 0;
    };

    void prepareScan();
    SearchHit findForward(const unsigned char* text, std::size_t byteCount, long long startByte) const;
    SearchHit findBackward(const unsigned char* text, std::size_t byteCount, long long startByte) const;
    std::size_t nextCandidate(const unsigned char* text, std::size_t byteCount, std::size_t from,
                              std::size_t last) const;
    long long previousCandidate(const unsigned char* text, long long from) const;
    std::size_t matchAt(const unsigned char* text, std::size_t byteCount, std::size_t byteOffset) const;
    bool isWholeWordAt(const unsigned char* text, std::size_t byteCount, std::size_t byteOffset,
                       std::size_t matchByteCount) const;

    unsigned m_options = 0;
    std::vector<std::uint32_t> m_chars; // comparison form of each pattern character
    std::size_t m_byteCount = 0;        // of the pattern as compared (full-width with hsIgnoreWidth)
    const std::uint32_t* m_singleForms = nullptr; // comparison form of each single-byte text character
    std::array<bool, 256> m_firstBytes{};
    Anchor m_anchors[2];
    int m_anchorCount = 0;
};

// Searches Pattern in Text from the selection; no hit for an empty text or pattern.
SearchHit SearchText(std::string_view text, int selectionStart, int selectionLength, std::string_view pattern,
                     unsigned options);

// The full-width form of CP932 text: ASCII and half-width katakana (voicing marks joined
// to their kana) become their double-byte forms, double-byte characters stay.
std::string ToFullWidth(std::string_view text);
