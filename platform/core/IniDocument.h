#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The text of a settings file with Windows profile semantics: section and key
// names compare case-insensitively in ASCII, the first match wins, blanks around
// names and values are trimmed and one pair of enclosing quotes is stripped from
// a value. Lines it does not change are written back as they were.
class IniDocument {
public:
    IniDocument() = default;
    static IniDocument parse(std::string_view text);
    std::string serialize() const;

    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    // nullptr when absent
    const std::string* value(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;
    std::vector<std::pair<std::string, std::string>> values(std::string_view section) const;

    void setValue(std::string_view section, std::string_view key, std::string_view value);
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);

    static bool namesEqual(std::string_view a, std::string_view b);

private:
    enum class LineKind { Other, Section, Key };
    struct Line {
        std::string raw;
        LineKind kind = LineKind::Other;
        std::string name;  // section or key, trimmed
        std::string value; // key lines only: trimmed, quotes stripped
    };

    // Index of the first line of the first section of that name, or npos.
    size_t findSection(std::string_view section) const;
    // One past the last line of the section starting at sectionLine.
    size_t sectionEnd(size_t sectionLine) const;
    size_t findKey(size_t sectionLine, std::string_view key) const;
    static Line keyLine(std::string_view key, std::string_view value);

    std::vector<Line> m_lines;
};
