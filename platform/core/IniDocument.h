#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The text of a settings file with Windows profile semantics: section and key
// names compare case-insensitively in ASCII, the first match wins, blanks around
// names and values are trimmed and one pair of enclosing quotes is stripped from
// a value. Lines it does not change are written back as they were.
class IniDocument {
public:
    IniDocument() = default;
    // The lines keep spans of the text, which the document keeps.
    static IniDocument parse(std::string text);
    std::string serialize() const;

    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    // nullopt when absent; the view lasts until the document changes
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;
    size_t keyCount(std::string_view section) const;
    std::vector<std::pair<std::string, std::string>> values(std::string_view section) const;

    // False, and nothing written, when a name or the value holds CR, LF or NUL:
    // the text after it would become lines of their own, even sections.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);

    static bool namesEqual(std::string_view a, std::string_view b);

private:
    enum class LineKind { Other, Section, Key };
    // A line read stays a span of the file's text; a line written owns its text.
    // Name and value are spans of the line.
    struct Line {
        std::string_view source;
        std::string own;
        bool owned = false;
        LineKind kind = LineKind::Other;
        size_t nameOffset = 0, nameSize = 0;   // section or key, trimmed
        size_t valueOffset = 0, valueSize = 0; // key lines only: trimmed, quotes stripped
        std::string_view raw() const { return owned ? std::string_view(own) : source; }
        std::string_view name() const { return raw().substr(nameOffset, nameSize); }
        std::string_view value() const { return raw().substr(valueOffset, valueSize); }
    };

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const;
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return namesEqual(a, b); }
    };
    template <typename T> using NameMap = std::unordered_map<std::string, T, NameHash, NameEqual>;

    // The first line of each key name in a body, by open addressing: a slot holds a
    // line index plus one, so a large section costs no allocation per key.
    class KeyIndex {
    public:
        void rebuild(const std::vector<Line>& body);
        std::optional<size_t> find(std::string_view name, const std::vector<Line>& body) const;
        // For a name the index does not hold yet.
        void add(size_t line, const std::vector<Line>& body);

    private:
        void place(size_t line, const std::vector<Line>& body);
        std::vector<size_t> m_slots;
        size_t m_count = 0;
    };

    // A header line and the lines below it up to the next header. The lines before
    // the first header form a block without one, which no lookup finds.
    struct Block {
        Line header;
        std::vector<Line> body;
        KeyIndex keyLines;
        size_t contentEnd = 0; // one past the last non-blank line of body
        void reindex();
    };

    // The first block of that name, or nullptr.
    const Block* findBlock(std::string_view section) const;
    Block* findBlock(std::string_view section);
    void reindexBlocks();
    static Line keyLine(std::string_view key, std::string_view value);
    static Line readLine(std::string_view raw);
    static bool isHeader(std::string_view raw);

    std::shared_ptr<const std::string> m_text; // what the read lines span; shared by copies
    std::vector<Block> m_blocks;
    NameMap<size_t> m_firstBlock; // the first block of each section name
};
