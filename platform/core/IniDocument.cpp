/*
 * Parses INI text into blocks, one per section header plus a leading block for the lines before
 * any header, keeping each line's raw text so serialize writes unchanged lines back as read. Lines
 * view the shared file text until an edit gives them their own. Each block keeps an open-addressed
 * index from key name to its first line, and the document maps each section name to its first
 * block. Edits keep both in step: a value is replaced in place, a new key goes after the last
 * content line, and removals rebuild the index.
 */
#include "IniDocument.h"

#include <algorithm>

namespace {

constexpr size_t npos = std::string::npos;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool hasLineBreakOrNul(std::string_view s) {
    // The three-byte view keeps the NUL, at which a plain literal would stop.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

} // namespace

// Only ASCII letters fold, so bytes above 127 compare exactly.
bool IniDocument::namesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

size_t IniDocument::NameHash::operator()(std::string_view name) const {
    // FNV-1a over the lower-cased bytes, so names equal without case hash alike.
    size_t hash = 14695981039346656037ULL;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(asciiLower(c));
        hash *= 1099511628211ULL;
    }
    return hash;
}

void IniDocument::KeyIndex::rebuild(const std::vector<Line>& body) {
    size_t keyCount = 0;
    for (const Line& line : body)
        keyCount += line.kind == LineKind::Key ? 1 : 0;
    // The slot count is a power of two, at least 8 and at least twice the key count, so the mask
    // works and the table stays at most half full; 5 keys give 16 slots.
    size_t slotCount = 8;
    while (slotCount < keyCount * 2)
        slotCount *= 2;
    // A slot holds a line index plus one, so 0 marks it free.
    m_slots.assign(slotCount, 0);
    m_count = 0;
    // One probe per key line, which finds an earlier line of the name or the free slot: in a
    // large section each probe is a cache miss, so looking first and placing after costs double.
    const size_t mask = m_slots.size() - 1;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i].kind != LineKind::Key)
            continue;
        const std::string_view name = body[i].name();
        size_t slot = NameHash{}(name) & mask;
        while (m_slots[slot] != 0 && !namesEqual(body[m_slots[slot] - 1].name(), name))
            slot = (slot + 1) & mask;
        // A later key of an already held name is not indexed, so find returns the first line of a
        // name.
        if (m_slots[slot] == 0) {
            m_slots[slot] = i + 1;
            ++m_count;
        }
    }
}

std::optional<size_t> IniDocument::KeyIndex::find(std::string_view name, const std::vector<Line>& body) const {
    // An index never built finds nothing.
    if (m_slots.empty())
        return std::nullopt;
    const size_t mask = m_slots.size() - 1;
    // Probing stops at a free slot, and the table is never full, so the loop ends.
    for (size_t slot = NameHash{}(name) & mask;; slot = (slot + 1) & mask) {
        if (m_slots[slot] == 0)
            return std::nullopt;
        if (namesEqual(body[m_slots[slot] - 1].name(), name))
            return m_slots[slot] - 1;
    }
}

void IniDocument::KeyIndex::add(size_t line, const std::vector<Line>& body) {
    // Grows before the table would pass half full: with 4 of 8 slots held, a fifth key doubles it
    // to 16 and places the held lines again.
    if ((m_count + 1) * 2 > m_slots.size()) {
        const std::vector<size_t> held = std::move(m_slots);
        m_slots.assign(std::max<size_t>(8, held.size() * 2), 0);
        m_count = 0;
        for (const size_t slot : held)
            if (slot != 0)
                place(slot - 1, body);
    }
    // place does not look for the name first; setValue calls add only for a key that find missed.
    place(line, body);
}

void IniDocument::KeyIndex::place(size_t line, const std::vector<Line>& body) {
    const size_t mask = m_slots.size() - 1;
    // The name is read from the body, which must already hold the line.
    size_t slot = NameHash{}(body[line].name()) & mask;
    while (m_slots[slot] != 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = line + 1;
    ++m_count;
}

void IniDocument::Block::reindex() {
    keyLines.rebuild(body);
    // contentEnd is one past the last non-blank line, and 0 for a block of blank lines only.
    contentEnd = 0;
    for (size_t i = 0; i < body.size(); ++i)
        if (!trim(body[i].raw()).empty())
            contentEnd = i + 1;
}

void IniDocument::reindexBlocks() {
    m_firstBlock.clear();
    for (size_t b = 0; b < m_blocks.size(); ++b)
        if (m_blocks[b].header.kind == LineKind::Section)
            m_firstBlock.try_emplace(std::string(m_blocks[b].header.name()), b);
}

IniDocument::Line IniDocument::readLine(std::string_view raw) {
    Line line;
    line.source = raw;
    const std::string_view body = trim(raw);
    // A header is any line starting with "[" after blanks; without a "]", the name runs to the end
    // of the line.
    if (isHeader(raw)) {
        const size_t close = body.find(']');
        const std::string_view name = trim(body.substr(1, close == npos ? npos : close - 1));
        line.kind = LineKind::Section;
        line.nameOffset = static_cast<size_t>(name.data() - raw.data());
        line.nameSize = name.size();
    } else if (const size_t eq = body.find('='); eq != npos) {
        const std::string_view name = trim(body.substr(0, eq));
        std::string_view value = trim(body.substr(eq + 1));
        // One pair of matching quotes is stripped, so key = "a b" reads as a b; a lone quote
        // stays.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        line.kind = LineKind::Key;
        line.nameOffset = static_cast<size_t>(name.data() - raw.data());
        line.nameSize = name.size();
        line.valueOffset = static_cast<size_t>(value.data() - raw.data());
        line.valueSize = value.size();
    }
    return line;
}

bool IniDocument::isHeader(std::string_view raw) {
    const std::string_view body = trim(raw);
    return !body.empty() && body.front() == '[';
}

IniDocument IniDocument::parse(std::string fileText) {
    IniDocument doc;
    doc.m_text = std::make_shared<const std::string>(std::move(fileText));
    const std::string_view text = *doc.m_text;
    std::vector<std::string_view> raws;
    // One view per newline, plus one for a last line without a newline.
    raws.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        const size_t next = end == npos ? text.size() : end + 1;
        if (end == npos)
            end = text.size();
        std::string_view raw = text.substr(start, end - start);
        // A CR before the LF is dropped, so CRLF and LF files read alike; a text ending in a
        // newline gives no empty last line.
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        raws.push_back(raw);
        start = next;
    }
    // Each block's lines are counted first, so that its body is allocated once.
    std::vector<size_t> bodySizes{0};
    // bodySizes[0] counts the leading block before any header; each header starts the next count.
    for (const std::string_view raw : raws) {
        if (isHeader(raw))
            bodySizes.push_back(0);
        else
            ++bodySizes.back();
    }
    doc.m_blocks.reserve(bodySizes.size());
    doc.m_blocks.emplace_back().body.reserve(bodySizes[0]);
    for (const std::string_view raw : raws) {
        Line line = readLine(raw);
        if (line.kind == LineKind::Section) {
            Block& block = doc.m_blocks.emplace_back();
            block.header = std::move(line);
            // The new block's index is its header's place in bodySizes, as both count headers in
            // the same order.
            block.body.reserve(bodySizes[doc.m_blocks.size() - 1]);
        } else {
            doc.m_blocks.back().body.push_back(std::move(line));
        }
    }
    for (Block& block : doc.m_blocks)
        block.reindex();
    doc.reindexBlocks();
    return doc;
}

std::string IniDocument::serialize() const {
    size_t byteCount = 0;
    for (const Block& block : m_blocks) {
        // Two bytes per line for the CRLF; a header is counted even where the leading block has
        // none.
        byteCount += block.header.raw().size() + 2;
        for (const Line& line : block.body)
            byteCount += line.raw().size() + 2;
    }
    std::string text;
    text.reserve(byteCount);
    for (const Block& block : m_blocks) {
        // The leading block has no header line to write, and every line ends with CRLF whatever
        // the file used.
        if (block.header.kind == LineKind::Section) {
            text += block.header.raw();
            text += "\r\n";
        }
        for (const Line& line : block.body) {
            text += line.raw();
            text += "\r\n";
        }
    }
    return text;
}

const IniDocument::Block* IniDocument::findBlock(std::string_view section) const {
    const auto found = m_firstBlock.find(section);
    return found == m_firstBlock.end() ? nullptr : &m_blocks[found->second];
}

IniDocument::Block* IniDocument::findBlock(std::string_view section) {
    // The const lookup does the work; the object itself is not const here.
    return const_cast<Block*>(std::as_const(*this).findBlock(section));
}

bool IniDocument::hasSection(std::string_view section) const { return findBlock(section) != nullptr; }

bool IniDocument::hasKey(std::string_view section, std::string_view key) const {
    return value(section, key).has_value();
}

std::optional<std::string_view> IniDocument::value(std::string_view section, std::string_view key) const {
    const Block* block = findBlock(section);
    if (!block)
        return std::nullopt;
    // When a section repeats a key, its first line is read.
    const std::optional<size_t> line = block->keyLines.find(key, block->body);
    if (!line)
        return std::nullopt;
    return block->body[*line].value();
}

std::vector<std::string> IniDocument::sections() const {
    std::vector<std::string> names;
    for (const Block& block : m_blocks)
        if (block.header.kind == LineKind::Section)
            names.emplace_back(block.header.name());
    return names;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const {
    std::vector<std::string> names;
    // Only the first section of the name is listed, with every key line in it, duplicates
    // included.
    if (const Block* block = findBlock(section))
        for (const Line& line : block->body)
            if (line.kind == LineKind::Key)
                names.emplace_back(line.name());
    return names;
}

size_t IniDocument::keyCount(std::string_view section) const {
    size_t count = 0;
    if (const Block* block = findBlock(section))
        for (const Line& line : block->body)
            count += line.kind == LineKind::Key ? 1 : 0;
    return count;
}

std::vector<std::pair<std::string, std::string>> IniDocument::values(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (const Block* block = findBlock(section))
        for (const Line& line : block->body)
            if (line.kind == LineKind::Key)
                pairs.emplace_back(line.name(), line.value());
    return pairs;
}

IniDocument::Line IniDocument::keyLine(std::string_view key, std::string_view value) {
    Line line;
    line.kind = LineKind::Key;
    line.owned = true;
    // Builds the owned text "key=value" with no spaces, the value right after the "=".
    line.own.reserve(key.size() + 1 + value.size());
    line.own.append(key).append("=").append(value);
    line.nameSize = key.size();
    line.valueOffset = key.size() + 1;
    line.valueSize = value.size();
    return line;
}

bool IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    // Any of these bytes would break the one-line form written by serialize; such input changes
    // nothing and returns false.
    if (hasLineBreakOrNul(section) || hasLineBreakOrNul(key) || hasLineBreakOrNul(value))
        return false;
    Block* block = findBlock(section);
    // A missing section is added at the end, holding just this key.
    if (!block) {
        Block& added = m_blocks.emplace_back();
        added.header.kind = LineKind::Section;
        added.header.owned = true;
        // Appended rather than concatenated: GCC 12 sees a false -Wrestrict in the latter.
        added.header.own.append("[").append(section).append("]");
        added.header.nameOffset = 1;
        added.header.nameSize = section.size();
        added.body.push_back(keyLine(key, value));
        added.reindex();
        m_firstBlock.try_emplace(std::string(added.header.name()), m_blocks.size() - 1);
        return true;
    }
    if (const std::optional<size_t> found = block->keyLines.find(key, block->body)) {
        Line& line = block->body[*found];
        // Keeps the name as first written, with its case; it is copied first because name() views
        // the line being overwritten.
        line = keyLine(std::string(line.name()), value);
        return true;
    }
    // After the section's last non-blank line, so blank separators stay between
    // sections; only blank lines move, and no key line is indexed there.
    const size_t insertAt = block->contentEnd;
    block->body.insert(block->body.begin() + static_cast<std::ptrdiff_t>(insertAt), keyLine(key, value));
    block->keyLines.add(insertAt, block->body);
    // The new key is now the block's last content line.
    block->contentEnd = insertAt + 1;
    return true;
}

void IniDocument::removeKey(std::string_view section, std::string_view key) {
    Block* block = findBlock(section);
    if (!block)
        return;
    const std::optional<size_t> found = block->keyLines.find(key, block->body);
    if (!found)
        return;
    block->body.erase(block->body.begin() + static_cast<std::ptrdiff_t>(*found));
    // The lines below moved up, and a later duplicate of the name becomes the one read.
    block->reindex();
}

void IniDocument::removeSection(std::string_view section) {
    // Every section of that name goes, so an older duplicate cannot surface.
    if (!findBlock(section))
        return;
    std::erase_if(m_blocks, [&](const Block& block) {
        return block.header.kind == LineKind::Section && namesEqual(block.header.name(), section);
    });
    // Block positions shifted, so the section map is rebuilt from scratch.
    reindexBlocks();
}
