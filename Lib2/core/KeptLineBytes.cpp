/*
 * Keeps, for loaded lines whose text would be written back differently, the bytes they were read
 * from, and hands those bytes back while writing. keep and noteLine fill three indexes together
 * through add: the line list, a map from text hash to line indexes, and the set of character
 * counts. finish sorts each hash group by line number, and Writer relies on that to find the first
 * matching loaded line. A Writer marks each kept line taken at most once and works out only when
 * needed which kept lines still have a shown block coming from them.
 */
#include "KeptLineBytes.h"

#include "Cp932Codec.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

// Per byte pair, whether the codec reads it as one character and writes that character back
// as the same pair; single bytes always come back as they were.
const std::vector<bool>& pairsThatEncodeBack() {
    static const std::vector<bool> table = [] {
        // Indexed by lead << 8 | trail. Pairs the codec does not read as one character keep the
        // default true, since their bytes come back unchanged.
        std::vector<bool> result(0x10000, true);
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
                if (Cp932Codec::isPair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)))
                    result[static_cast<size_t>(lead << 8 | trail)] = Cp932Codec::encode(Cp932Codec::decode(pair)) == pair;
            }
        }
        return result;
    }();
    return table;
}

} // namespace

bool KeptLineBytes::encodesBack(std::string_view bytes) {
    const std::vector<bool>& table = pairsThatEncodeBack();
    const size_t size = bytes.size();
    for (size_t i = 0; i < size; ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // Bytes below 0x81 are single characters that always come back as they were.
        if (lead < 0x81)
            continue;
        // A lead byte at the very end has no trail to test and is passed over.
        if (Cp932Codec::isLeadByte(lead) && i + 1 < size) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            if (!table[static_cast<size_t>(lead << 8 | trail)])
                return false;
            ++i;
        }
    }
    return true;
}

void KeptLineBytes::clear() {
    m_lines.clear();
    m_linesOfHash.clear();
    m_charCounts.clear();
}

void KeptLineBytes::keep(int line, std::string_view bytes, QStringView text) {
    // Example: 10 bytes whose text encodes to 9 bytes are not kept, because byte offsets after
    // them would move.
    if (Cp932Codec::encode(text).size() == bytes.size())
        add(line, std::string(bytes), text);
}

bool KeptLineBytes::mayShare(QStringView text) const {
    // Both lookups can match by chance (hash and length only), so true means "may", and noteLine
    // is what settles it.
    return m_charCounts.count(text.size()) > 0 && m_linesOfHash.count(hashOf(text)) > 0;
}

void KeptLineBytes::noteLine(int line, QStringView text) {
    const auto group = m_linesOfHash.find(hashOf(text));
    if (group != m_linesOfHash.end() &&
        std::any_of(group->second.begin(), group->second.end(), [&](size_t i) { return m_lines[i].line == line; }))
        return; // kept already
    // A noted line stores its own encoding, so a writer finding its characters gives it those
    // bytes and not a kept line's bytes.
    add(line, Cp932Codec::encode(text), text);
}

void KeptLineBytes::add(int line, std::string bytes, QStringView text) {
    // The index is taken before push_back, so it is the new line's position.
    m_linesOfHash[hashOf(text)].push_back(m_lines.size());
    m_lines.push_back({line, std::move(bytes), text.size()});
    m_charCounts.insert(text.size());
}

void KeptLineBytes::finish() {
    for (auto& [hash, lines] : m_linesOfHash)
        std::sort(lines.begin(), lines.end(),
                  [this](size_t a, size_t b) { return m_lines[a].line < m_lines[b].line; });
}

// A fixed seed, so hashes made while loading and while writing agree.
size_t KeptLineBytes::hashOf(QStringView text) { return qHash(text, 0); }

const std::string* KeptLineBytes::Writer::take(int loadedLine, QStringView line) {
    const auto group = m_kept.m_linesOfHash.find(hashOf(line));
    if (group == m_kept.m_linesOfHash.end())
        return nullptr;
    // A hash only finds the lines; the characters decide.
    const auto fits = [&](size_t index) {
        const Line& loaded = m_kept.m_lines[index];
        // The length is compared before decoding, which is the costly step.
        return !m_taken[index] && loaded.charCount == line.size() && Cp932Codec::decode(loaded.bytes) == line;
    };
    const auto at = [&](int loadedLine) -> const std::string* {
        for (const size_t index : group->second) {
            // A negative line means any kept line that no shown block comes from; otherwise only
            // the loaded line with that number.
            const bool mine = loadedLine < 0 ? !m_shown[index] : m_kept.m_lines[index].line == loadedLine;
            if (mine && fits(index)) {
                m_taken[index] = true;
                return &m_kept.m_lines[index].bytes;
            }
        }
        return nullptr;
    };
    // Exact loaded line first; if it was taken or its bytes no longer decode to these characters,
    // the search falls back to free lines that no shown block comes from.
    if (loadedLine >= 0) {
        if (const std::string* bytes = at(loadedLine))
            return bytes;
    }
    markLinesShown();
    return at(-1);
}

void KeptLineBytes::Writer::markLinesShown() {
    // Built once per Writer; later calls reuse it.
    if (!m_shown.empty() || m_kept.m_lines.empty())
        return;
    m_shown.assign(m_kept.m_lines.size(), false);
    std::unordered_map<int, size_t> indexOfLine;
    for (size_t index = 0; index < m_kept.m_lines.size(); ++index)
        indexOfLine.emplace(m_kept.m_lines[index].line, index);
    for (const int origin : m_lineOrigins) {
        // -1 marks a block edited since loading, which comes from no loaded line.
        if (origin < 0)
            continue;
        if (const auto found = indexOfLine.find(origin); found != indexOfLine.end())
            m_shown[found->second] = true;
    }
}
