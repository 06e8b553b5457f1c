#pragma once

#include <QStringView>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The lines of a text as loaded whose characters encode back to other bytes (CP932 has
// duplicate forms: 87 90 and 81 E0 are both "≒"). A text written again gives such a line
// its own bytes while it holds the same characters, so only lines that changed are
// encoded anew.
class KeptLineBytes {
public:
    // Whether the text decoded from `bytes` encodes to `bytes` again.
    static bool encodesBack(std::string_view bytes);

    void clear();
    // Line `line` as read and as decoded, when it does not encode back. Only bytes as long as
    // the encoded text are kept: byte offsets into the text must not move.
    void keep(int line, std::string_view bytes, QStringView text);
    bool isEmpty() const { return m_lines.empty(); }
    // Whether a loaded line of these characters may share them with a kept line: such a line
    // must be noted too, so that each line takes its own bytes back.
    bool mayShare(QStringView text) const;
    void noteLine(int line, QStringView text);
    // After the last keep or note.
    void finish();

    // One pass over the lines of the text. A line that was loaded line n and still holds its
    // characters takes line n's bytes; a line edited since takes the first loaded line of the
    // same characters that no line shown still comes from, so a pasted copy never takes the
    // bytes of the line it copies. Each loaded line is taken at most once.
    class Writer {
    public:
        // lineOrigins: for each block shown, the loaded line it comes from, or -1.
        explicit Writer(const KeptLineBytes& kept, std::span<const int> lineOrigins = {})
            : m_kept(kept), m_lineOrigins(lineOrigins), m_taken(kept.m_lines.size(), false) {}
        // Whether a line of this many UTF-16 units can have kept bytes (cheap to ask).
        bool mayKeep(qsizetype charCount) const { return m_kept.m_charCounts.count(charCount) > 0; }
        // The bytes to write for a line of these characters that was loaded line
        // `loadedLine` (negative: edited since), or null: encode it.
        const std::string* take(int loadedLine, QStringView line);

    private:
        void markLinesShown();

        const KeptLineBytes& m_kept;
        std::span<const int> m_lineOrigins;
        std::vector<bool> m_taken;
        std::vector<bool> m_shown; // per kept line, whether a line shown comes from it; made when first asked
    };

private:
    struct Line {
        int line;
        std::string bytes;
        qsizetype charCount;
    };
    static size_t hashOf(QStringView text);
    void add(int line, std::string bytes, QStringView text);

    std::vector<Line> m_lines;
    std::unordered_map<size_t, std::vector<size_t>> m_linesOfHash; // in load order after finish()
    std::unordered_set<qsizetype> m_charCounts;
};
